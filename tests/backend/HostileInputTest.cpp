// Answers from the network are outside input: truncated and random MessagePack and JSON, fed to every
// decoder, must give an empty or partial value and never crash (the ASan/UBSan build runs this too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backend/wire/ConfigResponse.h"
#include "backend/wire/ErrorMessage.h"
#include "backend/wire/EventItem.h"
#include "backend/wire/LoginInfo.h"
#include "backend/wire/LoginResponse.h"
#include "backend/wire/PliqSerializer.h"
#include "engine/io/Log.h"

using namespace backend;
using namespace backend::wire;

namespace {

template <class T>
std::string Packed(const T& v) {
    msgpack::sbuffer b;
    msgpack::pack(b, v);
    // The size is passed along because packed data may contain zero bytes.
    return std::string(b.data(), b.size());
}

// Runs every decoder the client has on `bytes`.
void DecodeWithEverything(const Bytes& bytes) {
    // Static, so the thousands of calls share one resolver of each kind.
    static const ResponseResolver msgpackResolver(std::make_unique<PliqResponseResolver>());
    static const ResponseResolver jsonResolver(std::make_unique<JsonResonseResolver>());
    // These calls stand outside any try block on purpose of the check: Deserialize has to swallow
    // bad input and return an empty value, and an exception leaving it fails the test.
    for (const ResponseResolver* r : {&msgpackResolver, &jsonResolver}) {
        (void)PliqSerializer::Deserialize<std::string>(bytes, *r);
        (void)PliqSerializer::Deserialize<LoginResponse>(bytes, *r);
        (void)PliqSerializer::Deserialize<ErrorMessage>(bytes, *r);
        (void)PliqSerializer::Deserialize<ConfigResponse>(bytes, *r);
        (void)PliqSerializer::Deserialize<std::vector<MailBoxItem>>(bytes, *r);
    }
    std::string text(bytes.begin(), bytes.end());
    const char* data = text.data();
    // The lower-level decoders may throw, so an exception derived from std::exception is an
    // accepted result here. Any other type would still fail the test.
    try {
        (void)FromGeneralJson<ConfigResponse>(text);
    } catch (const std::exception&) {
    }
    // The plus sign turns each lambda into a plain function pointer. Without it the four would
    // have different types and could not share one list.
    for (auto decode : {+[](const char*d, std::size_t n) { (void)FromMsgPack<LoginInfo>(d, n); },
                        +[](const char*d, std::size_t n) { (void)FromMsgPack<std::vector<EventItem>>(d, n); },
                        +[](const char*d, std::size_t n) { (void)FromMsgPack<MailBoxItem>(d, n); },
                        +[](const char*d, std::size_t n) { (void)FromMsgPack<LoginResponse>(d, n); }}) {
        try {
            decode(data, text.size());
        } catch (const std::exception&) {
        }
    }
}

// Valid inputs to damage: four in MessagePack, then four in JSON. Each goes through every decoder,
// so the wrong format for a decoder is covered too.
std::vector<std::string> Seeds() {
    LoginResponse login;
    login.accessToken = "token";
    login.utcTime = 638400000000000000;
    std::vector<EventItem> events{EventItem("a", {Parameter("n", 1), Parameter("m", 2.5)})};
    MailBoxItem mail;
    mail.id = "m";
    return {
        Packed(login),
        Packed(events),
        Packed(mail),
        Packed(LoginInfo("app", "dev", "1", 1, "pkg")),
        R"({"environment":1,"data":"d","enableLogError":true,"eventTypes":{"a":0},"domains":{"sso":"https://x"}})",
        R"({"StatusCode":500,"Message":"broken"})",
        R"([{"id":"a","title":"t","type":2,"createdAt":5,"read":true}])",
        R"({"accessToken":"t","utcTime":1,"isNew":true})",
    };
}

}  // namespace

TEST(HostileInput, TruncatedAnswersNeverCrashADecoder) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    // Both ends are included: n = 0 gives empty input and n = seed.size() the undamaged answer.
    for (const std::string& seed : Seeds())
        for (std::size_t n = 0; n <= seed.size(); ++n)
            DecodeWithEverything(Bytes(seed.begin(), seed.begin() + n));
    engine::Log::Clear();
}

TEST(HostileInput, RandomAndMutatedAnswersNeverCrashADecoder) {
    // A fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 rng(20261226);
    std::vector<std::string> seeds = Seeds();
    // Every third round is noise, so 1000 rounds are noise and 2000 are changed answers.
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        if (round % 3 == 0) {
            // Pure noise, weighted toward MessagePack's container and length markers.
            std::size_t n = rng() % 64;
            static const unsigned char markers[] = {0xdc, 0xdd, 0xde, 0xdf, 0xc4, 0xc5, 0xc6,
                                                    0xd9, 0xda, 0xdb, 0x9f, 0x8f, 0xc1, 0xd4,
                                                    0xc7, 0xcb, 0xcf, 0xd3, 0xff, 0x00};
            // About one byte in four is taken from the markers and the rest are random, so lengths
            // and containers often start in the middle of noise.
            for (std::size_t i = 0; i < n; ++i)
                bytes += static_cast<char>(rng() % 4 == 0 ? markers[rng() % sizeof markers] : rng() % 256);
        } else {
            // A real answer with a few bytes changed: deep, plausible and wrong.
            bytes = seeds[rng() % seeds.size()];
            // One to four writes. Two may hit the same place, or write the value already there.
            int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips && !bytes.empty(); ++f)
                bytes[rng() % bytes.size()] = static_cast<char>(rng() % 256);
        }
        DecodeWithEverything(Bytes(bytes.begin(), bytes.end()));
    }
    // Containers that claim far more elements than there are bytes, and nesting without end.
    DecodeWithEverything(Bytes{0xdd, 0xff, 0xff, 0xff, 0xff});
    // 0xdf opens a map with a 32-bit count, here 0x7fffffff or 2147483647 entries, followed by a
    // single byte. The array before it claims 4294967295 elements and has none.
    DecodeWithEverything(Bytes{0xdf, 0x7f, 0xff, 0xff, 0xff, 0x01});
    // 0x91 is an array of one element, so this is 100000 levels of nesting. The next line does the
    // same with JSON brackets. A decoder that recurses without a depth limit could run out of
    // stack here.
    DecodeWithEverything(Bytes(100000, 0x91));
    DecodeWithEverything(Bytes(100000, '['));
    engine::Log::Clear();
}

TEST(HostileInput, AHugeArrayClaimIsRefusedWithoutAllocatingIt) {
    // Cleared so that the count below sees only the line from this one call.
    engine::Log::Clear();
    ResponseResolver resolver(std::make_unique<PliqResponseResolver>());
    // Five bytes that claim 4294967295 elements. The result must be empty, and no exception may
    // reach the caller.
    EXPECT_FALSE(PliqSerializer::Deserialize<LoginResponse>(Bytes{0xdd, 0xff, 0xff, 0xff, 0xff}, resolver));
    // The refusal is logged once, with the name of the type that was asked for.
    EXPECT_EQ(engine::Log::Count("Failed to PliqSerializer Deserialize backend::wire::LoginResponse"), 1);
}
