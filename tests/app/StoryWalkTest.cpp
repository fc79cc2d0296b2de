// The renovation story as a player walks it, through the real binary on a virtual clock: the
// scripts that draw the story's pictures (docs/screens/shots) win level 1, take hammers from the
// developer controls, renovate the first chapter to its end by holding the build button (the
// conversations, the chests, the tracked items), open the chapter list, start chapter 2, restart
// and find the save as it was. The pictures go to a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

TEST(StoryWalk, TheFirstChapterIsRenovatedByHoldingTheBuildButton) {
    testing_support::TempDir dir;
    std::string shots = std::string(HEXSTACK_SOURCE_DIR) + "/docs/screens/shots/";
    std::string data = (std::filesystem::path(dir.Path()) / "data").string();
    auto run = [&](const std::string& script, const std::string& options) {
        return testing_support::RunCommand("cd " + dir.Path() + " && " + HEXSTACK_BINARY +
                                           " --headless --fast --seed 7 " + options + " --data-dir " + data +
                                           " --script " + shots + script);
    };
    auto setup = run("setup-story.txt", "--dev");
    ASSERT_EQ(setup.code, 0) << setup.output;
    auto walk = run("story.txt", "");
    EXPECT_EQ(walk.code, 0) << walk.output;
    for (const char* picture : {"story-chapter1-before.png", "story-building.png", "story-conversation.png",
                                "story-chapter1-after.png", "story-chapter-list.png"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.Path()) / "docs/screens" / picture))
            << picture;
}
