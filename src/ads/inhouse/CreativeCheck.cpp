#include "ads/inhouse/CreativeCheck.h"

#include "engine/io/Files.h"
#include "engine/platform/ImageDecoder.h"
#include "engine/platform/VideoDecoder.h"

namespace inhouse_ads {

bool StoreCreative(backend::PliqAdsType type, const std::string& bytes, const std::string& path,
                   std::string* why) {
    if (bytes.empty()) {
        *why = "the download is empty";
        return false;
    }
    std::string folder = engine::Files::ParentOf(path);
    if (!engine::Files::CreateDirectories(folder, why)) return false;
    if (!backend::IsVideoAdsType(type)) {
        engine::DecodedImage image;
        if (!engine::ImageDecoder::Decode(bytes, image, why)) return false;
        return engine::Files::WriteAtomic(path, bytes, false, why);
    }
    // The decoder reads a file: the video is checked under a name of its own before it takes the
    // real one, so a file that fails never stands where a creative is looked for.
    std::string checking = path + ".part";
    if (!engine::Files::WriteAtomic(checking, bytes, false, why)) return false;
    std::string reason;
    bool playable = engine::VideoDecoder::Probe(checking, nullptr, &reason);
    if (!playable) {
        engine::Files::Remove(checking);
        *why = reason;
        return false;
    }
    if (!engine::Files::Rename(checking, path, why)) {
        engine::Files::Remove(checking);
        return false;
    }
    return true;
}

}  // namespace inhouse_ads
