// One creative of a campaign as the backend describes it (plain JSON).
//
// The backend's `name` is never used as a file name: a name such as "../../data.dat" or "/etc/x"
// would reach outside the ads folder. The local file is named by the game, from a hash of the URL
// and an extension checked against the format (LocalFileName), so a campaign cannot choose where a
// download lands or what it is taken for.
#pragma once

#include <string>

namespace backend {

struct AdsItem {
    static constexpr const char* kTypeName = "backend::AdsItem";

    int type = 0;             // a PliqAdsType number
    std::string url;          // where the creative is downloaded from
    std::string name;         // the creative's file name on the backend (only its extension counts)
    std::string installLink;  // where a tap leads

    // "<32 hex digits of SHA-256(url)>.<ext>": ext is the backend name's extension when it is one
    // the format allows (png, jpg, jpeg for images; mp4, webm, mkv, mov for videos), else the
    // format's own (png, mp4). "" for a type outside 1 to 7 or an empty URL.
    std::string LocalFileName() const;
    // `folder` joined with LocalFileName(); "" when that is "".
    std::string GetAdsPath(const std::string& folder) const;
    // A regular file exists at GetAdsPath(folder).
    bool IsAdsAvaiable(const std::string& folder) const;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("type", s.type);
        v("url", s.url);
        v("name", s.name);
        v("installLink", s.installLink);
    }
};

}  // namespace backend
