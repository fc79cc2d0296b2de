// The backend's wire records: their MessagePack arrays and JSON objects, byte for byte where the
// server depends on it, and what happens to answers that are short, long or broken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/core/Constants.h"
#include "backend/wire/AppInfo.h"
#include "backend/wire/ConfigResponse.h"
#include "backend/wire/ErrorMessage.h"
#include "backend/wire/EventItem.h"
#include "backend/wire/LoginInfo.h"
#include "backend/wire/LoginResponse.h"
#include "backend/wire/PliqRequestResolver.h"
#include "backend/wire/PliqSerializer.h"
#include "engine/io/Log.h"

using namespace backend;
using namespace backend::wire;

namespace {

// Checks how the wire records become MessagePack arrays and JSON text, and how answers are read
// back. Requests pass through a request resolver, which sets the body and the content type
// together; answers pass through PliqSerializer::Deserialize with a ResponseResolver. MessagePack
// records go by position, so the order of elements is part of the contract, while JSON members are
// found by name. Decoding failures are seen through the shared engine::Log, which is cleared
// before its lines are counted.
template <class T>
Bytes Pack(const T& value) {
    msgpack::sbuffer b;
    msgpack::pack(b, value);
    return Bytes(reinterpret_cast<const std::uint8_t*>(b.data()),
                 reinterpret_cast<const std::uint8_t*>(b.data()) + b.size());
}

// Copies the characters without a closing zero. A literal passed in ends at its first zero byte,
// so bytes with zeros inside need a Bytes list instead.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The handle owns the memory that the unpacked arrays lie in, so a caller has to keep it alive for
// as long as it reads through get().
msgpack::object_handle Unpack(const Bytes& b) {
    return msgpack::unpack(reinterpret_cast<const char*>(b.data()), b.size());
}

// The text fields all differ, so two swapped positions show up in the element checks. sdkVersion
// is not set here and comes from the record itself.
LoginInfo SampleLoginInfo() {
    LoginInfo info("app-1", "dev-7", "0.1.0", 1, "com.hexstack.game");
    info.deviceName = "desk";
    info.deviceModel = "model X";
    info.deviceType = "Desktop";
    info.operatingSystemFamily = "Linux";
    info.processorType = "cpu";
    info.processorCount = 8;
    info.systemMemorySize = 16384;
    return info;
}

// Despite its name this resolver also serves the JSON tests below: LoginResponse is read as
// MessagePack through it, but ErrorMessage and the mail list as JSON. The target type takes part
// in choosing the format.
ResponseResolver MsgPackResolver() {
    return ResponseResolver(std::make_unique<PliqResponseResolver>());
}

}  // namespace

TEST(LoginInfo, MessagePackIsThe13ElementArrayInKeyOrder) {
    // Only the body is built from this request; nothing is sent to the address.
    RequestInfo request("http://127.0.0.1:1/api/auth/sdk/login", "POST");
    PliqRequestResolver().Resolve(request, SampleLoginInfo());
    EXPECT_EQ(request.contentType, "application/x-msgpack");
    auto handle = Unpack(request.bodyRaw);
    const msgpack::object& o = handle.get();
    ASSERT_EQ(o.type, msgpack::type::ARRAY);
    ASSERT_EQ(o.via.array.size, 13u);
    const msgpack::object* e = o.via.array.ptr;
    EXPECT_EQ(e[0].as<std::string>(), "app-1");
    EXPECT_EQ(e[1].as<std::string>(), "dev-7");
    EXPECT_EQ(e[2].as<std::string>(), "0.1.0");
    EXPECT_EQ(e[3].type, msgpack::type::POSITIVE_INTEGER);
    EXPECT_EQ(e[3].as<int>(), 1);
    EXPECT_EQ(e[4].as<std::string>(), "com.hexstack.game");
    // The sample never sets index 5, so this is the record's own sdkVersion.
    EXPECT_EQ(e[5].as<std::string>(), "1.2.1.1");
    EXPECT_EQ(e[6].as<std::string>(), "desk");
    EXPECT_EQ(e[7].as<std::string>(), "model X");
    EXPECT_EQ(e[8].as<std::string>(), "Desktop");
    EXPECT_EQ(e[9].as<std::string>(), "Linux");
    EXPECT_EQ(e[10].as<std::string>(), "cpu");
    EXPECT_EQ(e[11].as<int>(), 8);
    EXPECT_EQ(e[12].as<int>(), 16384);
    // The shortest integer forms: 1 is a one-byte positive fixint.
    EXPECT_EQ(request.bodyRaw[0], 0x9d);  // fixarray of 13
}

