#include "puzzle/board/WinConditionGoal.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "progress/store/DataControl.h"
#include "shell/Helper.h"

PostGameGoals::Source& PostGameGoals::Current() {
    static Source source;
    return source;
}

void PostGameGoals::SetSource(Source source) {
    Current() = std::move(source);
}

std::optional<ChapterCosts> PostGameGoals::FromStoryConfig(const std::string& text, int chapterIndex) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto chapters = doc.find("storyDataConfigs");
    if (chapters == doc.end() || !chapters->is_array() || chapters->empty()) return std::nullopt;
    int index = std::clamp(chapterIndex, 0, static_cast<int>(chapters->size()) - 1);
    const auto& chapter = (*chapters)[static_cast<std::size_t>(index)];
    if (!chapter.is_object()) return std::nullopt;
    ChapterCosts costs;
    if (auto it = chapter.find("hammerNeedToRepair"); it != chapter.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_number_integer()) costs.hammerSum += v.get<int>();
    if (auto it = chapter.find("divisionCoefficient"); it != chapter.end() && it->is_number_integer())
        costs.divisionCoefficient = it->get<int>();
    return costs;
}

std::optional<ChapterCosts> PostGameGoals::CurrentChapter() {
    if (Current()) return Current()();
    auto text = engine::Resources::LoadText("Json/story_config");
    if (!text) return std::nullopt;
    DataControl* store = DataControl::Instance();
    int index = store ? store->gameData.storyData.indexCurrentStory : 0;
    return FromStoryConfig(*text, index);
}

int PostGameGoals::Goal(const ChapterCosts& costs) {
    if (costs.divisionCoefficient == 0) return 0;
    return costs.hammerSum / costs.divisionCoefficient * 2;
}

int GetRemainGoal(const WinCondition& condition, int current) {
    if (Helper::IsPostGame())
        if (auto chapter = PostGameGoals::CurrentChapter()) return PostGameGoals::Goal(*chapter) - current;
    return condition.goalScore - current;
}
