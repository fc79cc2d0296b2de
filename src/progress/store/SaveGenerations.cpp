#include "progress/store/SaveGenerations.h"

#include <array>
#include <cstdio>
#include <utility>

#include "engine/io/Files.h"

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

SaveGenerations::SaveGenerations(std::string currentPath) : current_(std::move(currentPath)) {}

uint32_t SaveGenerations::Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string SaveGenerations::ChecksumText(std::string_view bytes, const std::string& fileId) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "crc32 %08x %zu ", static_cast<unsigned>(Crc32(bytes)), bytes.size());
    return buf + fileId + "\n";
}

namespace {

// The file id a checksum text names (its last word), or nullopt when it is not one of ours.
std::optional<std::string> SumFileId(const std::string& text) {
    if (text.rfind("crc32 ", 0) != 0 || text.empty() || text.back() != '\n') return std::nullopt;
    std::size_t space = text.find_last_of(' ');
    if (space + 2 > text.size()) return std::nullopt;
    return text.substr(space + 1, text.size() - space - 2);
}

}  // namespace

std::optional<std::string> SaveGenerations::Read(const std::string& file, std::string* error) {
    auto bytes = engine::Files::ReadAll(file, error);
    if (!bytes) return std::nullopt;
    const std::string sumPath = SumPathFor(file);
    if (!engine::Files::Exists(sumPath)) return bytes;  // an older save, or one caught between steps
    std::string why;
    auto sum = engine::Files::ReadAll(sumPath, &why);
    if (!sum) {
        if (error) *error = "its checksum cannot be read (" + why + ")";
        return std::nullopt;
    }
    auto id = engine::Files::FileId(file);
    auto sumId = SumFileId(*sum);
    // Made for another file (the save was replaced by someone else since): it says nothing here.
    if (id && sumId && *sumId != *id) return bytes;
    if (!id || *sum != ChecksumText(*bytes, *id)) {
        if (error)
            *error =
                "it does not match its checksum '" + sumPath + "' (the file changed after it was written)";
        return std::nullopt;
    }
    return bytes;
}

void SaveGenerations::Rotate() {
    const std::string previous = PreviousPath();
    const std::string currentSum = SumPathFor(current_), previousSum = SumPathFor(previous);
    // Only a save of ours is worth keeping; whatever else sits at the path is the writer's problem.
    if (!engine::Files::IsFile(current_)) return;
    // 1. The previous generation loses its checksum first, so it is never paired with the wrong one.
    engine::Files::Remove(previousSum);
    // 2. The current file becomes the previous one as well: a second name for the same bytes, put in
    //    place by a rename (a copy where the file system has no hard links).
    const std::string tmp = engine::Files::TempPathFor(previous);
    engine::Files::Remove(tmp);
    bool linked = engine::Files::Link(current_, tmp);
    if (!linked) {
        auto bytes = engine::Files::ReadAll(current_);
        if (!bytes || !engine::Files::WriteAtomic(tmp, *bytes, false)) return;
    }
    if (!engine::Files::Rename(tmp, previous)) {
        engine::Files::Remove(tmp);
        return;
    }
    // 3. The checksum follows its file (a copy is another file: it goes without). Until the new one
    //    is written the current save has none and is taken as it is.
    if (!engine::Files::Exists(currentSum)) return;
    if (linked)
        engine::Files::Rename(currentSum, previousSum);
    else
        engine::Files::Remove(currentSum);
}

bool SaveGenerations::Write(std::string_view bytes, bool fsync, std::string* error, std::string* warning) {
    Rotate();
    if (!engine::Files::WriteAtomic(current_, bytes, fsync, error)) return false;
    std::string why = "cannot tell the new file's id";
    auto id = engine::Files::FileId(current_);
    if ((!id || !engine::Files::WriteAtomic(SumPathFor(current_), ChecksumText(bytes, *id), fsync, &why)) &&
        warning)
        *warning = "the save is written but its checksum is not: " + why;
    return true;
}

bool SaveGenerations::MakeDurable(std::string* error) {
    if (!engine::Files::Fsync(current_, error)) return false;
    for (const std::string& file : {SumPathFor(current_), PreviousPath(), SumPathFor(PreviousPath())})
        if (engine::Files::IsFile(file) && !engine::Files::Fsync(file, error)) return false;
    return engine::Files::FsyncDir(engine::Files::ParentOf(current_), error);
}