TEST(LoginInfo, JsonModeIsAnObjectWithTheFieldNames) {
    RequestInfo request("http://127.0.0.1:1/api/auth/login", "POST");
    JsonRequestResolver().Resolve(request, SampleLoginInfo());
    EXPECT_EQ(request.contentType, "application/json");
    // Compared as text, so the member order is fixed as well. It matches the array positions, with
    // sdkVersion between pkName and deviceName.
    EXPECT_EQ(
        request.GetDataString(),
        R"({"appId":"app-1","deviceId":"dev-7","version":"0.1.0","os":1,"pkName":"com.hexstack.game",)"
        R"("sdkVersion":"1.2.1.1","deviceName":"desk","deviceModel":"model X","deviceType":"Desktop",)"
        R"("operatingSystemFamily":"Linux","processorType":"cpu","processorCount":8,"systemMemorySize":16384})");
}

TEST(LoginInfo, ValidityAndTrimming) {
    EXPECT_TRUE(LoginInfo("  app  ", "d", "v", 1, "p").IsValid());
    EXPECT_EQ(LoginInfo("  app \t", "d", "v", 1, "p").appId, "app");
    // Trimming comes before the check: three spaces become an empty appId, which is not valid.
    EXPECT_FALSE(LoginInfo("   ", "d", "v", 1, "p").IsValid());
    EXPECT_FALSE(LoginInfo("a", "", "v", 1, "p").IsValid());
    EXPECT_FALSE(LoginInfo("a", "d", "", 1, "p").IsValid());
    EXPECT_EQ(LoginInfo().sdkVersion, "1.2.1.1");
}

// Every record that travels as MessagePack comes back as it went.
TEST(WireRecords, MessagePackRoundTrips) {
    {
        LoginInfo in = SampleLoginInfo();
        // The pointer comes from one packed temporary and the size from a second, equal one. Both
        // live until the end of the full statement, so the pointer holds during the call; moving
        // data() into a variable of its own would leave it dangling.
        auto out = FromMsgPack<LoginInfo>(reinterpret_cast<const char*>(Pack(in).data()), Pack(in).size());
        // Comparing the plain JSON of both records checks every field that writer puts out in one
        // step.
        EXPECT_EQ(ToPlainJson(out), ToPlainJson(in));
    }
    {
        LoginResponse in;
        in.accessToken = "tok";
        // Too large for 32 bits, so a narrower integer anywhere on the way would show.
        in.utcTime = 638400000000000000;
        in.userId = "u1";
        in.logBatchSize = 25;
        in.delayTimeSendScore = 30;
        in.delaySendTimePlay = 60;
        in.isTest = true;
        in.isNew = true;
        in.allowTracking = true;
        Bytes b = Pack(in);
        auto out = MessagePackFormatter<LoginResponse>().Deserialize(b);
        ASSERT_TRUE(out);
        EXPECT_EQ(ToPlainJson(*out), ToPlainJson(in));
    }
    {
        std::vector<EventItem> in{
            EventItem("level_start", {Parameter("level", 3), Parameter("mode", "main")}), EventItem("empty")};
        Bytes b = Pack(in);
        auto out = FromMsgPack<std::vector<EventItem>>(reinterpret_cast<const char*>(b.data()), b.size());
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].eventName(), "level_start");
        ASSERT_EQ(out[0].parameters.size(), 2u);
        EXPECT_EQ(out[0].parameters[1].value, "main");
        EXPECT_TRUE(out[1].parameters.empty());
    }
    {
        MailBoxItem in;
        in.id = "m1";
        in.title = "t";
        in.body = "b";
        in.type = 2;
        in.reward = "c_1:5";
        // rewardType has no place among the seven packed elements, so it is dropped on the way and
        // reads back empty.
        in.rewardType = "not keyed";
        in.link = "l";
        in.createdAt = 42;
        Bytes b = Pack(in);
        auto handle = Unpack(b);
        ASSERT_EQ(handle.get().via.array.size, 7u);
        EXPECT_EQ(handle.get().via.array.ptr[5].as<std::string>(), "l");  // link is key 5
        auto out = FromMsgPack<MailBoxItem>(reinterpret_cast<const char*>(b.data()), b.size());
        EXPECT_EQ(out.reward, "c_1:5");
        EXPECT_EQ(out.rewardType, "");
        EXPECT_EQ(out.createdAt, 42);
    }
}

