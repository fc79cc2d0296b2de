/*
 * Works in three steps that build on one another: LocalFileName makes the name, GetAdsPath joins
 * it to a folder, and IsAdsAvaiable looks for a file there. An empty string means there is no
 * name, and each later step passes that on as no path and no file. Nothing is remembered between
 * calls, so the same type, URL and name give the same path each time.
 */
#include "backend/ads/AdsItem.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "backend/ads/PliqAdsType.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace backend {

namespace {

// Each digest byte adds two digits, high half first: 0x3f gives "3f". The length is tested before
// each byte, so `digits` should be even; 32 stops after 16 bytes.
std::string Sha256Hex(const std::string& text, std::size_t digits) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size && out.size() < digits; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The lower-case extension of the last path segment of `name` ("" when it has none).
std::string ExtensionOf(const std::string& name) {
    // The folders are cut off first so that a dot in one of them isn't taken for an extension:
    // "v1.2/icon" has none.
    std::size_t slash = name.find_last_of("/\\");
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = last.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

std::string AdsItem::LocalFileName() const {
    // The range check has to come before the cast to PliqAdsType below.
    if (!IsPliqAdsType(type) || url.empty()) return {};
    bool video = IsVideoAdsType(static_cast<PliqAdsType>(type));
    static const std::array<const char*, 3> images = {"png", "jpg", "jpeg"};
    static const std::array<const char*, 4> videos = {"mp4", "webm", "mkv", "mov"};
    std::string ext = ExtensionOf(name);
    bool allowed = video ? std::find(videos.begin(), videos.end(), ext) != videos.end()
                         : std::find(images.begin(), images.end(), ext) != images.end();
    // "Pic.JPG" keeps "jpg" for an image, while for a video the same name gets "mp4".
    if (!allowed) ext = video ? "mp4" : "png";
    return Sha256Hex(url, 32) + "." + ext;
}

std::string AdsItem::GetAdsPath(const std::string& folder) const {
    std::string file = LocalFileName();
    return file.empty() ? std::string() : engine::Paths::Combine(folder, file);
}

bool AdsItem::IsAdsAvaiable(const std::string& folder) const {
    std::string path = GetAdsPath(folder);
    return !path.empty() && engine::Files::IsFile(path);
}

}  // namespace backend
