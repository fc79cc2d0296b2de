// Keeping a downloaded creative: only bytes that decode as what their format shows (a PNG or JPEG
// picture for the image formats, a video whose first frame decodes for the video formats) are
// written, under the path the game chose; anything else is refused and nothing is left behind.
#pragma once

#include <string>

#include "backend/ads/PliqAdsType.h"

namespace inhouse_ads {

bool StoreCreative(backend::PliqAdsType type, const std::string& bytes, const std::string& path,
                   std::string* why);

}  // namespace inhouse_ads