TEST(LoginResponse, MissingTrailingElementsKeepTheClientsValues) {
    int savedBatch = Constants::LogBatchSize;
    // A value unlike the usual setting proves that the record takes the constant's current value
    // when the element is missing, not a fixed number.
    Constants::LogBatchSize = 17;
    msgpack::sbuffer b;
    msgpack::packer<msgpack::sbuffer> p(b);
    // Three elements cover accessToken, utcTime and userId; the six that follow in the record are
    // missing.
    p.pack_array(3);
    p.pack(std::string("tok"));
    p.pack(std::int64_t{5});
    p.pack(std::string("u"));
    Bytes bytes(b.data(), b.data() + b.size());
    auto out = PliqSerializer::Deserialize<LoginResponse>(bytes, MsgPackResolver());
    // The constant is shared by the whole process. It is put back before the first ASSERT, because
    // a failed ASSERT leaves the test at once and would pass 17 on to later tests.
    Constants::LogBatchSize = savedBatch;
    ASSERT_TRUE(out);
    EXPECT_EQ(out->accessToken, "tok");
    EXPECT_EQ(out->utcTime, 5);
    EXPECT_EQ(out->logBatchSize, 17);
    EXPECT_EQ(out->delayTimeSendScore, Constants::DelayTimeSendScore);
    EXPECT_EQ(out->delaySendTimePlay, Constants::DelaySendTimePlay);
    EXPECT_FALSE(out->isTest);
    EXPECT_FALSE(out->isNew);
    EXPECT_FALSE(out->allowTracking);
}

TEST(LoginResponse, ExtraElementsAreSkippedAndNilStringsAreAbsent) {
    msgpack::sbuffer b;
    msgpack::packer<msgpack::sbuffer> p(b);
    // Nine elements are known to the record, so the last two must be passed over.
    p.pack_array(11);
    p.pack_nil();  // token absent
    p.pack(std::int64_t{638400000000000000});
    p.pack(std::string("u"));
    p.pack(25);
    p.pack(0);
    p.pack(0);
    p.pack(true);
    p.pack(false);
    p.pack(true);
    p.pack(std::string("tenth, unknown"));
    // This announces one pair, and the next two calls supply its key and value. The reader has to
    // skip the map as a whole, not just its head.
    p.pack_map(1);  // eleventh, unknown
    p.pack(1);
    p.pack(2);
    Bytes bytes(b.data(), b.data() + b.size());
    engine::Log::Clear();
    auto out = PliqSerializer::Deserialize<LoginResponse>(bytes, MsgPackResolver());
    ASSERT_TRUE(out);
    // A nil in a text position reads as empty text and is no error, unlike a value of another
    // type.
    EXPECT_EQ(out->accessToken, "");
    EXPECT_EQ(out->logBatchSize, 25);
    EXPECT_TRUE(out->isTest);
    EXPECT_TRUE(out->allowTracking);
    EXPECT_EQ(engine::Log::Count("Failed to PliqSerializer"), 0);
}

