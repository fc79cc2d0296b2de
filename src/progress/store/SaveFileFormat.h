// The byte layout of "data.dat": the save's JSON text stored as one string object of the .NET
// remoting binary format (MS-NRBF), as earlier versions of the game wrote it:
//
//   SerializationHeaderRecord  type 0, RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0
//   BinaryObjectString         type 6, ObjectId 1, UTF-8 text after a 7-bit-encoded length
//   MessageEnd                 type 11
//
// Integers are 32-bit little-endian. Older saves were written over the previous file without
// truncating it, so the reader stops at MessageEnd and ignores whatever follows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SaveFileFormat {
  public:
    static constexpr uint8_t kHeaderRecord = 0;
    static constexpr uint8_t kStringRecord = 6;
    static constexpr uint8_t kMessageEnd = 11;
    static constexpr int32_t kRootId = 1;
    static constexpr int32_t kHeaderId = -1;
    static constexpr int32_t kMajorVersion = 1;
    static constexpr int32_t kMinorVersion = 0;
    static constexpr int32_t kObjectId = 1;
    // A 32-bit length needs at most five 7-bit groups.
    static constexpr int kMaxLengthPrefixBytes = 5;

    // The file bytes holding `text` (expected to be UTF-8; written as given).
    static std::string Encode(std::string_view text);
    // The text, or nullopt with a one-line reason in `error` (wrong record type, truncated header,
    // length or text, a length prefix longer than five bytes or beyond the int32 range, text that is
    // not UTF-8, no MessageEnd).
    static std::optional<std::string> Decode(std::string_view bytes, std::string* error = nullptr);

    static bool IsValidUtf8(std::string_view text);
};
