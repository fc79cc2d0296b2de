/*
 * Turns time spans into clock texts, padding each part to two digits through one shared formatter.
 */
#include "shell/Helper.h"

#include <cstdio>

namespace {
// Two digits at least, like "{0:D2}": negative values keep their sign.
std::string D2(long long v) {
    char buf[32];
    if (v < 0)
        std::snprintf(buf, sizeof buf, "-%02lld", -v);
    else
        std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}
}  // namespace

std::string Helper::ToMMSS(engine::TimeSpan span) {
    return D2(span.Minutes()) + ":" + D2(span.Seconds());
}

std::string Helper::ToHHMMSS(engine::TimeSpan span) {
    return " " + D2(span.Hours()) + ":" + D2(span.Minutes()) + ":" + D2(span.Seconds());
}

std::string Helper::ConvertTimeToMMSS(engine::TimeSpan span) {
    return D2(static_cast<long long>(span.TotalMinutes())) + ":" + D2(span.Seconds());
}
