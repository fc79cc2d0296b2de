// Glyphs from the DejaVu fonts through SDL_ttf. The fonts come from Debian's fonts-dejavu-core and
// are looked up at run time under /usr/share/fonts (or HEXSTACK_FONT_DIR).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/FontRasterizer.h"
#include "platform/common/SdlHandles.h"

namespace platform {

struct FontFiles {
    std::string regular;  // DejaVuSans.ttf
    std::string bold;     // DejaVuSans-Bold.ttf
};

// Finds both files under `roots` (searched recursively, in order); nullopt with `error` naming the
// package when either is missing.
std::optional<FontFiles> FindDejaVuFonts(std::string* error);
std::optional<FontFiles> FindDejaVuFonts(const std::vector<std::string>& roots, std::string* error);

class TtfRasterizer : public engine::FontRasterizer {
  public:
    // Null (with `error`) when SDL_ttf cannot start or a font cannot be opened.
    static std::shared_ptr<TtfRasterizer> Create(const FontFiles& files, std::string* error);
    // FindDejaVuFonts, then Create.
    static std::shared_ptr<TtfRasterizer> CreateDefault(std::string* error);

    bool Glyph(char32_t codePoint, int pixelSize, bool bold, engine::GlyphBitmap& out) override;
    engine::FontMetrics Metrics(int pixelSize, bool bold) override;
    float Kerning(char32_t left, char32_t right, int pixelSize, bool bold) override;

    struct Passkey {};  // construction goes through Create
    TtfRasterizer(Passkey, FontFiles files) : files_(std::move(files)) {}

  private:
    TTF_Font* FontAt(int pixelSize, bool bold);

    TtfLibrary library_;
    FontFiles files_;
    std::map<std::pair<int, bool>, FontPtr> fonts_;
};

}  // namespace platform
