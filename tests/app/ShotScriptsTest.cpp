// The pictures in docs/screens stay redrawable: every script of docs/screens/shots/all.sh runs to
// its end (each `expect` in them stops the run when the game has moved away from what the picture
// shows), and it draws every committed picture, nothing more. Run in a folder of its own, so the
// committed pictures are untouched; `bash docs/screens/shots/all.sh` from the top of the checkout
// redraws them in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Pictures(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(ShotScripts, EveryScriptRunsAndDrawsEveryCommittedPicture) {
    testing_support::TempDir dir;
    const fs::path source = fs::path(HEXSTACK_SOURCE_DIR) / "docs" / "screens";
    const fs::path screens = dir.path() / "docs" / "screens";
    fs::create_directories(screens);
    fs::create_directory_symlink(source / "shots", screens / "shots");
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".txt") fs::create_symlink(e.path(), screens / e.path().filename());

    auto run = testing_support::RunCommand("cd " + dir.str() + " && HEXSTACK_BIN=" + HEXSTACK_BINARY +
                                           " HEXSTACK_CONTENT=" + HEXSTACK_CONTENT_DIR +
                                           " bash docs/screens/shots/all.sh");
    ASSERT_EQ(run.code, 0) << run.output;

    // The chest and reward-popup pictures have no script yet (see docs/screens/screens.md).
    const std::set<std::string> unscripted = {"screen-chest.png", "screen-chest-open.png",
                                              "screen-reward-popup.png"};
    const std::set<std::string> drawn = Pictures(screens);
    for (const std::string& name : Pictures(source)) {
        if (unscripted.count(name)) continue;
        EXPECT_TRUE(drawn.count(name)) << name << " is drawn by no script";
    }
    for (const std::string& name : drawn)
        EXPECT_TRUE(fs::exists(source / name)) << name << " is drawn but not in docs/screens";
}
