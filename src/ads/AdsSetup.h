// Puts the ad services on the long-lived services object: the two adapters with their
// identifiers from configuration ("Json/AdUnitIds"), the policy, and the floating no-video text.
#pragma once

namespace engine {
class Object;
}

class AdsController;

// The no-video message.
inline constexpr const char* kNoVideoText = "No video right now. Try again in a moment!";

AdsController* AddAdsServices(engine::Object& services);
