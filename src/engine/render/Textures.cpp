/*
 * Keeps the pixels and version of each texture in one process-wide registry keyed by id.
 * Successful changes raise the registry's generation, and pixel updates also raise the texture's
 * version, so a reader can compare the generation first and look at single textures only when it
 * moved. Failed calls leave both counters alone.
 */
#include "engine/render/Textures.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace engine {

namespace {

struct TextureData {
    TextureInfo info;
    std::vector<uint8_t> pixels;
};

struct Registry {
    std::map<TextureId, TextureData> textures;  // ids only grow, so map order is creation order
    TextureId nextId = 1;
    uint64_t generation = 0;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

TextureId Textures::Create(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0) return 0;
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.empty()) rgba.assign(bytes, 0);
    if (rgba.size() != bytes) return 0;
    Registry& r = Reg();
    // An id is taken only after the checks pass, and counting starts at 1, so the failure value 0
    // never names a texture.
    TextureId id = r.nextId++;
    r.textures[id] = TextureData{TextureInfo{width, height, 1}, std::move(rgba)};
    ++r.generation;
    return id;
}

bool Textures::Update(TextureId id, const std::vector<uint8_t>& rgba) {
    auto it = Reg().textures.find(id);
    if (it == Reg().textures.end() || rgba.size() != it->second.pixels.size()) return false;
    it->second.pixels = rgba;
    ++it->second.info.version;
    ++Reg().generation;
    return true;
}

bool Textures::UpdateRegion(TextureId id, int x, int y, int w, int h, const uint8_t* rgba) {
    auto it = Reg().textures.find(id);
    if (it == Reg().textures.end() || !rgba) return false;
    TextureData& t = it->second;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > t.info.width || y + h > t.info.height) return false;
    for (int row = 0; row < h; ++row) {
        // Byte offset of the row's first pixel: in a texture 256 wide, x = 10 and y + row = 2 give
        // (2 * 256 + 10) * 4 = 2088.
        std::size_t dst = (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(t.info.width) +
                           static_cast<std::size_t>(x)) *
                          4;
        std::memcpy(&t.pixels[dst], rgba + static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4,
                    static_cast<std::size_t>(w) * 4);
    }
    ++t.info.version;
    ++Reg().generation;
    return true;
}

void Textures::Destroy(TextureId id) {
    // Destroying an unknown id changes nothing, so it does not raise the generation.
    if (Reg().textures.erase(id) > 0) ++Reg().generation;
}

bool Textures::Exists(TextureId id) {
    return Reg().textures.count(id) > 0;
}

TextureInfo Textures::Info(TextureId id) {
    auto it = Reg().textures.find(id);
    return it == Reg().textures.end() ? TextureInfo{} : it->second.info;
}

// The map keeps its nodes in place, so the pointer outlasts the creation of other textures but
// ends when this one is destroyed.
const std::vector<uint8_t>* Textures::Pixels(TextureId id) {
    auto it = Reg().textures.find(id);
    return it == Reg().textures.end() ? nullptr : &it->second.pixels;
}

std::vector<TextureId> Textures::Ids() {
    std::vector<TextureId> out;
    for (const auto& [id, t] : Reg().textures) out.push_back(id);
    return out;
}

uint64_t Textures::Generation() {
    return Reg().generation;
}

std::size_t Textures::Count() {
    return Reg().textures.size();
}

}  // namespace engine
