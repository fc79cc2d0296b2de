/*
 * Passes encoded picture bytes to the installed decoder, and chains file reading, decoding and
 * texture creation, stopping at the first step that fails.
 */
#include "engine/platform/ImageDecoder.h"

#include "engine/io/Files.h"
#include "engine/render/Textures.h"

namespace engine {

bool ImageDecoder::Decode(std::string_view bytes, DecodedImage& out, std::string* error, int maxSide) {
    ImageDecoderService* decoder = Get();
    if (!decoder) {
        if (error) *error = "no image decoder installed";
        return false;
    }
    return decoder->Decode(bytes, maxSide, out, error);
}

TextureId ImageDecoder::LoadTexture(const std::string& path, std::string* error, int maxSide) {
    std::optional<std::string> bytes = Files::ReadAll(path, error);
    if (!bytes) return 0;
    DecodedImage image;
    if (!Decode(*bytes, image, error, maxSide)) return 0;
    TextureId id = Textures::Create(image.width, image.height, std::move(image.rgba));
    // Create is not given the error pointer, so the reason is written here; the earlier steps
    // receive the pointer themselves.
    if (!id && error) *error = "the picture does not fit a texture";
    return id;
}

}  // namespace engine
