// The mail counts by kind (plain JSON; the name is spelled as the server spells it).
#pragma once

namespace backend::wire {

struct MailNumnberInfo {
    static constexpr const char* kTypeName = "backend::wire::MailNumnberInfo";

    int Normal = 0;
    int Reward = 0;
    int OpenLink = 0;
    int Input = 0;
    int Total = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("Normal", s.Normal);
        v("Reward", s.Reward);
        v("OpenLink", s.OpenLink);
        v("Input", s.Input);
        v("Total", s.Total);
    }
};

}  // namespace backend::wire
