#include "ads/AdsSetup.h"

#include <nlohmann/json.hpp>

#include "ads/AdmobController.h"
#include "ads/AdsController.h"
#include "ads/ButtonInteractiveText.h"
#include "ads/MaxAdsController.h"
#include "ads/inhouse/AdInhouseController.h"
#include "ads/inhouse/PliqAdsEventController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "tracking/FirebaseServiceController.h"

namespace {

// Above every screen and the loading overlay, so the message is seen wherever it is asked for.
constexpr int kNoVideoSortOrder = 1500;

void ReadIds(MaxAdsController& max, AdmobController& second) {
    std::string text = FirebaseServiceController::GetConfig("AdUnitIds", "Json/");
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        engine::Log::Error("ads: Json/AdUnitIds cannot be read; the ad networks get no identifiers");
        return;
    }
    auto read = [&](const char* key, std::string& field) {
        auto it = doc.find(key);
        if (it != doc.end() && it->is_string())
            field = it->get<std::string>();
        else
            engine::Log::Warning(std::string("ads: Json/AdUnitIds has no \"") + key + "\"");
    };
    read("YOUR_MAX_SDK_KEY", max.YOUR_MAX_SDK_KEY);
    read("MAX_Banner_AdUnitId", max.MAX_Banner_AdUnitId);
    read("MAX_Interstitial_AdUnitId", max.MAX_Interstitial_AdUnitId);
    read("MAX_Native_AdUnitId", max.MAX_Native_AdUnitId);
    read("MAX_Rewarded_AdUnitId", max.MAX_Rewarded_AdUnitId);
    read("AppID", second.AppID);
    read("OpenAdsID", second.OpenAdsID);
    read("CollapsibleBannerID", second.CollapsibleBannerID);
    read("BannerID", second.BannerID);
}

ButtonInteractiveText* MakeNoVideoText(engine::Object& services) {
    namespace ui = engine::ui;
    engine::Object* canvas =
        ui::MakeCanvas(services.world(), "NoVideoCanvas", kNoVideoSortOrder, {1080, 1920}, &services);
    canvas->Get<ui::Canvas>()->raycastTarget = false;
    // High on the screen, where no bar or popup keeps a button: the notice never hides what the
    // player may want to tap next (the video buttons sit in the popups' lower halves).
    ui::RectTransform* spot = ui::MakeRect(canvas, "Spot", {0.5f, 0.78f}, {0.5f, 0.78f}, {1000, 120});
    return MakeFloatingNotice(&spot->object(), "NoVideoText", kNoVideoText, {1000, 120});
}

}  // namespace

AdsController* AddAdsServices(engine::Object& services) {
    engine::World::BuildScope scope(services.world());
    auto* max = services.Add<MaxAdsController>();
    auto* second = services.Add<AdmobController>();
    ReadIds(*max, *second);
    auto* ads = services.Add<AdsController>();
    ads->maxAdsController = max;
    ads->admobAdsController = second;
    ads->_interactiveUI = MakeNoVideoText(services);
    // The in-house ads load their creatives after every login; the policy above never calls them
    // (the generic ad manager or a script can show them).
    services.Add<AdInhouseController>();
    services.Add<PliqAdsEventController>();
    return ads;
}
