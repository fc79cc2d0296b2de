// The body of a failed answer, read as plain JSON.
#pragma once

#include <string>

namespace backend::wire {

struct ErrorMessage {
    static constexpr const char* kTypeName = "backend::wire::ErrorMessage";

    int StatusCode = 0;
    std::string Message;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("StatusCode", s.StatusCode);
        v("Message", s.Message);
    }
};

}  // namespace backend::wire
