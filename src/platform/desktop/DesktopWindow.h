// The desktop window: a portrait, phone-shaped, resizable window (sharp on high-DPI screens), its
// renderer, and the translation of SDL's events into the engine's input and app events. The mouse
// is touch 0; Escape (and a phone's back key) arrive as Key::Escape.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Vibrator.h"
#include "engine/render/DrawList.h"
#include "platform/common/DrawSubmitter.h"
#include "platform/common/SdlHandles.h"

namespace engine {
class World;
}

namespace platform {

class DesktopWindow {
  public:
    struct Options {
        int width = 540;  // window size in screen units (the drawable may have more pixels)
        int height = 960;
        std::string title = "hexstack";
    };
    // Null with `error` when there is no display or SDL cannot make the window.
    static std::unique_ptr<DesktopWindow> Open(const Options& options, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    struct PumpResult {
        bool quit = false;  // the window's close button (or the system) asked to quit
        int events = 0;     // events handled
    };
    // Waits up to `waitSeconds` for an event (0: no wait), then handles every pending event:
    // pointer and keys into world.input(), focus into SendAppPause, resizes into engine::Screen.
    PumpResult Pump(engine::World& world, double waitSeconds);

    // Draws the list unless it is the same as the last one presented and nothing was exposed.
    // Returns true when it presented.
    bool Present(const engine::DrawList& list, engine::Color clear);
    // A shake is running (the loop keeps drawing until it ends).
    bool Shaking() const;
    std::shared_ptr<engine::Vibrator> vibrator() const;

    struct Passkey {};
    DesktopWindow(Passkey, std::unique_ptr<SdlSubsystem> video, WindowPtr window, RendererPtr renderer);

  private:
    class Shake;
    void UpdateScreenSize();
    bool SameAsPresented(const engine::DrawList& list) const;

    std::unique_ptr<SdlSubsystem> video_;
    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<DrawSubmitter> submitter_;
    std::shared_ptr<Shake> shake_;
    float pixelsPerPoint_ = 1;
    bool damaged_ = true;
    bool paused_ = false;
    bool mouseDown_ = false;
    bool shookLastFrame_ = false;  // one more frame puts the picture back in place
    uint64_t presentedTextures_ = 0;
    std::vector<engine::DrawVertex> presentedVertices_;
    std::vector<uint32_t> presentedIndices_;
    std::vector<engine::DrawCommand> presentedCommands_;
};

}  // namespace platform
