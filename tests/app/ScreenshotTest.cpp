// Screenshots on the headless software renderer: the script command writes a PNG of the screen,
// a popup's fade darkens and then gives back the pixels under it, and a machine without a display
// is told to use the headless mode. Pixel checks allow for anti-aliasing and 8-bit blending.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <SDL_image.h>

#include "app/Headless.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "platform/headless/OffscreenRenderer.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "shell/UICanvas.h"
#include "shell/UIController.h"
#include "ui/settings/SettingPopup.h"

#include "support/HeadlessRun.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;
using testing_support::RunCommand;

// Integer luma: the weights sum to 1000, so the result stays within 0 to 255 and rounds down.
// White gives 255, while pure blue gives 255 * 114 / 1000 = 29. Alpha plays no part.
int Brightness(engine::Rgba8 c) {
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

class Screenshot : public testing_support::HeadlessRunTest {
  protected:
    // The save is written before the host starts, so it is already in place when the game comes
    // up. The scene check stops a test from measuring pixels of some other screen.
    void StartAtHome() {
        GameData data;
        data.LevelIndex = 3;
        WriteSave(data);
        StartHost();
        host->RunSeconds(14);
        auto* s = host->world().scenes().Active();
        ASSERT_TRUE(s && s->name() == "Home");
    }
    // Renders the world again before reading, so the pixel shows the current state and not an
    // earlier frame.
    engine::Rgba8 PixelNow(int x, int y) {
        std::string error;
        EXPECT_TRUE(host->platform().Render(host->world(), &error)) << error;
        return host->platform().renderer()->Pixel(x, y);
    }
};

TEST_F(Screenshot, Command_WritesAPngOfTheScreenAtItsSize) {
    fs::path shot = dir / "shots" / "splash.png";  // the folder is made on the way
    RunResult r = RunScript("wait 4\nscreenshot " + shot.string() + "\n", "--size 360x640");
    ASSERT_EQ(r.code, 0) << r.output;
    // SDL_FreeSurface as the deleter releases the surface even when an ASSERT leaves the test
    // early.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> png(IMG_Load(shot.string().c_str()),
                                                             SDL_FreeSurface);
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 360);
    EXPECT_EQ(png->h, 640);
    // A PNG may load in several pixel layouts. RGBA32 fixes the byte order as r, g, b, a on any
    // machine, which the lookup below relies on.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    ASSERT_TRUE(rgba);
    // Rows are stepped by pitch, since a surface row may be padded beyond width * 4 bytes.
    // Coordinates are not checked, so callers stay within 360x640.
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return engine::Rgba8{p[0], p[1], p[2], p[3]};
    };
    // The splash: a deep blue backdrop, and the cream title across the middle.
    engine::Rgba8 corner = at(2, 2);
    EXPECT_GT(corner.b, corner.r + 20) << "blue backdrop";
    int titleInk = 0;
    // Scans 360 * 50 = 18000 pixels and needs more than 400 bright ones, about 2 percent.
    for (int x = 0; x < 360; ++x)
        for (int y = 260; y < 310; ++y) titleInk += Brightness(at(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(titleInk, 400) << "the title's letters";
}

TEST_F(Screenshot, Command_NeedsAPath) {
    RunResult r = RunScript("screenshot\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("usage: screenshot PATH"), std::string::npos) << r.output;
}

TEST_F(Screenshot, Popup_FadeDarkensAndThenGivesBackThePixelsUnderIt) {
    StartAtHome();
    const int x = engine::Screen::width() / 2, y = engine::Screen::height() / 12;  // above the popup's card
    int before = Brightness(PixelNow(x, y));
    UIController::Instance()->ShowSettingUI();
    host->RunSeconds(0.5);
    int shown = Brightness(PixelNow(x, y));
    EXPECT_LT(shown, before * 6 / 10) << "the backdrop dims what is under it";

    ASSERT_TRUE(UIController::Instance()->settingUI.get());
    UIController::Instance()->settingUI->Hide();
    // Stops in the middle of the fade, where the pixel must lie strictly between both ends. With
    // before = 200 and shown = 80, only 84 to 196 passes, so a popup that vanishes at once or has
    // not begun to fade fails.
    host->RunSeconds(Popup::kAnimTime * 0.5);
    int fading = Brightness(PixelNow(x, y));
    EXPECT_GT(fading, shown + 3) << "half way through the fade it lets light through";
    EXPECT_LT(fading, before - 3);
    host->RunSeconds(0.5);
    EXPECT_NEAR(Brightness(PixelNow(x, y)), before, 2) << "gone: the screen is as it was";
}

TEST(NoDisplay, TheWindowedGameSuggestsTheHeadlessMode) {
    auto data = fs::temp_directory_path() / ("hexstack-nodisplay-" + std::to_string(::getpid()));
    // Unsetting these variables hides the desktop session the tests may run in. SDL_VIDEODRIVER
    // goes too, because it could pick a driver that needs no display.
    RunResult r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                             std::string(HEXSTACK_BINARY) + " --data-dir " + data.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    fs::remove_all(data);
}

}  // namespace