// Broken answers give the empty value and exactly one error line naming the type.
TEST(PliqSerializer, MalformedBytesGiveTheEmptyValueWithOneErrorLine) {
    struct Case {
        const char* name;
        Bytes bytes;
        // Deserialize takes the type as a template argument, so the cases cannot share one call.
        // Each brings a function that decodes its own type and tells whether the result is empty.
        std::function<bool(const ResponseResolver&)> decodesEmpty;
        const char* typeName;
    };
    std::vector<Case> cases = {
        {"login answer truncated", Bytes{0x93, 0xa3, 't'},
         [](const ResponseResolver& r) {
             // 0x93 opens an array of three and 0xa3 a text of three characters, but the input
             // ends after one.
             return !PliqSerializer::Deserialize<LoginResponse>(Bytes{0x93, 0xa3, 't'}, r);
         },
         "backend::wire::LoginResponse"},
        {"login answer is a map", Text("\x81\x01\x02"),
         [](const ResponseResolver& r) {
             // 0x81 is a map with one pair, 1 to 2. It is well-formed MessagePack, but the record
             // has to be an array.
             return !PliqSerializer::Deserialize<LoginResponse>(Text("\x81\x01\x02"), r);
         },
         "backend::wire::LoginResponse"},
        {"token of the wrong type", Bytes{0x91, 0x05},
         [](const ResponseResolver& r) {
             // An array of one element holding the integer 5 where the token's text belongs. A
             // wrong type fails the whole record, whereas missing trailing elements do not.
             return !PliqSerializer::Deserialize<LoginResponse>(Bytes{0x91, 0x05}, r);
         },
         "backend::wire::LoginResponse"},
        {"error body not JSON", Text("<html>oops"),
         [](const ResponseResolver& r) {
             return !PliqSerializer::Deserialize<ErrorMessage>(Text("<html>oops"), r);
         },
         "backend::wire::ErrorMessage"},
        {"error body of the wrong shape", Text(R"({"StatusCode":"four"})"),
         [](const ResponseResolver& r) {
             // The JSON parses, but text is not converted into the numeric StatusCode, so no
             // message comes back at all.
             return !PliqSerializer::Deserialize<ErrorMessage>(Text(R"({"StatusCode":"four"})"), r);
         },
         "backend::wire::ErrorMessage"},
        {"mail list not JSON", Text("[{"),
         [](const ResponseResolver& r) {
             // A list has no absent state, so a failure looks like an empty mailbox and only the
             // log line tells them apart.
             return PliqSerializer::Deserialize<std::vector<MailBoxItem>>(Text("[{"), r).empty();
         },
         "std::vector<backend::wire::MailBoxItem>"},
    };
    ResponseResolver resolver = MsgPackResolver();
    for (const Case& c : cases) {
        // Clearing in every turn makes the counts below belong to this case alone.
        engine::Log::Clear();
        EXPECT_TRUE(c.decodesEmpty(resolver)) << c.name;
        EXPECT_EQ(engine::Log::Count(
                      "Failed to PliqSerializer Deserialize " + std::string(c.typeName) + " error: $",
                      engine::LogLevel::Error),
                  1)
            << c.name;
        // The shorter text matches such a line whatever type it names, so this also rules out a
        // second line about another type.
        EXPECT_EQ(engine::Log::Count("Failed to PliqSerializer"), 1) << c.name;
    }
}

