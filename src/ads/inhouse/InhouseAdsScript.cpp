/*
 * Lets a script drive the in-house ads and lets the inspector report on them. The inspector
 * section is a JSON snapshot of the folder, the held slots, the readiness and the open views. The
 * script command waits for a format, shows one, or plays the open video for a span of virtual
 * time. Each looks the controller or the view up when it runs and keeps no pointer between calls,
 * so they work before the controller exists and after a view is gone.
 */
#include "ads/inhouse/InhouseAdsScript.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "ads/inhouse/AdInhouseController.h"
#include "ads/inhouse/PliqAdsIcon.h"
#include "ads/inhouse/PliqInterstitialAds.h"
#include "ads/inhouse/PliqVideoAds.h"
#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/net/Http.h"
#include "engine/script/Script.h"
#include "engine/ui/Button.h"

namespace {

using engine::ScriptResult;
using nlohmann::json;
using AdsType = backend::PliqAdsType;

// Counted in frame time, not in real time: each frame run takes host.frameTime() off it.
constexpr double kWaitLimitSeconds = 300;
constexpr const char* kUsage =
    "inhouse wait icon|interstitial|video | inhouse show interstitial|video | inhouse play SECONDS";

// An empty slot becomes a JSON null, so each format keeps its key in the output.
json Slot(const std::optional<backend::PliqAdsData>& slot) {
    if (!slot) return nullptr;
    return {{"id", slot->id},
            {"fileName", slot->fileName},
            {"urlRedirect", slot->urlRedirect},
            {"available", slot->IsAdsAvaiable()}};
}

json Section(engine::World& world) {
    AdInhouseController* c = AdInhouseController::Instance();
    // Without a controller the whole section is null, which a reader can tell apart from a
    // controller that holds nothing.
    if (!c) return nullptr;
    const backend::PliqAdsStore& s = c->adsStore;
    json views = json::array();
    for (PliqInterstitialAds* v : world.FindObjectsOfType<PliqInterstitialAds>())
        if (!v->Closed())
            views.push_back({{"view", "interstitial"},
                             {"id", v->adsData.id},
                             {"closable", v->closeBtn && v->closeBtn->object().activeInHierarchy()},
                             {"secondsLeft", v->waitTime - v->eslapseTime}});
    for (PliqVideoAds* v : world.FindObjectsOfType<PliqVideoAds>())
        if (!v->Closed())
            views.push_back({{"view", "video"},
                             {"id", v->adsData.id},
                             {"rewarded", v->Rewarded()},
                             {"secondsLeft", v->waitTime - v->eslapseTime},
                             {"framesShown", v->FramesShown()}});
    for (PliqAdsIcon* v : world.FindObjectsOfType<PliqAdsIcon>())
        views.push_back({{"view", "icon"}, {"showing", v->Showing()}});
    return {{"folder", c->adsFolder},
            {"downloading", c->Downloading()},
            {"held",
             {{"icon", Slot(s.icon)},
              {"banner", Slot(s.banner)},
              {"square", Slot(s.square)},
              {"adFullPortrait", Slot(s.adFullPortrait)},
              {"adFullLandscape", Slot(s.adFullLandscape)},
              {"videoPortrait", Slot(s.videoPortrait)},
              {"videoLandscape", Slot(s.videoLandscape)}}},
            {"ready", {{"interstitial", c->IsInterstitialAdsReady()}, {"video", c->IsVideoRewardAdsReady()}}},
            {"views", views}};
}

// For an icon the filled slot is enough, while the other two also need the network. Any other word
// is treated as video, so Command checks the word first.
bool Held(AdInhouseController& c, const std::string& what) {
    if (what == "icon") return c.adsStore.GetIconAd().has_value();
    if (what == "interstitial") return c.IsInterstitialAdsReady();
    return c.IsVideoRewardAdsReady();
}

// Runs frames for `seconds` of virtual time; before each, the open video's decoder may catch up
// with the view's media time (up to 2 s of real time), as on a device fast enough to play it.
ScriptResult Play(engine::ScriptHost& host, const std::string& text) {
    double seconds = 0;
    if (!engine::ParseNumber(text, seconds) || seconds < 0 || seconds > 600)
        return ScriptResult::Error("inhouse play needs 0 to 600 seconds, not '" + text + "'");
    PliqVideoAds* view = nullptr;
    // With several open videos, the last one found is played.
    for (PliqVideoAds* v : host.world().FindObjectsOfType<PliqVideoAds>())
        if (!v->Closed()) view = v;
    if (!view || !view->videoPlayer) return ScriptResult::Failed("inhouse play: no video is on screen");
    // The view may close and be destroyed during a frame, so it is held through a Ref and tested
    // again before each one.
    engine::Ref<PliqVideoAds> live(view);
    // The small margin absorbs rounding: 1 second at 0.1 per frame leaves about 1.4e-16 after ten
    // subtractions, and a test against 0 would run an eleventh frame.
    for (double left = seconds; left > 1e-9; left -= host.frameTime()) {
        // A view that goes away early ends the play without an error.
        if (!live || !live->videoPlayer) break;
        // Asks for the picture the coming frame will need, hence the media time plus one frame.
        // Without the wait, virtual time could run ahead of the decoder.
        live->videoPlayer->WaitForFrame(live->mediaTime + host.frameTime(), 2000);
        host.RunFrames(1);
    }
    return ScriptResult::Ok();
}

ScriptResult Command(engine::ScriptHost& host, const engine::ScriptLine& line) {
    // Tested before the format check, because its third word is a number and would be turned down
    // there.
    if (line.args.size() == 3 && line.args[1] == "play") return Play(host, line.args[2]);
    if (line.args.size() != 3) return ScriptResult::Error(std::string("usage: ") + kUsage);
    const std::string& verb = line.args[1];
    const std::string& what = line.args[2];
    bool known = what == "icon" || what == "interstitial" || what == "video";
    // An icon can be waited for but not shown, since this command opens only the two full-screen
    // formats.
    if (!known || (verb != "wait" && verb != "show") || (verb == "show" && what == "icon"))
        return ScriptResult::Error(std::string("usage: ") + kUsage);
    if (verb == "wait") {
        // The controller comes with the services a few frames into the run, and downloads come
        // from a real server, which needs real time to answer: between frames the run waits
        // briefly for the network while anything is in flight.
        double limit = kWaitLimitSeconds;
        for (;;) {
            AdInhouseController* c = AdInhouseController::Instance();
            // Checked before the limit, so an ad that arrives in the last frame still counts.
            if (c && Held(*c, what)) return ScriptResult::Ok();
            if (limit <= 0) return ScriptResult::Failed("inhouse wait: no " + what + " held within 300 s");
            engine::net::HttpEngine* http = engine::net::Http::Engine();
            if (http && http->InFlight() > 0) http->WaitForActivity(5);
            host.RunFrames(1);
            limit -= host.frameTime();
        }
    }
    AdInhouseController* c = AdInhouseController::Instance();
    if (!c) return ScriptResult::Failed("inhouse show: this run has no in-house ads");
    // Checked up front, because the show calls below return nothing that would tell the script
    // about an empty slot.
    if (!Held(*c, what)) return ScriptResult::Failed("inhouse show: no " + what + " is ready");
    if (what == "interstitial")
        c->ShowInterstitial({});
    else
        c->ShowVideoAds({}, {});
    // One frame passes before the script goes on, so its next line meets the scene with the view
    // in it.
    host.RunFrames(1);
    return ScriptResult::Ok();
}

}  // namespace

void RegisterInhouseAdsScript() {
    engine::Inspector::AddSection("inhouse", Section);
    // A controller created later in the same process calls this again, and the command is then not
    // registered a second time.
    static std::once_flag once;
    std::call_once(once, [] { engine::ScriptCommands::Register("inhouse", kUsage, Command); });
}
