/*
 * Finds the two DejaVu files on disk and turns them into metrics, kerning and cropped alpha
 * bitmaps through SDL_ttf. Creation starts the library, then opens both weights once, so a
 * rasterizer that is handed out has working fonts for at least one size. Metrics, Kerning and
 * Glyph each go through FontAt, which opens a size and weight on first use and keeps it in fonts_
 * for later calls. That map is filled without a lock, so calls on one rasterizer must not overlap.
 */
#include "platform/common/TtfRasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform {

namespace {

const char* kMissing = "the DejaVu fonts (DejaVuSans.ttf, DejaVuSans-Bold.ttf) were not found under ";
const char* kInstall = "; install Debian's fonts-dejavu-core package (apt-get install fonts-dejavu-core)";

// Tries each root in order, first the file directly inside it, then a walk of its whole tree, and
// returns an empty string when no root has it. The error_code overloads keep an unreadable
// directory from throwing; the search then moves on to the next root.
std::string FindFile(const std::vector<std::string>& roots, const std::string& name) {
    namespace fs = std::filesystem;
    for (const std::string& root : roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        fs::path direct = fs::path(root) / name;
        if (fs::is_regular_file(direct, ec)) return direct.string();
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
        }
    }
    return {};
}

}  // namespace

// The weights are looked up separately, so they may come from different roots. `error` is written
// only on failure and lists the roots joined with commas, as in "/a, /b".
std::optional<FontFiles> FindDejaVuFonts(const std::vector<std::string>& roots, std::string* error) {
    FontFiles f{FindFile(roots, "DejaVuSans.ttf"), FindFile(roots, "DejaVuSans-Bold.ttf")};
    if (!f.regular.empty() && !f.bold.empty()) return f;
    if (error) {
        std::string where;
        for (const std::string& r : roots) where += (where.empty() ? "" : ", ") + r;
        *error = kMissing + where + kInstall;
    }
    return std::nullopt;
}

// A non-empty HEXSTACK_FONT_DIR replaces the default directories instead of adding to them. Of the
// defaults, the narrow one comes first so that the wider tree is walked only when needed.
std::optional<FontFiles> FindDejaVuFonts(std::string* error) {
    std::vector<std::string> roots;
    if (const char* dir = std::getenv("HEXSTACK_FONT_DIR"); dir && *dir)
        roots.push_back(dir);
    else
        roots = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts"};
    return FindDejaVuFonts(roots, error);
}

std::shared_ptr<TtfRasterizer> TtfRasterizer::Create(const FontFiles& files, std::string* error) {
    auto r = std::make_shared<TtfRasterizer>(Passkey{}, files);
    if (!r->library_.ok()) {
        if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return nullptr;
    }
    // Open once now so a broken file is reported at start-up, not on the first label.
    for (bool bold : {false, true})
        if (!r->FontAt(16, bold)) {
            if (error) *error = "cannot open " + (bold ? files.bold : files.regular) + ": " + TTF_GetError();
            return nullptr;
        }
    return r;
}

std::shared_ptr<TtfRasterizer> TtfRasterizer::CreateDefault(std::string* error) {
    auto files = FindDejaVuFonts(error);
    return files ? Create(*files, error) : nullptr;
}

// The size is clamped before the lookup, so 0 shares the entry of 1 and 2000 that of 512. The
// cache keeps ownership of the returned font. A failed open returns null and is not stored, so the
// next call tries again.
TTF_Font* TtfRasterizer::FontAt(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    FontPtr font(TTF_OpenFont((bold ? files_.bold : files_.regular).c_str(), pixelSize));
    if (font) {
        TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
        TTF_SetFontKerning(font.get(), 1);
    }
    // Taken before the move below hands the font to the map.
    TTF_Font* raw = font.get();
    if (raw) fonts_.emplace(key, std::move(font));
    return raw;
}

engine::FontMetrics TtfRasterizer::Metrics(int pixelSize, bool bold) {
    TTF_Font* f = FontAt(pixelSize, bold);
    // Without a font the line is estimated from the size: 20 gives ascent 16, descent 4 and line
    // skip 24.
    if (!f) return {0.8f * pixelSize, 0.2f * pixelSize, 1.2f * pixelSize};
    // SDL_ttf reports the descent as a negative number below the baseline; here it becomes a
    // positive distance.
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

float TtfRasterizer::Kerning(char32_t left, char32_t right, int pixelSize, bool bold) {
    TTF_Font* f = FontAt(pixelSize, bold);
    if (!f) return 0;
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

// False means there is no such glyph to be had, and `out` is left untouched. True with an empty
// bitmap means a blank glyph or a failed rendering; the advance is set even then, so text keeps
// its spacing.
bool TtfRasterizer::Glyph(char32_t codePoint, int pixelSize, bool bold, engine::GlyphBitmap& out) {
    TTF_Font* f = FontAt(pixelSize, bold);
    auto cp = static_cast<Uint32>(codePoint);
    if (!f || !TTF_GlyphIsProvided32(f, cp)) return false;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    out = engine::GlyphBitmap{};
    out.advance = static_cast<float>(advance);
    if (maxx <= minx || maxy <= miny) return true;  // blank, such as the space

    SurfacePtr rendered(TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255}));
    if (!rendered) return true;
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which is why the alpha is read
    // at offset 3 below.
    SurfacePtr s(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) return true;
    // The surface's top row is the font's ascent line and its left column the pen position (moved
    // left by minx when the glyph reaches behind the pen); crop it to the inked pixels.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    SDL_LockSurface(s.get());
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    auto alphaAt = [&](int x, int y) { return px[y * s->pitch + x * 4 + 3]; };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y) > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // With no inked pixel x1 and y1 are still -1, and the bitmap stays empty.
    if (x1 >= x0 && y1 >= y0) {
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.alpha[static_cast<std::size_t>(y * out.width + x)] = alphaAt(x0 + x, y0 + y);
        // With minx -2 and ink from column 0 the bearing is -2; with minx 3 nothing is shifted and
        // the ink's own column 3 is the bearing.
        out.bearingX = static_cast<float>(x0 + std::min(0, minx));
        // Height of the top inked row above the baseline: ascent 15 with y0 4 gives 11.
        out.bearingY = static_cast<float>(TTF_FontAscent(f) - y0);
    }
    SDL_UnlockSurface(s.get());
    return true;
}

}  // namespace platform
