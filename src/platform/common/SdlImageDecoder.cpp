/*
 * Turns PNG or JPEG bytes into tightly packed RGBA pixels. Decode recognises the format by its
 * content, has StatedSize read the dimensions straight from the header, and lets SDL2_image decode
 * only when both sides are within the caller's limit. The output is touched only after decoding
 * and conversion have succeeded, so a failure leaves it as it was.
 */
#include "platform/common/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Takes at most 4 bytes, the width of the result: 01 90 gives 1 * 256 + 144 = 400.
uint32_t BigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The width and height a PNG's header (IHDR) or a JPEG's frame header (SOFn) states.
std::optional<std::pair<uint32_t, uint32_t>> StatedSize(std::string_view bytes, bool png) {
    auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (png) {
        // The signature (8 bytes) and the chunk length (4) put the type at 12, the width at 16 and
        // the height at 20, so 24 bytes are needed.
        if (bytes.size() < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return std::nullopt;
        return std::make_pair(BigEndian(b + 16, 4), BigEndian(b + 20, 4));
    }
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 9 < bytes.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        unsigned char marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        uint32_t length = BigEndian(b + at + 2, 2);
        // C4, C8 and CC lie in the same range but are not frame headers.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // A JPEG states the height before the width, hence 7 ahead of 5.
        if (frame) return std::make_pair(BigEndian(b + at + 7, 2), BigEndian(b + at + 5, 2));
        if (length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

bool SdlImageDecoder::Decode(std::string_view bytes, int maxSide, engine::DecodedImage& out,
                             std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.size() < 8)
        return fail("not a PNG or JPEG picture (" + std::to_string(bytes.size()) + " bytes)");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(std::string("cannot read the bytes: ") + SDL_GetError());
    bool png = IMG_isPNG(rw) != 0;
    bool jpeg = !png && IMG_isJPG(rw) != 0;
    if (!png && !jpeg) {
        SDL_RWclose(rw);
        return fail("not a PNG or JPEG picture");
    }
    auto size = StatedSize(bytes, png);
    if (!size || size->first == 0 || size->second == 0) {
        SDL_RWclose(rw);
        return fail("the picture's header states no size");
    }
    if (size->first > static_cast<uint32_t>(maxSide) || size->second > static_cast<uint32_t>(maxSide)) {
        SDL_RWclose(rw);
        return fail("the picture is " + std::to_string(size->first) + "x" + std::to_string(size->second) +
                    ", larger than " + std::to_string(maxSide) + " on a side");
    }
    SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!loaded) return fail(std::string("the picture does not decode: ") + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied by rows because a surface row may be padded: at width 3 and pitch 16, 12 bytes are
    // taken and 4 skipped.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace platform
