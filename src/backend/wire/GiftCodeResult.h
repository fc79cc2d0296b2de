// The gift-code answer (plain JSON): `code` 1 means refused (with `result.message`), anything else
// redeemed (with `result.gift`). Members missing from the answer keep these defaults.
#pragma once

#include <string>

namespace backend::wire {

struct GiftCodeData {
    std::string gift;
    int giftType = 1;
    std::string message = "This giftcode out of quota";

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("gift", s.gift);
        v("giftType", s.giftType);
        v("message", s.message);
    }
};

struct GiftCodeResult {
    static constexpr const char* kTypeName = "backend::wire::GiftCodeResult";

    int code = 0;
    GiftCodeData result;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("code", s.code);
        v("result", s.result);
    }
};

}  // namespace backend::wire
