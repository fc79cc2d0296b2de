// The engine's image decoder over SDL2_image, for PNG and JPEG. The picture's size is read from its
// header before any pixel is made, so a small file that claims a huge picture is refused cheaply.
#pragma once

#include "engine/platform/ImageDecoder.h"

namespace platform {

class SdlImageDecoder : public engine::ImageDecoderService {
  public:
    bool Decode(std::string_view bytes, int maxSide, engine::DecodedImage& out, std::string* error) override;
};

}  // namespace platform
