// The desktop window's event handling on SDL's dummy video driver (no display needed): focus
// and background changes reach the app-pause path once each way, the mouse is touch 0 through its
// phases, the close button ends the frame loop through the app-quit path, and in the game a swipe
// in the play band turns the board while Escape opens the settings and then closes them. Events
// are fed through SDL's own queue, as the system would.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "app/Headless.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "platform/desktop/DesktopWindow.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/levels/LevelControl.h"
#include "shell/MessageManager.h"
#include "support/TempDir.h"
#include "ui/UIDump.h"

namespace {

using engine::TouchPhase;

// What the app-event path delivered, in order.
class AppEvents : public engine::Component {
  public:
    std::vector<std::string> log;
    void OnAppPause(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
    void OnAppQuit() override { log.push_back("quit"); }
};

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}
SDL_Event AppEvent(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event Button(SDL_EventType type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event KeyPress(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}

// Opens the window on SDL's dummy driver and feeds it events.
class WindowFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Headless CI has no display: the window lives on SDL's dummy driver, which draws through
        // the software renderer (the off-screen driver loads the system's EGL, which leaks).
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override { window.reset(); }

    void OpenWindow(engine::World& world) {
        std::string error;
        window = platform::DesktopWindow::Open({}, &error);
        ASSERT_TRUE(window) << error;
        // Whatever the driver queued for the new window (shown, exposed) is not the test's.
        window->Pump(world, 0);
    }
    void Push(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    // Window points to the engine's pixels.
    static engine::Vec2 Pixels(int x, int y) {
        float k = engine::Screen::dpiScale();
        return {static_cast<float>(x) * k, static_cast<float>(y) * k};
    }

    std::unique_ptr<platform::DesktopWindow> window;
};

// The window over a bare world that records the app events.
class DesktopWindowTest : public WindowFixture {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        world->scenes().CreateEmpty("Test");
        events = world->Create("AppEvents")->Add<AppEvents>();
        world->Step(kFrame);
        ASSERT_NO_FATAL_FAILURE(OpenWindow(*world));
        world->Step(kFrame);
        events->log.clear();
    }
    void TearDown() override {
        world.reset();
        WindowFixture::TearDown();
    }

    // Pushes the events, lets the window take them and runs one frame.
    platform::DesktopWindow::PumpResult Frame(const std::vector<SDL_Event>& feed) {
        for (const SDL_Event& e : feed) Push(e);
        platform::DesktopWindow::PumpResult r = window->Pump(*world, 0);
        world->Step(kFrame);
        return r;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    std::unique_ptr<engine::World> world;
    AppEvents* events = nullptr;
};

TEST_F(DesktopWindowTest, FocusAndBackgroundChangesPauseAndResumeOnceEachWay) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> feed;
        std::vector<std::string> want;
    } cases[] = {
        {"focus lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {"pause"}},
        {"focus lost twice",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
         {"pause"}},
        {"focus lost and regained",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"pause", "resume"}},
        {"focus gained while running", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}},
        {"sent to the background and back",
         {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
         {"pause", "resume"}},
        {"focus lost, then the background, then the foreground",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), AppEvent(SDL_APP_WILLENTERBACKGROUND),
          AppEvent(SDL_APP_DIDENTERFOREGROUND), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"pause", "resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events->log.clear();
        for (const SDL_Event& e : c.feed) Frame({e});
        EXPECT_EQ(events->log, c.want);
        // Back in front for the next case.
        Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), AppEvent(SDL_APP_DIDENTERFOREGROUND)});
    }
}

TEST_F(DesktopWindowTest, TheMouseIsTouchZeroThroughItsPhases) {
    struct Step {
        const char* what;
        std::vector<SDL_Event> feed;
        std::optional<TouchPhase> phase;  // none: no touch this frame
        int x = 0, y = 0;                 // where touch 0 is, in window points
    } steps[] = {
        {"a move with no button held", {Motion(40, 50)}, std::nullopt},
        {"the right button", {Button(SDL_MOUSEBUTTONDOWN, 40, 50, SDL_BUTTON_RIGHT)}, std::nullopt},
        {"its release", {Button(SDL_MOUSEBUTTONUP, 40, 50, SDL_BUTTON_RIGHT)}, std::nullopt},
        {"the left button pressed", {Button(SDL_MOUSEBUTTONDOWN, 100, 200)}, TouchPhase::Began, 100, 200},
        {"held still", {}, TouchPhase::Stationary, 100, 200},
        {"dragged", {Motion(130, 210), Motion(150, 220)}, TouchPhase::Moved, 150, 220},
        {"released", {Button(SDL_MOUSEBUTTONUP, 160, 230)}, TouchPhase::Ended, 160, 230},
        {"the next frame", {}, std::nullopt},
        {"a release with nothing held", {Button(SDL_MOUSEBUTTONUP, 10, 10)}, std::nullopt},
        {"pressed again", {Button(SDL_MOUSEBUTTONDOWN, 300, 400)}, TouchPhase::Began, 300, 400},
        {"focus lost while held", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, TouchPhase::Canceled, 300, 400},
        {"the release after the cancel", {Button(SDL_MOUSEBUTTONUP, 300, 400)}, std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Frame(s.feed);
        if (!s.phase) {
            EXPECT_EQ(engine::Input::touchCount(), 0);
            continue;
        }
        ASSERT_EQ(engine::Input::touchCount(), 1);
        engine::Touch t = engine::Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, *s.phase);
        engine::Vec2 want = Pixels(s.x, s.y);
        EXPECT_FLOAT_EQ(t.position.x, want.x);
        EXPECT_FLOAT_EQ(t.position.y, want.y);
    }
    EXPECT_EQ(events->log, std::vector<std::string>{"pause"}) << "the lost focus also paused the app";
}

