/*
 * Opens an SDL window with its renderer, feeds SDL's events to the engine, and draws a frame only
 * when the picture may have changed. Open builds the video subsystem, window and renderer in that
 * order and hands them to the constructor. After that, Pump turns events into input, pause and
 * size changes, and Present draws. The two meet in damaged_: resizes, exposure and regained focus
 * set it, and Present clears it once a frame is out. A running shake also forces drawing, through
 * an offset given to the submitter.
 */
#include "platform/desktop/DesktopWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Textures.h"

namespace platform {

// A phone's vibration, on a desktop: the picture shakes by a few pixels for the duration.
class DesktopWindow::Shake : public engine::Vibrator {
  public:
    using Clock = std::chrono::steady_clock;
    // A new call replaces a running shake instead of adding to it. Zero or a negative time makes
    // until_ equal start_, which ends any shake at once.
    void Vibrate(int milliseconds) override {
        start_ = Clock::now();
        until_ = start_ + std::chrono::milliseconds(std::max(0, milliseconds));
    }
    bool Active() const { return Clock::now() < until_; }
    // Offset in pixels now: a fast wobble that dies down.
    void Offset(float scale, int& dx, int& dy) const {
        dx = dy = 0;
        if (!Active()) return;
        double t = std::chrono::duration<double>(Clock::now() - start_).count();
        double total = std::chrono::duration<double>(until_ - start_).count();
        // Fades in a straight line from 1 to 0. With a 200 ms shake, 50 ms in, at scale 2: fade is
        // 1 - 0.05 / 0.2 = 0.75 and amp is 7.5 pixels.
        double fade = total > 0 ? 1 - t / total : 0;
        double amp = 5.0 * scale * fade;
        // The two axes swing at different rates, 28 and 21 times a second, so the picture does not
        // just slide along one line. In the example above dx is 7.5 * 0.588, rounded to 4, and dy
        // is 3.75 * 0.951, also 4.
        dx = static_cast<int>(std::lround(amp * std::sin(t * 2 * 3.14159265 * 28)));
        dy = static_cast<int>(std::lround(amp * 0.5 * std::cos(t * 2 * 3.14159265 * 21)));
    }

  private:
    // Both start at the clock's epoch, so Active() is false until the first Vibrate.
    Clock::time_point start_{}, until_{};
};

DesktopWindow::DesktopWindow(Passkey, std::unique_ptr<SdlSubsystem> video, WindowPtr window,
                             RendererPtr renderer)
    : video_(std::move(video)),
      window_(std::move(window)),
      renderer_(std::move(renderer)),
      submitter_(std::make_unique<DrawSubmitter>(renderer_.get())),
      shake_(std::make_shared<Shake>()) {
    UpdateScreenSize();
}

// video_ is not reset here: members are destroyed after this body, so the SDL subsystem outlives
// the window. Holders of vibrator() may keep the Shake longer still, which works because it uses
// nothing but its own two times.
DesktopWindow::~DesktopWindow() {
    // The renderer's textures go before the renderer, the renderer before the window.
    submitter_.reset();
    renderer_.reset();
    window_.reset();
}

// Each early return frees what was built so far through the owning handles, window before
// subsystem. `error` may be null.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const Options& options, std::string* error) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // A phone game keeps the desktop awake only while it is in front.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* noDisplay =
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set or not reachable)";
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        if (error) *error = noDisplay;
        return nullptr;
    }
    auto video = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!video->ok()) {
        if (error) *error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a player would see nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A driver that draws nowhere is accepted only when SDL_VIDEODRIVER names exactly that one:
    // "dummy" asked for and "dummy" running passes, while a silent fallback to it is refused.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcmp(asked, driver) == 0)) {
        if (error) *error = noDisplay;
        return nullptr;
    }
    // Shrink to fit a small screen, keeping the phone's shape.
    int w = options.width, h = options.height;
    SDL_Rect usable;
    // Height alone decides, and 40 units of it stay free. For 540 x 960 with 760 usable, k is 720
    // / 960 = 0.75 and the window becomes 405 x 720.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h - 40) {
        float k = static_cast<float>(usable.h - 40) / static_cast<float>(h);
        w = std::max(64, static_cast<int>(w * k));
        h = std::max(64, static_cast<int>(h * k));
    }
    WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        if (error) *error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window.get(), 180, 240);
    RendererPtr renderer(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    // The software fallback is made without the vsync flag, so presenting may not pace the loop
    // there.
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        if (error) *error = std::string("cannot make a renderer (") + SDL_GetError() + ")";
        return nullptr;
    }
    return std::make_unique<DesktopWindow>(Passkey{}, std::move(video), std::move(window),
                                           std::move(renderer));
}

void DesktopWindow::UpdateScreenSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    // Drawable pixels per window unit: 1080 pixels across a 540-unit window gives 2. A zero size
    // falls back to 1, which avoids dividing by zero and keeps pointer positions from collapsing
    // to 0.
    pixelsPerPoint_ = ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    engine::Screen::SetSize(pw, ph);
    engine::Screen::SetDpiScale(pixelsPerPoint_);
    damaged_ = true;
}

