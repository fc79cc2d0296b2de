// A campaign: the creatives the backend serves for one promoted app (plain JSON).
#pragma once

#include <string>
#include <vector>

#include "backend/ads/AdsItem.h"

namespace backend {

struct Campaign {
    static constexpr const char* kTypeName = "backend::Campaign";

    std::string id;
    std::vector<AdsItem> ads;
    std::string pknId;  // the promoted app's package

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("ads", s.ads);
        v("pknId", s.pknId);
    }
};

}  // namespace backend
