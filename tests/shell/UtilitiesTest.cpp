/*
 * Covers three independent helpers: time formatting and shuffling, JSON arrays with and without a
 * wrapper object, and an object pool that grows on demand. The shuffle test replaces the random
 * source with scripted draws and has to put the original back. The pool tests need a world,
 * because pooled components live on its objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "shell/Helper.h"
#include "shell/JsonHelper.h"
#include "shell/Pool.h"
#include "support/WorldFixture.h"

namespace {

TEST(Helper, TimeFormats) {
    using engine::TimeSpan;
    // The first format drops the hours, the second drops whole days and starts with a space, and
    // the third counts all minutes. Two hours and five seconds give 00:05, 02:00:05 and 120:05; a
    // full day gives 00:00, 00:00:00 and 1440:00.
    struct Case {
        TimeSpan span;
        const char* mmss;
        const char* hhmmss;
        const char* totalMmss;
    } cases[] = {
        {TimeSpan(2, 0, 5), "00:05", " 02:00:05", "120:05"},
        {TimeSpan(1, 5, 7), "05:07", " 01:05:07", "65:07"},
        {TimeSpan(0, 0, 0), "00:00", " 00:00:00", "00:00"},
        {TimeSpan(0, 9, 59), "09:59", " 00:09:59", "09:59"},
        {TimeSpan(1, 0, 0, 0, 0), "00:00", " 00:00:00", "1440:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::ToMMSS(c.span), c.mmss);
        EXPECT_EQ(Helper::ToHHMMSS(c.span), c.hhmmss);
        EXPECT_EQ(Helper::ConvertTimeToMMSS(c.span), c.totalMmss);
    }
}

TEST(Helper, ShuffleDrawsFromTheRestOfTheList) {
    auto scripted = std::make_shared<engine::ScriptedRandom>();
    engine::Random::SetSource(scripted);
    // i=0 draws from [0,4): 3; i=1 from [1,4): 1; i=2 from [2,4): 3; i=3 from [3,4): 3.
    for (int v : {3, 1, 3, 3}) scripted->PushInt(v);
    std::vector<char> list{'a', 'b', 'c', 'd'};
    // Each step swaps item i with the drawn one: abcd becomes dbca, the draw of 1 at i=1 changes
    // nothing, 3 at i=2 gives dbac, and the last item swaps with itself.
    Helper::Shuffle(list);
    // The source is global, so it is restored before the checks and later tests do not draw from
    // the script.
    engine::Random::ResetSource();
    EXPECT_EQ(std::string(list.begin(), list.end()), "dbac");
    EXPECT_EQ(scripted->IntCalls(), 4);
}

struct Reward {
    std::string id;
    int number = 0;
};
// Must stay in Reward's namespace, since the JSON library finds it by argument-dependent lookup.
void to_json(nlohmann::json& j, const Reward& r) {
    j = {{"id", r.id}, {"number", r.number}};
}
void from_json(const nlohmann::json& j, Reward& r) {
    // A missing key gives the default instead of throwing.
    r.id = j.value("id", "");
    r.number = j.value("number", 0);
}

TEST(JsonHelper, WrapsAndStripsBareArrays) {
    std::vector<Reward> rewards{{"c_1", 5}, {"b_2", 1}};
    std::string bare = JsonHelper::ArrayToJsonString(rewards);
    EXPECT_EQ(bare, R"([{"id":"c_1","number":5},{"id":"b_2","number":1}])");
    // Passing false keeps the wrapper object; its opening is the nine characters compared here.
    EXPECT_EQ(JsonHelper::ArrayToJsonString(rewards, false).substr(0, 9), R"({"Items":)");
    auto back = JsonHelper::ArrayFromJson<Reward>(bare);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].id, "b_2");
    EXPECT_FALSE(JsonHelper::ArrayFromJson<Reward>("not json").has_value());
    EXPECT_EQ(JsonHelper::ArrayToJsonString(std::vector<Reward>{}), "[]");
}

class Effect : public engine::Component {};

class PoolTest : public testing_support::WorldTest {};

TEST_F(PoolTest, DynamicPool_GrowsWhenTheNextObjectIsInUse) {
    engine::Object* holder = world->Create("holder");
    int created = 0;
    // The 2 is the growth step seen below. The callback runs for each object made, so the count
    // goes from 3 to 5.
    DynamicPool<Effect> pool(
        [&](engine::Object* parent) { return world->Create("fx", parent)->Add<Effect>(); }, {0, -100, 0},
        holder, 2, 8, [&](Effect*) { ++created; });
    pool.CreateObjects(3);
    EXPECT_EQ(created, 3);
    EXPECT_TRUE(pool.AllObjectDeActive());
    EXPECT_FLOAT_EQ(pool.list[0]->object().localPosition().y, -100.0f);

    Effect* first = pool.GetObject();
    EXPECT_EQ(first, pool.list[0]);
    // GetObject hands the object out inactive; it counts as in use only once the caller activates
    // it.
    first->object().SetActive(true);
    Effect* second = pool.GetObject();
    EXPECT_EQ(second, pool.list[1]);
    second->object().SetActive(true);
    Effect* third = pool.GetObject();
    third->object().SetActive(true);
    // index wrapped to 0, whose object is in use: the pool grows by 2 and hands out the first new one.
    Effect* fourth = pool.GetObject();
    EXPECT_EQ(pool.list.size(), 5u);
    EXPECT_EQ(fourth, pool.list[3]);
    EXPECT_EQ(created, 5);
    // The fourth object was never activated, so both new ones are inactive beside the three in
    // use.
    EXPECT_EQ(pool.GetActiveObjects().size(), 3u);
    EXPECT_EQ(pool.GetInactiveObjects().size(), 2u);
    EXPECT_FALSE(pool.AllObjectDeActive());
    first->object().SetActive(false);
    pool.RemoveObject(first);
    EXPECT_EQ(pool.GetAllObjects().size(), 4u);
}

}  // namespace
