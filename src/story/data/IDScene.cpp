/*
 * Maps chapter ids to scene names and resource paths; an id without a name yields no path, which
 * ChapterAsset::Get reports.
 */
#include "story/data/IDScene.h"

std::optional<std::string> IDSceneName(IDScene id) {
    int v = static_cast<int>(id);
    if (id == IDScene::ComingSoon) return "ComingSoon";
    if (v >= 1 && v <= 10) return "Scene" + std::to_string(v);
    return std::nullopt;
}

std::optional<std::string> StoryScenePath(IDScene id) {
    auto name = IDSceneName(id);
    if (!name) return std::nullopt;
    return "Stories/" + *name;
}
