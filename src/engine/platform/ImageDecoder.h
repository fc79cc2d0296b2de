// Decoding image files (PNG, JPEG) into RGBA pixels, for pictures the game gets at run time (the
// in-house ads' creatives). The platform installs the decoder; with none, every decode fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows of RGBA bytes, top row first
};

class ImageDecoderService {
  public:
    virtual ~ImageDecoderService() = default;
    // False with the reason for bytes that are not a whole PNG or JPEG picture, or one larger than
    // `maxSide` pixels on a side (checked before the pixels are made).
    virtual bool Decode(std::string_view bytes, int maxSide, DecodedImage& out, std::string* error) = 0;
};

class ImageDecoder {
  public:
    static constexpr int kMaxSide = 4096;

    static void Install(std::shared_ptr<ImageDecoderService> decoder) { Slot() = std::move(decoder); }
    static ImageDecoderService* Get() { return Slot().get(); }

    static bool Decode(std::string_view bytes, DecodedImage& out, std::string* error = nullptr,
                       int maxSide = kMaxSide);
    // Reads and decodes a file into a new texture (Textures::Create); 0 with the reason when the file
    // cannot be read or decoded.
    static TextureId LoadTexture(const std::string& path, std::string* error = nullptr,
                                 int maxSide = kMaxSide);

  private:
    static std::shared_ptr<ImageDecoderService>& Slot() {
        static std::shared_ptr<ImageDecoderService> decoder;
        return decoder;
    }
};

}  // namespace engine
