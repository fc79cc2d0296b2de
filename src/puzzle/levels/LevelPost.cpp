/*
 * Builds the difficulty-ordered list of post-game levels at creation if the game is in post-game
 * then; otherwise the list stays as it was until Build is called.
 */
#include "puzzle/levels/LevelPost.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "shell/Helper.h"

void LevelPost::OnCreate() {
    if (Helper::IsPostGame()) Build();
}

void LevelPost::Build() {
    // Lets Build run again without doubling the entries.
    levelPosts.clear();
    for (int n = 40; n <= 49; ++n) {
        // A description that is missing or has no difficulty text reads as Easy, like any other text.
        LevelDifficulty difficulty = LevelDifficulty::Easy;
        if (auto text = engine::Resources::LoadText("Data/AllData/Level " + std::to_string(n))) {
            auto doc = nlohmann::json::parse(*text, nullptr, false);
            // Text that is not JSON gives a discarded value, which is not an object either, so
            // this one test covers both cases.
            if (doc.is_object())
                if (auto it = doc.find("levelDifficulty"); it != doc.end() && it->is_string())
                    difficulty = ParseLevelDifficulty(it->get<std::string>());
        }
        levelPosts.push_back({n, difficulty});
    }
    std::stable_sort(levelPosts.begin(), levelPosts.end(),
                     [](const Entry& a, const Entry& b) { return a.difficulty < b.difficulty; });
}
