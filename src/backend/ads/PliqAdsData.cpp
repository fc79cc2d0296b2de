/*
 * Looks at the disk on every call, so a deleted file counts at once.
 */
#include "backend/ads/PliqAdsData.h"

#include "engine/io/Files.h"

namespace backend {

bool PliqAdsData::IsAdsAvaiable() const {
    return !filePath.empty() && engine::Files::IsFile(filePath);
}

}  // namespace backend