TEST(PliqSerializer, EmptyBodiesAreEmptyValuesWithoutAnError) {
    ResponseResolver resolver = MsgPackResolver();
    engine::Log::Clear();
    EXPECT_EQ(PliqSerializer::Deserialize<std::string>({}, resolver), "");
    // No bytes means no answer rather than a broken one: the record is absent, just as after a
    // failure, but nothing is logged.
    EXPECT_FALSE(PliqSerializer::Deserialize<LoginResponse>({}, resolver));
    EXPECT_FALSE(PliqSerializer::Deserialize<ErrorMessage>({}, resolver));
    EXPECT_TRUE(PliqSerializer::Deserialize<std::vector<MailBoxItem>>({}, resolver).empty());
    EXPECT_EQ(engine::Log::Count("Failed to PliqSerializer"), 0);
    // Text that is not UTF-8 reads as "" and is not an error.
    EXPECT_EQ(PliqSerializer::Deserialize<std::string>(Bytes{0xff, 0xfe, 'a'}, resolver), "");
    // The counterpart to the bad bytes above: c3 a9 is a complete two-byte UTF-8 character and is
    // returned unchanged.
    EXPECT_EQ(PliqSerializer::Deserialize<std::string>(Text("h\xc3\xa9"), resolver), "h\xc3\xa9");
    EXPECT_EQ(engine::Log::Count("Failed to PliqSerializer"), 0);
}

TEST(ResponseResolver, JsonClientReadsTheLoginAnswerAsJson) {
    ResponseResolver json(std::make_unique<JsonResonseResolver>());
    // The same record type as in the MessagePack tests; only the resolver differs. Members that
    // are left out or unknown do not fail the read.
    auto out = PliqSerializer::Deserialize<LoginResponse>(
        Text(R"({"accessToken":"t","utcTime":7,"isNew":true,"unknown":[1]})"), json);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->accessToken, "t");
    EXPECT_EQ(out->utcTime, 7);
    EXPECT_TRUE(out->isNew);
}

TEST(ErrorMessage, PlainJsonReadIgnoresUnknownMembers) {
    auto out = PliqSerializer::Deserialize<ErrorMessage>(
        Text(R"({"Message":"down","x":{"y":1},"StatusCode":600})"), MsgPackResolver());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->StatusCode, 600);
    EXPECT_EQ(out->Message, "down");
}

TEST(ConfigResponse, GeneralReaderTakesMapsAndThePlainOneDoesNot) {
    std::string text =
        R"({"environment":1,"data":"d","enableLogError":true,"eventTypes":{"a":0,"b":1},"domains":{"sso":"https://x.test"}})";
    auto general = FromGeneralJson<ConfigResponse>(text);
    EXPECT_EQ(general.environment, Environment::Development);
    EXPECT_EQ(general.eventTypes.size(), 2u);
    // The value 1 in the text becomes SendBatch. The sizes are checked first because operator[] on
    // a map adds a missing key.
    EXPECT_EQ(general.eventTypes["b"], EventType::SendBatch);
    EXPECT_EQ(general.domains["sso"], "https://x.test");
    // The same text does not fail in the plain reader: it takes the simple members and leaves both
    // maps empty.
    auto plain = FromPlainJson<ConfigResponse>(text);
    EXPECT_TRUE(plain.enableLogError);
    EXPECT_TRUE(plain.eventTypes.empty());
    EXPECT_TRUE(plain.domains.empty());
    // The round trip of the general form.
    EXPECT_EQ(ToGeneralJson(FromGeneralJson<ConfigResponse>(ToGeneralJson(general))), ToGeneralJson(general));
}

