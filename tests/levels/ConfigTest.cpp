/*
 * Checks how the loaders turn JSON and text into configuration values, colours and the post-game
 * level order. Tables of small inputs pin down the parsing rules and the number of warnings, while
 * other tests point the content path at packaged, fixture or empty folders. The palette test
 * converts each pair of main colours to L*a*b* under four kinds of vision and requires a minimum
 * distance between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/io/Log.h"
#include "levels/LevelTestSupport.h"
#include "puzzle/levels/ColorData.h"
#include "puzzle/levels/ConfigLoader.h"
#include "puzzle/levels/LevelDescription.h"

using namespace level_tests;

namespace {

// The expected values stand in the key order of the first row. A missing key gives 0 silently,
// while a bad value gives 0 and one warning: 2.0 passes as 2, but 2.5 and "7" are refused, which
// makes two warnings in that row. A number too large for an int, a non-object and broken JSON give
// one warning each.
TEST(ConfigLoader, GameConfigReadsItsKeysAndZeroForAnythingElse) {
    const struct {
        const char* text;
        GameConfig expected;
        std::size_t warnings;
    } rows[] = {
        {R"({"GameMaxColor": 4, "MaxColor": 8, "MinColor": 3, "MaxPieces": 7, "MinPieces": 2})",
         {4, 8, 3, 7, 2},
         0},
        {R"({"MaxPieces": 6})", {0, 0, 0, 6, 0}, 0},
        {R"({})", {}, 0},
        {R"({"MinPieces": 2.0, "MaxPieces": 5})", {0, 0, 0, 5, 2}, 0},
        {R"({"MinPieces": 2.5, "MaxPieces": "7", "GameMaxColor": 4})", {4, 0, 0, 0, 0}, 2},
        {R"({"MaxPieces": 99999999999})", {}, 1},
        {R"([1, 2])", {}, 1},
        {"not json", {}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::vector<std::string> warnings;
        EXPECT_EQ(ConfigLoader::ParseGameConfig(row.text, &warnings), row.expected);
        EXPECT_EQ(warnings.size(), row.warnings);
    }
}

TEST(ConfigLoader, ColumnRatioReadsItsKeysAndZeroForAnythingElse) {
    std::vector<std::string> warnings;
    // The key for the second column is absent, so its value is 0 and no warning is added.
    EXPECT_EQ(ConfigLoader::ParseColumnRatio(R"({"progressToApply": 5, "col1": 1, "col3": 2})", &warnings),
              (ColumnRatio{5, 1, 0, 2}));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(ConfigLoader::ParseColumnRatio(R"({"col1": true})", &warnings), ColumnRatio{});
    // The list was still empty before this parse, so the single warning belongs to the boolean,
    // which is not accepted as a number.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(ConfigLoader, LoadsThePackagedFilesAndZerosWhenTheyAreMissing) {
    {
        // The block ends this guard before the one for the empty folder begins, so the two content
        // paths do not overlap.
        ContentPathGuard content(kContent);
        GameConfig c = ConfigLoader::LoadGameConfig();
        EXPECT_GE(c.MinPieces, 1);
        EXPECT_GT(c.MaxPieces, c.MinPieces);
        EXPECT_GE(c.GameMaxColor, 3);
        ColumnRatio r = ConfigLoader::LoadColumnRatio();
        EXPECT_EQ(r, (ColumnRatio{0, 1, 0, 0}));  // single-colour stacks while the board is nearly full
    }
    TempDir empty;
    ContentPathGuard content(empty.str());
    // Clearing first makes the count below cover only the two loads that follow.
    engine::Log::Clear();
    EXPECT_EQ(ConfigLoader::LoadGameConfig(), GameConfig{});
    EXPECT_EQ(ConfigLoader::LoadColumnRatio(), ColumnRatio{});
    EXPECT_EQ(engine::Log::Count("no resource \"Json/GameConfig\"", engine::LogLevel::Warning), 1);
}

TEST(ColorData, HexColoursParseExactly) {
    // Six digits mean opaque, so #0072b2 becomes 0x0072B2FF, and letter case does not matter. A
    // missing #, seven digits, a non-hex letter, a trailing space and an empty text are all
    // refused.
    const struct {
        const char* text;
        bool ok;
        uint32_t rgba;
    } rows[] = {
        {"#0072B2FF", true, 0x0072B2FF}, {"#0072b2", true, 0x0072B2FF},
        {"#00000000", true, 0},          {"0072B2FF", false, 0},
        {"#0072B2F", false, 0},          {"#GG72B2FF", false, 0},
        {"#0072B2FF ", false, 0},        {"", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto c = ParseHexColor(row.text);
        // Fatal on purpose: the lines below dereference the result.
        ASSERT_EQ(c.has_value(), row.ok);
        if (row.ok) {
            EXPECT_EQ(c->ToRGBA8(), row.rgba);
            EXPECT_EQ(ParseHexColor(FormatHexColor(*c))->ToRGBA8(), row.rgba);
        }
    }
}

// sRGB to CIE L*a*b* (D65), optionally through a colour-vision-deficiency simulation (Machado,
// Oliveira and Fernandes 2009, severity 1, applied in linear RGB).
using Mat3 = std::array<std::array<double, 3>, 3>;

std::array<double, 3> ToLab(engine::Color color, const Mat3& vision) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The sRGB curve is undone first because the vision matrix and the XYZ weights both apply to
    // linear light.
    const std::array<double, 3> in = {linear(color.r), linear(color.g), linear(color.b)};
    std::array<double, 3> v{};
    // The matrices can push a channel out of range: under protanopia pure green gives a red of
    // 1.052583, which is clamped to 1.
    for (int r = 0; r < 3; ++r)
        v[r] = std::clamp(vision[r][0] * in[0] + vision[r][1] * in[1] + vision[r][2] * in[2], 0.0, 1.0);
    // Dividing by the white point makes white come out as x = y = z = 1, and so as L 100 with a
    // and b near 0.
    const double x = (0.4124 * v[0] + 0.3576 * v[1] + 0.1805 * v[2]) / 0.95047;
    const double y = 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
    const double z = (0.0193 * v[0] + 0.1192 * v[1] + 0.9505 * v[2]) / 1.08883;
    // The straight line replaces the cube root near black, and the two meet at the threshold,
    // where both give about 0.2069.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(ColorData, PackagedPaletteStaysDistinguishableWithColourBlindness) {
    ContentPathGuard content(kContent);
    std::string error;
    auto colors = LoadColorDatas(&error);
    ASSERT_TRUE(colors) << error;
    ASSERT_GE(colors->size(), 8u);
    for (std::size_t i = 0; i < colors->size(); ++i) {
        // A colour's id must equal its place in the list.
        EXPECT_EQ((*colors)[i].idName, static_cast<int>(i));
        EXPECT_FALSE((*colors)[i].iconColorLock.empty()) << "colour is never the only cue";
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE((*colors)[i].iconColorLock, (*colors)[j].iconColorLock);
    }
    const struct {
        const char* vision;
        Mat3 m;
    } rows[] = {
        {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia",
         {{{0.152286, 1.052583, -0.204868},
           {0.114503, 0.786281, 0.099216},
           {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia",
         {{{0.367322, 0.860646, -0.227968},
           {0.280085, 0.672501, 0.047413},
           {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia",
         {{{1.255528, -0.076749, -0.178779},
           {-0.078411, 0.930809, 0.147602},
           {0.004733, 0.691367, 0.303900}}}},
    };
    // Around 15 units of difference tells two flat colours apart at a glance.
    constexpr double kMinimumDifference = 15.0;
    // The identity matrix of the first row measures the colours as they are; the other three
    // measure them as simulated.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.vision);
        for (std::size_t i = 0; i < colors->size(); ++i) {
            // Stopping below i visits each pair once and never compares a colour with itself: 8
            // colours give 28 pairs per kind of vision.
            for (std::size_t j = 0; j < i; ++j) {
                auto a = ToLab((*colors)[i].mainColor, row.m), b = ToLab((*colors)[j].mainColor, row.m);
                // The plain Euclidean distance in L*a*b*, where equal steps look roughly equally
                // large.
                double d =
                    std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
                EXPECT_GE(d, kMinimumDifference) << (*colors)[j].name << " and " << (*colors)[i].name;
            }
        }
    }
}

TEST(PostGameOrder, EasyFirstLevelOrderAmongEqualsUnknownTextsCountAsEasy) {
    // 42 says "hard" (wrong case), 44 has no description, 48's difficulty is not a text.
    ContentPathGuard content(kFixtures + "/post-game");
    std::vector<LevelPostEntry> order = LoadPostGameOrder();
    std::vector<int> levels;
    for (const LevelPostEntry& e : order) levels.push_back(e.index);
    // Three groups, each ascending: Easy runs from 41 to 48, Normal is 43, 46 and 49, and Hard is
    // 40 and 45. Index 5 below is therefore the first Normal level.
    EXPECT_EQ(levels, (std::vector<int>{41, 42, 44, 47, 48, 43, 46, 49, 40, 45}));
    EXPECT_EQ(order.front().difficulty, LevelDifficulty::Easy);
    EXPECT_EQ(order[5].difficulty, LevelDifficulty::Normal);
    EXPECT_EQ(order.back().difficulty, LevelDifficulty::Hard);
}

}  // namespace
