/*
 * Fixes the binary envelope around the save text byte for byte. A file is a fixed header, a string
 * record with its object id, a length prefix, the UTF-8 text and an end byte. Encode must produce
 * exactly these bytes, and Decode must read them back, tolerate a few harmless variations and
 * refuse anything else with a reason. The constants below are spelled out by hand instead of taken
 * from the encoder, so a mistake shared by both directions still shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/StoreFixture.h"
#include "progress/store/SaveFileFormat.h"

using progress_test::Bytes;

namespace {

// Seventeen bytes long, which is why the rejection rows splice at offset 17 for the string record
// and at 18 for what follows its type byte.
const std::string kHeader = Bytes(
    {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
// The record type, 6, then a four-byte object id that must be the root's.
const std::string kStringStart = Bytes({0x06, 0x01, 0x00, 0x00, 0x00});
const std::string kEnd = Bytes({0x0B});

}  // namespace

// The length is written seven bits at a time, lowest group first, with the high bit set while more
// bytes follow. For 300 = 2 * 128 + 44 that gives 44 with the high bit, 0xAC, then 0x02. The rows
// sit on both sides of the points where a further byte is needed.
TEST(SaveFileFormat, Encode_LengthPrefixUsesSevenBitGroups) {
    struct Row {
        std::size_t length;
        std::string prefix;
    };
    const Row rows[] = {
        {0, Bytes({0x00})},
        {1, Bytes({0x01})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x80, 0x01})},
        {300, Bytes({0xAC, 0x02})},
        {16383, Bytes({0xFF, 0x7F})},
        {16384, Bytes({0x80, 0x80, 0x01})},
        {2097152, Bytes({0x80, 0x80, 0x80, 0x01})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const std::string text(row.length, 'a');
        const std::string encoded = SaveFileFormat::Encode(text);
        EXPECT_EQ(encoded, kHeader + kStringStart + row.prefix + text + kEnd);
        std::string error;
        EXPECT_EQ(SaveFileFormat::Decode(encoded, &error), text) << error;
    }
}

// The end byte finishes the message, so leftovers after it are ignored. A length padded with empty
// groups still counts: 0x85 followed by three 0x80 and 0x00 is 5.
TEST(SaveFileFormat, Decode_AcceptsWhatTheFormatAllows) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // The prefix counts bytes, not characters: this text has 17 characters in 21 bytes. It must
    // stay below 128 bytes, since the row writes its length as a single byte.
    const std::string utf8 = "{\"name\":\"Caf\xC3\xA9 \xF0\x9F\x98\x80\"}";
    const Row rows[] = {
        {"old bytes after the message end",
         kHeader + kStringStart + Bytes({0x02}) + "{}" + kEnd + "garbage\x06\x07", "{}"},
        {"non-minimal five-byte length",
         kHeader + kStringStart + Bytes({0x85, 0x80, 0x80, 0x80, 0x00}) + "hello" + kEnd, "hello"},
        {"multi-byte UTF-8", kHeader + kStringStart + Bytes({static_cast<int>(utf8.size())}) + utf8 + kEnd,
         utf8},
        {"empty text", kHeader + kStringStart + Bytes({0x00}) + kEnd, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        // Empty text is a valid result and differs from the missing value that reports a failure.
        EXPECT_EQ(SaveFileFormat::Decode(row.bytes, &error), row.text) << error;
    }
}

// Each row damages one part of a good file, roughly in the order in which the parts are read, and
// looks for a fragment of the reason, so failing for a different cause doesn't pass.
TEST(SaveFileFormat, Decode_RejectsMalformedInputWithAReason) {
    const std::string good = kHeader + kStringStart + Bytes({0x02}) + "{}" + kEnd;
    struct Row {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Two limits guard the length: at most five bytes, and a value within int32. The prefix 0xFF
    // four times and 0x0F meets the first but means 4294967295. In the cut text, the prefix
    // promises 10 bytes and only 5 follow.
    const Row rows[] = {
        {"empty", "", "empty file"},
        {"wrong first record", Bytes({0x06}) + good.substr(1), "record type 6"},
        {"header cut short", kHeader.substr(0, 9), "truncated serialization header"},
        {"other format version",
         Bytes({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0}) + good.substr(17),
         "version 2.0"},
        {"nothing after the header", kHeader, "no string record"},
        {"another record instead of the string", kHeader + Bytes({0x07}) + good.substr(18),
         "found record type 7"},
        {"object id cut short", kHeader + Bytes({0x06, 0x01, 0x00}), "no object id"},
        {"string is not the root", kHeader + Bytes({0x06, 0x02, 0, 0, 0, 0x02}) + "{}" + kEnd,
         "not the root"},
        {"length prefix cut short", kHeader + kStringStart + Bytes({0x80}), "truncated string length prefix"},
        {"length prefix of six bytes",
         kHeader + kStringStart + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}) + kEnd, "longer than 5 bytes"},
        {"length beyond int32", kHeader + kStringStart + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + kEnd,
         "beyond the int32 range"},
        {"text cut short", kHeader + kStringStart + Bytes({0x0A}) + "{\"a\":", "truncated string"},
        {"invalid UTF-8", kHeader + kStringStart + Bytes({0x02, 0xC3, 0x28}) + kEnd, "not valid UTF-8"},
        {"no message end", kHeader + kStringStart + Bytes({0x02}) + "{}", "no message end"},
        {"wrong record after the string", kHeader + kStringStart + Bytes({0x02}) + "{}" + Bytes({0x0C}),
         "found record type 12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(SaveFileFormat::Decode(row.bytes, &error), std::nullopt);
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

// Well-formed lead and continuation bytes are not enough. 0xC0 0xAF would decode to a slash that
// fits in one byte, 0xED 0xA0 0x80 to the surrogate U+D800, and 0xF4 0x90 0x80 0x80 to U+110000,
// one past the largest code point; all three must be refused.
TEST(SaveFileFormat, Utf8_StrictValidation) {
    struct Row {
        const char* name;
        std::string text;
        bool valid;
    };
    const Row rows[] = {
        {"ascii", "plain {}", true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation", "\x80", false},
        {"missing continuation", "\xC3", false},
        {"bad continuation", "\xE2\x28\xA1", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"invalid lead", "\xFF", false},
    };
    for (const Row& row : rows) EXPECT_EQ(SaveFileFormat::IsValidUtf8(row.text), row.valid) << row.name;
}
