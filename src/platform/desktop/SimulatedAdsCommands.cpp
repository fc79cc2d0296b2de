// Script commands for the simulated ad network: wait for an ad, close it through its button, and
// change the fill rate mid-run.
#include <mutex>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "platform/desktop/SimulatedAds.h"

namespace platform {

namespace {

using engine::AdFormat;
using engine::ScriptResult;

// The failure texts in Wait spell out 300 s, so they have to change together with this value.
constexpr double kWaitLimitSeconds = 300;

// Compares with the engine's own format names. A new format has to be added to this list, and to
// the error text in Wait, before scripts can wait for it.
std::optional<AdFormat> FormatByName(const std::string& name) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen, AdFormat::Banner,
                       AdFormat::CollapsibleBanner, AdFormat::MediumRectangle})
        if (name == engine::AdFormatName(f)) return f;
    return std::nullopt;
}

// Runs frames until `done` holds or the limit passes; false on the limit.
template <typename F>
bool RunUntil(engine::ScriptHost& host, F done) {
    // Counted in the host's frame time, not wall-clock time: at 1/60 s a frame, the limit is about
    // 18000 frames. The condition is tested before the limit, so one met on the last frame still
    // counts, and one that already holds runs no frames.
    double limit = kWaitLimitSeconds;
    while (!done()) {
        if (limit <= 0) return false;
        host.RunFrames(1);
        limit -= host.frameTime();
    }
    return true;
}

ScriptResult Wait(engine::ScriptHost& host, const engine::ScriptLine& line, SimulatedAdNetwork& net) {
    (void)net;
    // The words "ad" and "wait" are arguments too, so a size of 2 means no format was given.
    if (line.args.size() == 2) {
        bool ok = RunUntil(host, [] {
            // Asked for again on each test, because the frames run in between may end the network;
            // a captured reference could then dangle. An app-open card has no countdown and
            // satisfies this as soon as it is up.
            SimulatedAdNetwork* n = SimulatedAdNetwork::Active();
            return n && n->card() && n->card()->Left() <= 0;
        });
        if (!ok)
            return ScriptResult::Failed(
                "ad wait: no full-screen ad came to the end of its countdown within 300 s");
        return ScriptResult::Ok();
    }
    auto format = FormatByName(line.args[2]);
    if (!format)
        return ScriptResult::Error(
            "ad wait: unknown format '" + line.args[2] +
            "' (interstitial, rewarded, app_open, banner, collapsible_banner, medium_rectangle)");
    bool ok = RunUntil(host, [f = *format] {
        SimulatedAdNetwork* n = SimulatedAdNetwork::Active();
        return n && n->AnyReady(f);
    });
    if (!ok) return ScriptResult::Failed("ad wait: no " + line.args[2] + " ad loaded within 300 s");
    return ScriptResult::Ok();
}

ScriptResult Close(engine::ScriptHost& host, SimulatedAdNetwork& net) {
    if (!net.card()) return ScriptResult::Failed("ad close: no ad is on screen");
    if (!net.CardClosable())
        return ScriptResult::Failed("ad close: the close button is not active yet (" +
                                    std::to_string(net.card()->Left()) + " s left)");
    // Taken before the press, since closing the card removes the button.
    auto at = net.CloseButtonPosition();
    if (!at) return ScriptResult::Failed("ad close: the ad has no close button");
    // A real press and release on the button, through the game's pointer input.
    host.world().input().PointerDown(0, *at);
    // The press and the release each get a frame of their own, so the game's input sees them as
    // two separate changes.
    host.RunFrames(1);
    host.world().input().PointerUp(0, *at);
    host.RunFrames(1);
    // Looked up afresh because the two frames may have ended the network that `net` refers to.
    SimulatedAdNetwork* after = SimulatedAdNetwork::Active();
    if (after && after->card())
        return ScriptResult::Failed("ad close: the close button did not take the press");
    return ScriptResult::Ok();
}

ScriptResult Fill(const engine::ScriptLine& line, SimulatedAdNetwork& net) {
    if (line.args.size() != 3) return ScriptResult::Error("usage: ad fill RATE");
    double rate = 0;
    if (!engine::ParseNumber(line.args[2], rate) || rate < 0 || rate > 1)
        return ScriptResult::Error("ad fill needs a rate between 0 and 1, not '" + line.args[2] + "'");
    // Applies to loads asked for from now on; those in progress keep the outcome already drawn for
    // them.
    net.SetFill(rate);
    return ScriptResult::Ok();
}

}  // namespace

void RegisterSimulatedAdCommands() {
    // Repeated calls, from any thread, register the command a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::ScriptCommands::Register(
            "ad", "ad wait [FORMAT] | ad close | ad fill RATE",
            [](engine::ScriptHost& host, const engine::ScriptLine& line) -> ScriptResult {
                // Found when the command runs, not when it is registered, so registration may come
                // before a network exists.
                SimulatedAdNetwork* net = SimulatedAdNetwork::Active();
                if (line.args.size() < 2)
                    return ScriptResult::Error("usage: ad wait [FORMAT] | ad close | ad fill RATE");
                if (!net) return ScriptResult::Error("ad: this run has no simulated ad network");
                const std::string& what = line.args[1];
                // Only the argument counts that fit are passed on; the rest fall through to the
                // usage text, except for fill, which checks its own count.
                if (what == "wait" && line.args.size() <= 3) return Wait(host, line, *net);
                if (what == "close" && line.args.size() == 2) return Close(host, *net);
                if (what == "fill") return Fill(line, *net);
                return ScriptResult::Error("usage: ad wait [FORMAT] | ad close | ad fill RATE");
            });
    });
}

}  // namespace platform
