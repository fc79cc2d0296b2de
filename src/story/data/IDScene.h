// Chapter identifiers. A chapter's scene asset is found by the identifier's name:
// "Stories/Scene3" for Scene3.
#pragma once

#include <optional>
#include <string>

enum class IDScene : int {
    ComingSoon = -1000,
    Scene1 = 1,
    Scene2 = 2,
    Scene3 = 3,
    Scene4 = 4,
    Scene5 = 5,
    Scene6 = 6,
    Scene7 = 7,
    Scene8 = 8,
    Scene9 = 9,
    Scene10 = 10,
};

// "Scene1" ... "Scene10", "ComingSoon"; none for a value with no name.
std::optional<std::string> IDSceneName(IDScene id);
// "Stories/Scene3"; none when the id has no name.
std::optional<std::string> StoryScenePath(IDScene id);