TEST(EventItem, JsonBatchKeepsOneValuePerNameAndMessagePackKeepsBoth) {
    EventItem e("booster_used");
    e.AddParameter(Parameter("n", 1));
    e.AddParameter(Parameter("kind", "hammer"));
    e.AddParameter(Parameter("n", 2));
    // A JSON object holds a name once, so the second n replaces the value 1 with 2 but stays in
    // front of kind. Numbers are written as text.
    EXPECT_EQ(EventsToJson({e}), R"([{"eventName":"booster_used","parameters":{"n":"2","kind":"hammer"}}])");

    RequestInfo request("http://127.0.0.1:1/batch", "POST");
    PliqRequestResolver().Resolve(request, std::vector<EventItem>{e});
    EXPECT_EQ(request.contentType, "application/x-msgpack");
    auto handle = Unpack(request.bodyRaw);
    const auto& events = handle.get().via.array;
    ASSERT_EQ(events.size, 1u);
    // An event is the array [name, parameters] and a parameter the array [name, value], which is
    // why index 1 is taken at both levels. These references point into handle, so it must stay in
    // scope.
    const auto& params = events.ptr[0].via.array.ptr[1].via.array;
    ASSERT_EQ(params.size, 3u);
    EXPECT_EQ(params.ptr[0].via.array.ptr[1].as<std::string>(), "1");
    EXPECT_EQ(params.ptr[2].via.array.ptr[1].as<std::string>(), "2");
}

TEST(Parameter, NumbersBecomeDecimalText) {
    struct Case {
        Parameter p;
        const char* value;
    };
    // The first number is -(2^53 + 1), which a double cannot hold, so integers must not pass
    // through one. 1/3 shows the 15 significant digits kept for fractions and 2.5e20 the exponent
    // form. The cast picks the text constructor, which turns a null pointer into empty text.
    std::vector<Case> cases = {
        {Parameter("a", std::int64_t{-9007199254740993}), "-9007199254740993"},
        {Parameter("b", 0.1), "0.1"},
        {Parameter("c", 1.0 / 3.0), "0.333333333333333"},
        {Parameter("d", 2.5e20), "2.5e+20"},
        {Parameter("e", static_cast<const char*>(nullptr)), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.p.value, c.value) << c.p.name;
    EXPECT_EQ(Parameter("n", "v").ToJson().dump(), R"({"name":"n","value":"v"})");
    EXPECT_EQ((CounterItem{"scene", 3}).ToParamter().value, "3");
}

TEST(AppInfo, GeneralWriterWritesAbsentRecordsAsNull) {
    AppInfo info;
    info.maxInfo = MAXInfo{"key", "13.0", {{"abcd", static_cast<int>(MAXAdFormat::Rewarded)}}};
    info.packageName = "com.hexstack.game";
    // Records that were not set are written as null instead of being left out, an unset text as
    // "", and the ad format as its number, 5 for Rewarded.
    EXPECT_EQ(ToGeneralJson(info),
              R"({"adjustInfo":null,"ironSourceInfo":null,"maxInfo":{"sdkKey":"key","sdkVersion":"13.0",)"
              R"("adUnits":[{"adUnitId":"abcd","adFormat":5}]},"admobInfo":null,"facebookInfo":null,)"
              R"("packageName":"com.hexstack.game","keyhash":""})");
}

TEST(JsonArrays, WrapperReadsBareArraysAndWritesItems) {
    auto items = JsonArrays::ArrayFromJson<MailBoxItem>(R"([{"id":"a","read":true},{"id":"b"}])");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_TRUE((*items)[0].read);
    EXPECT_EQ((*items)[1].id, "b");
    // An object in place of the array gives no value, which differs from an empty list.
    EXPECT_FALSE(JsonArrays::ArrayFromJson<MailBoxItem>("{}"));
    std::vector<Parameter> params{Parameter("a", "b")};
    // Writing does not mirror reading: the array is wrapped in an object under Items.
    EXPECT_EQ(JsonArrays::ArrayToJsonString(params), R"({"Items":[{"name":"a","value":"b"}]})");
    // With true as the second argument the text is indented, which the line break shows.
    EXPECT_NE(JsonArrays::ArrayToJsonString(params, true).find('\n'), std::string::npos);
}
