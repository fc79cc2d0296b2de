// A list of campaigns, as the backend can also answer (no operation reads it yet).
#pragma once

#include <vector>

#include "backend/ads/Campaign.h"

namespace backend {

struct AdsResponse {
    static constexpr const char* kTypeName = "backend::AdsResponse";

    std::vector<Campaign> result;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("result", s.result);
    }
};

}  // namespace backend