// SDL turns the last window's close button into SDL_QUIT; the frame loop ends on it through the
// app-quit path, after whatever came before it in the queue.
TEST_F(DesktopWindowTest, TheCloseButtonEndsTheFrameLoopThroughTheAppQuitPath) {
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(AppEvent(SDL_QUIT));
    hexstack::app::RunFrameLoop(*world, *window);
    EXPECT_EQ(events->log, (std::vector<std::string>{"pause", "quit"}));

    events->log.clear();
    Push(AppEvent(SDL_QUIT));
    EXPECT_TRUE(window->Pump(*world, 0).quit);
    EXPECT_TRUE(events->log.empty()) << "the window only reports the quit; the loop sends it";
}

// The game in a world on the virtual clock, fed by the real window.
class DesktopWindowGame : public WindowFixture {
  protected:
    // A first start (into level 1) or, with `levelIndex`, a player who has won levels (home).
    void Start(std::optional<int> levelIndex, double seconds) {
        engine::Prefs::ResetForTests();
        if (levelIndex) {
            GameData save;
            save.LevelIndex = *levelIndex;
            ASSERT_TRUE(engine::Files::WriteAtomic((data.path() / "data.dat").string(),
                                                   SaveFileFormat::Encode(save.ToJsonText()), false));
        }
        hexstack::app::Options options;
        options.headless = options.fast = true;
        options.dataDir = data.path().string();
        options.seed = 7;
        hexstack::app::ApplyCommonOptions(options);
        host = std::make_unique<hexstack::app::HeadlessHost>(options);
        // Opened after the host, so the window decides the screen size, as on the desktop.
        ASSERT_NO_FATAL_FAILURE(OpenWindow(host->world()));
        host->RunSeconds(seconds);
    }
    void TearDown() override {
        host.reset();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        WindowFixture::TearDown();
    }
    void GameFrame(const std::vector<SDL_Event>& feed) {
        for (const SDL_Event& e : feed) Push(e);
        window->Pump(host->world(), 0);
        host->RunFrames(1);
    }
    // A mouse drag from a tenth to nine tenths of the window's width at `height` (a fraction of
    // its height), over `frames` frames, then half a second for the board to settle.
    void Swipe(float height, int frames) {
        float k = engine::Screen::dpiScale();
        int w = static_cast<int>(static_cast<float>(engine::Screen::width()) / k);
        int h = static_cast<int>(static_cast<float>(engine::Screen::height()) / k);
        int y = static_cast<int>(height * static_cast<float>(h));
        int x0 = w / 10, x1 = w * 9 / 10;
        GameFrame({Button(SDL_MOUSEBUTTONDOWN, x0, y)});
        for (int i = 1; i <= frames; ++i) GameFrame({Motion(x0 + (x1 - x0) * i / frames, y)});
        GameFrame({Button(SDL_MOUSEBUTTONUP, x1, y)});
        host->RunSeconds(0.5);
    }
    nlohmann::json Ui() { return DumpUi(host->world()); }

    testing_support::TempDir data;
    std::unique_ptr<hexstack::app::HeadlessHost> host;
};

TEST_F(DesktopWindowGame, ASwipeInThePlayBandTurnsTheBoardAndOneBelowItDoesNot) {
    ASSERT_NO_FATAL_FAILURE(Start(std::nullopt, 12));
    LevelControl* level = LevelControl::Instance();
    ASSERT_TRUE(level && level->board) << "level 1 is on screen";
    // The lesson's hand holds the board still until the first placement; one dismisses it.
    Publish(GameEventType::OnPiecePlaced, {MessageValue(1)});
    host->RunFrames(2);
    Swipe(0.95f, 18);
    EXPECT_NEAR(level->CurrentAngle(), 0, 0.5) << "below the play band";
    Swipe(0.3f, 18);
    EXPECT_NEAR(level->CurrentAngle(), 60, 0.5) << "a swipe across the play band turns it one step";
}

TEST_F(DesktopWindowGame, EscapeOpensTheSettingsThenClosesTheTopPopup) {
    ASSERT_NO_FATAL_FAILURE(Start(3, 16));
    ASSERT_EQ(host->world().scenes().Active()->name(), "Home");
    ASSERT_NE(Ui()["top"], "SettingPopup");
    GameFrame({KeyPress(SDLK_ESCAPE)});
    host->RunSeconds(0.5);
    EXPECT_EQ(Ui()["top"], "SettingPopup") << Ui()["open"];
    GameFrame({KeyPress(SDLK_ESCAPE, true)});
    EXPECT_EQ(Ui()["screens"]["SettingPopup"]["hiding"], false) << "a held key's repeats are not presses";
    GameFrame({KeyPress(SDLK_ESCAPE)});
    EXPECT_EQ(Ui()["screens"]["SettingPopup"]["hiding"], true) << "the top popup closes";
    host->RunSeconds(0.5);
    EXPECT_NE(Ui()["top"], "SettingPopup");
}

}  // namespace
