// "data.dat" and what a careful store keeps beside it, the save file's own bytes untouched:
//
//   data.dat            the current save
//   data.dat.sum        its checksum: "crc32 <8 hex digits> <length in bytes> <file id>\n"
//   data.dat.prev       the save before it (the second generation)
//   data.dat.prev.sum   the checksum of that one
//
// A save first turns the current pair into the previous one, then writes the new file and last its
// checksum. At every point a crash can stop that, data.dat is the last completed save or the new
// one (each file is replaced by a rename), and a checksum that is there matches its file. A file
// without a checksum (one written before checksums existed, or caught between the steps) is taken
// as it is, and so is a file put in place by someone else: the checksum names the file it was made
// for by its id on the file system (a rename keeps it, a new file gets another), so it speaks only
// for bytes that changed where they lay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SaveGenerations {
  public:
    static constexpr const char* PreviousSuffix = ".prev";
    static constexpr const char* SumSuffix = ".sum";

    explicit SaveGenerations(std::string currentPath = {});

    const std::string& CurrentPath() const { return current_; }
    std::string PreviousPath() const { return current_ + PreviousSuffix; }
    static std::string SumPathFor(const std::string& file) { return file + SumSuffix; }

    // Writes `bytes` as the new current save; the one it replaces becomes the previous generation.
    // False with the reason when the new file could not be written (the current one then stays as
    // it was). A checksum that could not be written is reported in `warning` only: the save is in
    // place and loads without one.
    bool Write(std::string_view bytes, bool fsync, std::string* error, std::string* warning = nullptr);

    // One generation's bytes, checked against its checksum file when there is one. nullopt with the
    // reason when the file cannot be read or does not match.
    static std::optional<std::string> Read(const std::string& file, std::string* error);

    // Syncs the files of both generations and their folder.
    bool MakeDurable(std::string* error);

    // The checksum file's text for `bytes` in the file with this id.
    static std::string ChecksumText(std::string_view bytes, const std::string& fileId);
    static uint32_t Crc32(std::string_view bytes);

  private:
    // The current pair becomes the previous one (see the header comment for the order).
    void Rotate();

    std::string current_;
};
