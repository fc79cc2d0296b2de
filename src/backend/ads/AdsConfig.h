// The in-house ads' settings from the backend (plain JSON).
#pragma once

namespace backend {

struct AdsConfig {
    static constexpr const char* kTypeName = "backend::AdsConfig";

    int fileLimitCount = 60;            // a folder holding this many creatives is emptied
    bool enableFirstRequestAds = true;  // load the icon, interstitial and video at once

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("fileLimitCount", s.fileLimitCount);
        v("enableFirstRequestAds", s.enableFirstRequestAds);
    }
};

}  // namespace backend
