// One downloaded creative the game holds: its campaign, format, local file and where a tap leads.
// Kept across restarts as part of the store's JSON in the preferences.
#pragma once

#include <string>

#include "backend/ads/PliqAdsType.h"

namespace backend {

struct PliqAdsData {
    static constexpr const char* kTypeName = "backend::PliqAdsData";

    std::string id;  // the campaign's id
    PliqAdsType type = PliqAdsType::Icon;
    std::string fileName;
    std::string urlRedirect;  // the install link
    std::string filePath;     // full local path

    // `filePath` is not empty and a regular file exists there.
    bool IsAdsAvaiable() const;
    // `filePath` ("" when there is none).
    const std::string& GetAdsPath() const { return filePath; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("type", s.type);
        v("fileName", s.fileName);
        v("urlRedirect", s.urlRedirect);
        v("filePath", s.filePath);
    }
};

}  // namespace backend
