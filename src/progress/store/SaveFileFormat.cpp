/*
 * Wraps a text in a small binary envelope and unwraps it again: a header record, one string record
 * with a length prefix, and an end marker. Encode appends these parts in order, and Decode walks
 * the same order with a bounds-checked reader, stopping at the first mismatch with a message. Both
 * sides must change together, since Decode checks the version, record types and object id that
 * Encode writes. The text has to be valid UTF-8 to survive the round trip, because Decode tests it
 * and Encode does not.
 */
#include "progress/store/SaveFileFormat.h"

#include <cstddef>

namespace {

// Least significant byte first on every platform: 1 becomes 01 00 00 00. Going through uint32_t
// keeps the bit pattern of negative values, so -1 becomes four FF bytes.
void PutInt32(std::string& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own; the viewed buffer must outlive it. Byte and Int32 leave the
// position and the output untouched when too few bytes remain.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Offset() const { return pos_; }
    std::size_t Left() const { return bytes_.size() - pos_; }
    bool Byte(uint8_t& out) {
        if (Left() < 1) return false;
        out = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool Int32(int32_t& out) {
        if (Left() < 4) return false;
        uint32_t u = 0;
        // The inner cast to uint8_t matters where char is signed: byte 0x80 would otherwise widen
        // to 0xFFFFFF80 and set all the higher bits.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        out = static_cast<int32_t>(u);
        return true;
    }
    // Requires n <= Left(). A larger n would push pos_ past the end and make the unsigned Left()
    // wrap to a huge number.
    std::string_view Take(std::size_t n) {
        std::string_view s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string SaveFileFormat::Encode(std::string_view text) {
    std::string out;
    // The envelope adds at most 28 bytes: 17 for the header, 5 for the record type and object id,
    // up to 5 for the length and 1 for the end. So 32 spare bytes avoid a reallocation.
    out.reserve(text.size() + 32);
    out.push_back(static_cast<char>(kHeaderRecord));
    PutInt32(out, kRootId);
    PutInt32(out, kHeaderId);
    PutInt32(out, kMajorVersion);
    PutInt32(out, kMinorVersion);
    out.push_back(static_cast<char>(kStringRecord));
    PutInt32(out, kObjectId);
    auto length = static_cast<uint32_t>(text.size());
    // Seven bits per byte, with the high bit saying that more follow: 300 is written as AC 02. The
    // do loop makes an empty text still write one 0 byte, which Decode needs as its length.
    do {
        uint8_t group = length & 0x7F;
        length >>= 7;
        if (length) group |= 0x80;
        out.push_back(static_cast<char>(group));
    } while (length);
    out.append(text);
    out.push_back(static_cast<char>(kMessageEnd));
    return out;
}

std::optional<std::string> SaveFileFormat::Decode(std::string_view bytes, std::string* error) {
    Reader r(bytes);
    auto at = [](std::size_t offset) { return " at byte " + std::to_string(offset); };
    // Returns the empty result itself, so each check can report and leave in one statement.
    auto fail = [error](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };

    uint8_t type = 0;
    if (!r.Byte(type)) return fail("empty file: no serialization header");
    if (type != kHeaderRecord) {
        return fail("expected the serialization header (record type 0), found record type " +
                    std::to_string(type));
    }
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    // The short-circuit keeps the reads in file order and stops at the first one that runs out of
    // bytes.
    if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor)) {
        return fail("truncated serialization header (" + std::to_string(bytes.size()) + " bytes, 17 needed)");
    }
    if (major != kMajorVersion || minor != kMinorVersion) {
        return fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    std::size_t recordStart = r.Offset();
    if (!r.Byte(type)) return fail("truncated file: no string record after the header");
    if (type != kStringRecord) {
        return fail("expected a string record (record type 6), found record type " + std::to_string(type) +
                    at(recordStart));
    }
    int32_t objectId = 0;
    if (!r.Int32(objectId)) return fail("truncated string record: no object id");
    // The id is compared with the root id read from this header, not with a constant.
    if (objectId != rootId) {
        return fail("the string record (object " + std::to_string(objectId) + ") is not the root object " +
                    std::to_string(rootId));
    }

    // 7-bit groups, least significant first; the fifth may hold only the top 4 bits of an int32.
    std::size_t prefixStart = r.Offset();
    // Five groups can carry 35 bits, so a 32-bit type would lose the excess before the range check
    // below could see it.
    uint64_t length = 0;
    for (int i = 0;; ++i) {
        if (i == kMaxLengthPrefixBytes) {
            return fail("string length prefix longer than 5 bytes" + at(prefixStart));
        }
        uint8_t group = 0;
        if (!r.Byte(group)) return fail("truncated string length prefix" + at(prefixStart));
        length |= static_cast<uint64_t>(group & 0x7F) << (7 * i);
        if (!(group & 0x80)) break;
    }
    if (length > 0x7FFFFFFFu) {
        return fail("string length " + std::to_string(length) + " is beyond the int32 range" +
                    at(prefixStart));
    }
    // Must come before Take, which does not check. It also makes the cast to size_t lossless.
    if (length > r.Left()) {
        return fail("truncated string: " + std::to_string(length) + " bytes announced, " +
                    std::to_string(r.Left()) + " present");
    }
    std::size_t textStart = r.Offset();
    std::string_view text = r.Take(static_cast<std::size_t>(length));
    if (!IsValidUtf8(text)) {
        return fail("the string is not valid UTF-8 (text starts at byte " + std::to_string(textStart) + ")");
    }

    std::size_t endStart = r.Offset();
    if (!r.Byte(type)) return fail("truncated file: no message end record");
    if (type != kMessageEnd) {
        return fail("expected the message end (record type 11), found record type " + std::to_string(type) +
                    at(endStart));
    }
    // Copies the text, since the view points into the caller's bytes.
    return std::string(text);
}

// Decodes each sequence to its code point and checks it. An empty text is valid. For C3 A9 the
// lead gives 3, and (3 << 6) | 0x29 is 0xE9, which is at least the two-byte minimum 0x80. C0 80
// would give 0, below that minimum, and is refused.
bool SaveFileFormat::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if ((c & 0xE0) == 0xC0)
            extra = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, cp = c & 0x07, min = 0x10000;
        else
            return false;  // a continuation byte or 0xF8..0xFF as a lead byte
        // The lead byte counts too: a three-byte sequence with 2 bytes left fails as 2 <= 2, so
        // the loop below never reads past the end.
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values beyond U+10FFFF are not UTF-8.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}
