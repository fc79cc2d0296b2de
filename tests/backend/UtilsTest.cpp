// The backend's formatting and random-text helpers.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "backend/services/ServiceText.h"
#include "backend/services/Utils.h"

using namespace backend;

// Checks the Utils and ServiceText helpers with fixed inputs and exact outputs: time formatting,
// seconds counted from 2000, random text, SHA-256, and URL and integer parsing. The functions are
// called directly without a fixture, so the tests share no state and can run in any order.
TEST(Utils, FormatsTimes) {
    struct Case {
        double value;
        // True means seconds: 3725 is 1 h, 2 min and 5 s. False goes to FormatTime, which takes
        // minutes: 125 gives 2:05:00, and 45 gives 45:00 because a zero hour is left out.
        // Fractions are cut, so 59.9 shows 59.
        bool seconds;
        const char* text;
    } cases[] = {
        {3725, true, "1:02:05"}, {65, true, "01:05"},  {3600, true, "1:00:00"},
        {59.9, true, "00:59"},   {0, true, "00:00"},   {125, false, "2:05:00"},
        {60, false, "1:00:00"},  {45, false, "45:00"}, {-3725, true, "-1:02:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.seconds ? Utils::FormatTimeSecond(c.value) : Utils::FormatTime(c.value), c.text);
    }
    EXPECT_EQ(Utils::GetHours(7199), 1);
    EXPECT_EQ(Utils::GetMinutes(7199), 59);
    EXPECT_EQ(Utils::GetSeconds(7199), 59);
}

TEST(Utils, CountsSecondsFromTheYear2000) {
    EXPECT_DOUBLE_EQ(Utils::ConvertToUnixTime(engine::DateTime(2000, 1, 1)), 0.0);
    // One day and one second after the start: 86400 + 1. Zero is the start of 2000, not of 1970,
    // and earlier dates are negative.
    EXPECT_DOUBLE_EQ(Utils::ConvertToUnixTime(engine::DateTime(2000, 1, 2, 0, 0, 1)), 86401.0);
    EXPECT_EQ(Utils::ConvertFromUnixTime(86401.0), engine::DateTime(2000, 1, 2, 0, 0, 1));
    EXPECT_EQ(Utils::ConvertFromUnixTime(-86400.0), engine::DateTime(1999, 12, 31));
}

TEST(Utils, RandomTextUsesItsAlphabetAndNeverW) {
    // 10 digits, 25 capitals, 26 small letters and 3 signs make 64 characters, so a repeat among
    // 200 texts of length 32 is practically impossible.
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = Utils::GenerateRandomString(32);
        ASSERT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find('W'), std::string::npos);
        EXPECT_EQ(text.find_first_not_of(alphabet), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(Utils::GenerateRandomString(1).size(), 1u);
    for (int bad : {0, -3}) {
        try {
            Utils::GenerateRandomString(bad);
            ADD_FAILURE() << "no failure for " << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
        }
    }
}

TEST(Utils, Sha256OfTheUtf8Bytes) {
    EXPECT_EQ(Utils::GenerateSHA256NonceFromRawNonce(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Utils::GenerateSHA256NonceFromRawNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ServiceText, EscapesAndReadsUrlParts) {
    using namespace backend::services;
    EXPECT_EQ(EscapeUrlPart("a b&c/d?e#f%g~h.i-j_k"), "a%20b%26c%2Fd%3Fe%23f%25g~h.i-j_k");
    EXPECT_EQ(EscapeKeepingEscapes("inviteCode%3DAB12 &x"), "inviteCode%3DAB12%20%26x");
    // This percent sign has no two hex digits after it, so it is escaped itself, while the
    // complete %3D above is kept.
    EXPECT_EQ(EscapeKeepingEscapes("100%"), "100%25");
    // A plus reads as a space; the broken escapes %zz and %4 are copied unchanged.
    EXPECT_EQ(UrlDecode("a%20b+c%zz%4"), "a b c%zz%4");
    // The fragment is cut off before the value is decoded.
    EXPECT_EQ(QueryParameter("https://x.invalid/p?a=1&referrer=inviteCode%3DAB#frag", "referrer"),
              "inviteCode=AB");
    EXPECT_EQ(QueryParameter("https://x.invalid/p?a=1", "referrer"), std::nullopt);
    EXPECT_EQ(QueryOf("hexstack://open?x=1&y=2#top"), "x=1&y=2");
    EXPECT_EQ(QueryOf("hexstack://open"), "");
    EXPECT_EQ(ParseInteger(" 12\n", true), 12);
    EXPECT_EQ(ParseInteger(" 12", false), std::nullopt);
    EXPECT_EQ(ParseInteger("+-5"), std::nullopt);
    // The value is beyond the 32-bit limit of 2147483647 and gives no result instead of a clipped
    // one.
    EXPECT_EQ(ParseInt("99999999999"), std::nullopt);
}
