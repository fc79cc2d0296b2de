// The body of an interaction report (a show or a click), as record JSON.
#pragma once

#include <string>

namespace backend {

struct ActionAdsData {
    static constexpr const char* kTypeName = "backend::ActionAdsData";

    std::string campId;
    int act = 0;   // AdsActionType
    int type = 0;  // PliqAdsType

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("campId", s.campId);
        v("act", s.act);
        v("type", s.type);
    }
};

}  // namespace backend