DesktopWindow::PumpResult DesktopWindow::Pump(engine::World& world, double waitSeconds) {
    PumpResult result;
    if (waitSeconds > 0) {
        // Rounding up turns a wait of 0.0004 s into 1 ms; rounding down would give 0 and a busy
        // loop. The cap keeps the conversion to int in range.
        int ms = static_cast<int>(std::ceil(std::min(waitSeconds, 10.0) * 1000));
        SDL_WaitEventTimeout(nullptr, ms);  // leaves the event in the queue
    }
    engine::Input& input = world.input();
    // SDL reports the mouse in window units but engine::Screen is set in pixels, so (100, 50) at a
    // scale of 2 becomes (200, 100).
    auto pointAt = [&](int x, int y) {
        return engine::Vec2{static_cast<float>(x) * pixelsPerPoint_, static_cast<float>(y) * pixelsPerPoint_};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ++result.events;
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    SDL_CaptureMouse(SDL_TRUE);  // a drag that leaves the window still ends
                    input.PointerDown(0, pointAt(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) input.PointerMove(0, pointAt(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // After a focus loss the press has already been cancelled, so a late release must
                // not end it a second time.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    SDL_CaptureMouse(SDL_FALSE);
                    input.PointerUp(0, pointAt(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                float notches = static_cast<float>(e.wheel.y);
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                input.MouseWheel(pointAt(mx, my), notches);
                break;
            }
            case SDL_KEYDOWN:
                // A held key reaches the engine as a single KeyDown.
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        input.KeyDown(engine::Key::Escape);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        input.KeyDown(engine::Key::Enter);
                        break;
                    case SDLK_SPACE:
                        input.KeyDown(engine::Key::Space);
                        break;
                    case SDLK_BACKQUOTE:
                        input.KeyDown(engine::Key::Console);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        damaged_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (mouseDown_) {
                            // The press cannot end normally any more.
                            mouseDown_ = false;
                            SDL_CaptureMouse(SDL_FALSE);
                            input.PointerCancel(0);
                        }
                        // Focus and background events share paused_, so the world hears each
                        // change once even when both kinds arrive.
                        if (!paused_) {
                            paused_ = true;
                            world.SendAppPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (paused_) {
                            paused_ = false;
                            world.SendAppPause(false);
                        }
                        damaged_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!paused_) {
                    paused_ = true;
                    world.SendAppPause(true);
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (paused_) {
                    paused_ = false;
                    world.SendAppPause(false);
                }
                break;
            default:
                break;
        }
    }
    return result;
}

bool DesktopWindow::SameAsPresented(const engine::DrawList& list) const {
    // A new texture generation forces a redraw even when the list itself is identical.
    if (presentedTextures_ != engine::Textures::Generation()) return false;
    const auto& v = list.vertices();
    const auto& i = list.indices();
    const auto& c = list.commands();
    if (v.size() != presentedVertices_.size() || i.size() != presentedIndices_.size() ||
        c.size() != presentedCommands_.size())
        return false;
    // The empty check keeps a possibly null data() away from memcmp. Bytes are compared, so 0.0
    // and -0.0 count as different, which costs only an extra frame.
    if (!v.empty() &&
        std::memcmp(v.data(), presentedVertices_.data(), v.size() * sizeof(engine::DrawVertex)) != 0)
        return false;
    if (!i.empty() && std::memcmp(i.data(), presentedIndices_.data(), i.size() * sizeof(uint32_t)) != 0)
        return false;
    for (std::size_t k = 0; k < c.size(); ++k) {
        // Compared field by field, so any padding bytes cannot matter. A field added to
        // DrawCommand that affects drawing must be added here too, or its changes will not show.
        const engine::DrawCommand &a = c[k], &b = presentedCommands_[k];
        if (a.texture != b.texture || a.clipEnabled != b.clipEnabled || !(a.clip == b.clip) ||
            a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
            return false;
    }
    return true;
}

bool DesktopWindow::Shaking() const {
    return shake_->Active();
}
std::shared_ptr<engine::Vibrator> DesktopWindow::vibrator() const {
    return shake_;
}

bool DesktopWindow::Present(const engine::DrawList& list, engine::Color clear) {
    // Read once, before Offset: if the shake runs out in between, this frame still counts as
    // shaking and another one follows. That next frame has shaking false but shookLastFrame_ true,
    // so it is drawn at offset 0, and unchanged frames are skipped again after it.
    bool shaking = shake_->Active();
    if (!damaged_ && !shaking && !shookLastFrame_ && SameAsPresented(list)) return false;
    int dx = 0, dy = 0;
    shake_->Offset(pixelsPerPoint_, dx, dy);
    submitter_->SetOffset(dx, dy);
    submitter_->Submit(list, clear);
    SDL_RenderPresent(renderer_.get());
    shookLastFrame_ = shaking;
    damaged_ = false;
    presentedTextures_ = engine::Textures::Generation();
    // Full copies, because the next comparison needs this frame's contents even if the caller has
    // since refilled its list.
    presentedVertices_ = list.vertices();
    presentedIndices_ = list.indices();
    presentedCommands_ = list.commands();
    return true;
}

}  // namespace platform
