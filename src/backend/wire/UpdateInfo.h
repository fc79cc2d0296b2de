// The app-update answer (plain JSON): whether the update is forced, the offered version, the text to
// show and the store link.
#pragma once

#include <string>

namespace backend::wire {

struct UpdateInfo {
    static constexpr const char* kTypeName = "backend::wire::UpdateInfo";

    int forceUpdate = 0;
    std::string version;
    std::string message;
    std::string link;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("forceUpdate", s.forceUpdate);
        v("version", s.version);
        v("message", s.message);
        v("link", s.link);
    }
};

}  // namespace backend::wire
