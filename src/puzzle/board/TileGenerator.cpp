/*
 * Fills the three waiting slots with stacks of coloured pieces. GeneratePieces offers a new set,
 * from scripted text where it parses and otherwise from a composed stack; LoadPiece rebuilds saved
 * stacks. Both end in FillSlot, which creates the pieces, records them in the slot's Tile and
 * animates them in. For a random stack GatherInputs reads the board, level and score into one
 * GeneratorInputs, and ComposeRandom and its helpers draw from that without looking at the game
 * again. Both routines pause between slots, so the game goes on while a set appears.
 */
#include "puzzle/board/TileGenerator.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/time/Tween.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/look/PuzzleTemplates.h"
#include "shell/Constants.h"

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void TileGenerator::OnCreate() {
    if (!rootPieces) rootPieces = [](engine::Object* parent) { return MakeHolderObject(parent); };
    if (!piecePre) piecePre = [](engine::Object* parent) { return MakePieceObject(parent); };
}

const GameConfig& TileGenerator::GetGameConfig() {
    if (!gameConfig) gameConfig = ConfigLoader::LoadGameConfig();
    return *gameConfig;
}

// Indices start at 0 while saved slot numbers start at 1; null for a missing area, a bad index or
// a child without a Tile.
Tile* TileGenerator::Slot(int index) const {
    if (!piecePos || index < 0 || index >= piecePos->ChildCount()) return nullptr;
    return piecePos->Child(index)->Get<Tile>();
}

void TileGenerator::DisableThis() {
    if (piecePos) piecePos->SetActive(false);
}

void TileGenerator::DestroyPieces() {
    if (!piecePos) return;
    for (engine::Object* slot : piecePos->Children()) {
        std::vector<engine::Object*> children = slot->Children();
        // Starts at 1 to keep each slot's child 0; the pieces hang under the holders that come
        // after it.
        for (std::size_t i = 1; i < children.size(); ++i) world().Destroy(children[i]);
    }
    // The pieces are being destroyed, so the lists must forget them, or DestroyAllPieces would
    // later follow dead pointers.
    if (auto* container = piecePos->Get<TileContainer>()) container->ClearTitlePieces();
}

// --- making sets -------------------------------------------------------------------------------

void TileGenerator::FillSlot(Tile* slot, const std::vector<int>& ids, bool labelWithInside,
                             int lastGroupSize) {
    engine::Object* holder = rootPieces(&slot->object());
    holder->SetLocalPosition({10, 0, 0});
    for (std::size_t k = 0; k < ids.size(); ++k) {
        engine::Object* made = piecePre(holder);
        PiecePro* piece = made ? made->Get<PiecePro>() : nullptr;
        if (!piece) continue;
        made->SetLocalPosition({0, static_cast<float>(k) * Constants::PIECE_SIZE, 0});
        piece->id = ids[k];
        piece->SetColor();
        piece->SetLayer(0);
        piece->SetCollider(true);
        slot->AddPiece(piece);
    }
    // The tweens can outlast the holder, for instance when the stack is placed while still sliding
    // in, so the callbacks hold Refs and stop if the target is gone.
    engine::Ref<engine::Object> h(holder);
    engine::Ref<Tile> s(slot);
    // Slide in from x 10 (0.2 s), swell to 1.05 and settle to 1 (0.05 s each); the label is set
    // only after that, about 0.3 s from the start.
    engine::tween::MoveLocalX(holder, 0, 0.2f)
        .SetTarget(holder)
        .OnComplete([h, s, labelWithInside, lastGroupSize] {
            engine::Object* o = h.get();
            if (!o) return;
            engine::tween::Scale(o, 1.05f, 0.05f)
                .SetTarget(o)
                .OnComplete([h, s, labelWithInside, lastGroupSize] {
                    engine::Object* o2 = h.get();
                    if (!o2) return;
                    engine::tween::Scale(o2, 1.0f, 0.05f)
                        .SetEase(engine::Ease::InBack)
                        .SetTarget(o2)
                        .OnComplete([s, labelWithInside, lastGroupSize] {
                            Tile* t = s.get();
                            if (!t) return;
                            if (labelWithInside)
                                t->UpdateCounterTextInside();
                            else
                                t->UpdateCountText(std::to_string(lastGroupSize));
                        });
                });
        });
}

// prePieces is taken by value because the coroutine outlives the call and a reference could dangle
// after the first co_await. Entry i belongs to slot i; a missing or null entry means a composed
// stack.
engine::Routine TileGenerator::GeneratePieces(bool isSingle,
                                              std::vector<std::optional<std::string>> prePieces) {
    GetGameConfig();
    if (isSingle) DestroyPieces();
    for (int i = 0; i < 3; ++i)
        if (Tile* slot = Slot(i)) slot->UpdateCountText("");
    co_await engine::NextFrame();

    for (int i = 0; i < 3; ++i) {
        Tile* slot = Slot(i);
        if (!slot) continue;
        std::vector<PieceDetail> groups;
        if (static_cast<std::size_t>(i) < prePieces.size() && prePieces[static_cast<std::size_t>(i)]) {
            const std::string& text = *prePieces[static_cast<std::size_t>(i)];
            if (auto parsed = ConvertPieceDetail(text); parsed && !parsed->empty())
                groups = std::move(*parsed);
            else
                // A scripted stack that cannot be parsed is replaced by a random one, so the slot
                // is never left empty.
                engine::Log::Warning(
                    "scripted stack \"" + text +
                    "\" is not single-space separated colour ids; a random stack is offered instead");
        }
        // Composed inside the loop, so each slot sees the board and score as they are after the
        // previous pause.
        if (groups.empty()) groups = GetInfo(isSingle);

        std::vector<int> ids;
        for (const PieceDetail& g : groups)
            for (int k = 0; k < g.amount; ++k) ids.push_back(g.colorID);
        slot->DestroyAllPieces();
        slot->ClearColorIDs();
        FillSlot(slot, ids, false, groups.back().amount);
        co_await engine::Wait(0.1f);
    }
}

engine::Routine TileGenerator::LoadPiece(std::vector<std::vector<int>> lists) {
    DestroyPieces();
    for (const std::vector<int>& list : lists) {
        if (list.empty()) continue;
        // Saved slot numbers count from 1, so {1, 2, 2, 5} puts 2 2 5 into Slot(0); a 0 becomes
        // index -1 and is skipped with the warning.
        Tile* slot = Slot(list[0] - 1);
        if (!slot) {
            engine::Log::Warning("saved waiting stack names slot " + std::to_string(list[0]) +
                                 ", which does not exist");
            continue;
        }
        slot->ClearPieces();
        slot->ClearColorIDs();
        FillSlot(slot, std::vector<int>(list.begin() + 1, list.end()), true, 0);
        co_await engine::Wait(0.1f);
    }
    engine::Log::Debug("--------------");
}

// --- composing stacks --------------------------------------------------------------------------

std::vector<PieceDetail> TileGenerator::GetInfo(bool isSingle) {
    if (isSingle) return ComposeSingle(GetGameConfig());
    return ComposeRandom(GatherInputs());
}

// Picks the column mix in this order: the default mix if in.isAllow is set, else the level's entry
// for the score, else the level's lowest threshold, else the default.
GeneratorInputs TileGenerator::GatherInputs() {
    GeneratorInputs in;
    in.config = GetGameConfig();
    GameController* game = GameController::Instance();
    // The call also supplies in.heads, which nothing else here sets.
    if (game && game->board) in.isAllow = game->board->IsAllowChangeRatioGeneration(in.heads);
    const LevelInformation* info = game ? game->levelInformation : nullptr;
    const int score = game ? game->GetScoreForTables() : 0;
    if (!defaultRatio_) defaultRatio_ = ConfigLoader::LoadColumnRatio();

    std::optional<ColumnRatio> ratio;
    if (in.isAllow) {
        ratio = defaultRatio_;
    } else if (info) {
        ratio = info->GetColumnRatioInProgress(score);
        // No entry for this score: the level's opening mix (its lowest threshold).
        if (!ratio && !info->columnRatios.empty())
            ratio = *std::min_element(info->columnRatios.begin(), info->columnRatios.end(),
                                      [](const ColumnRatio& a, const ColumnRatio& b) {
                                          return a.progressToApply < b.progressToApply;
                                      });
    }
    if (!ratio) ratio = defaultRatio_;
    // A mix without weight would draw from an empty range; single-colour stacks then.
    if (ratio->col1 + ratio->col2 + ratio->col3 <= 0) ratio = ColumnRatio{ratio->progressToApply, 1, 0, 0};
    in.ratio = *ratio;

    if (info) {
        in.weights = info->colorAppearances;
        in.unlocked = info->GetUnlockedColor(score);
        in.match = info->GetMatchingRatioInProgress(score);
    }
    // No colour unlocked yet: every colour the weights can draw, else colour 0.
    if (in.unlocked.empty())
        for (std::size_t i = 0; i < in.weights.size(); ++i)
            if (in.weights[i] > 0) in.unlocked.push_back(static_cast<int>(i));
    if (in.unlocked.empty()) in.unlocked.push_back(0);
    return in;
}

std::vector<PieceDetail> TileGenerator::ComposeSingle(const GameConfig& config) {
    int size = engine::Random::Range(config.MinPieces, config.MaxPieces);
    int color = engine::Random::Range(0, config.GameMaxColor);
    // A configuration without a size range still gives a piece.
    return {{color, std::max(1, size)}};
}

// Splits amount pieces into num groups, bottom first, so GetColorForHead decides the lowest one.
// With num 3 and amount 7, a first draw of 3 from 1 to 4 leaves 4, the next draw can only be 1,
// and the last group takes the remaining 3.
std::vector<PieceDetail> TileGenerator::ComposeRandom(const GeneratorInputs& in) {
    const int num = GetNumOfColor(in.ratio, in.isAllow);
    // An empty range gives its lower end, so a stack has at least one piece per group.
    amount = engine::Random::Range(std::max(in.config.MinPieces, num), in.config.MaxPieces);
    std::vector<int> excepts;
    std::vector<PieceDetail> groups;
    for (int k = 1; k <= num; ++k) {
        int color = k == 1 ? GetColorForHead(in.heads, in.weights, in.unlocked, excepts, in.match)
                           : GetColorFromRatio(in.weights, excepts, in.unlocked);
        if (k < num) {
            // When amount - 2 leaves no range the group takes a single piece (the range's lower end).
            int size = engine::Random::Range(1, amount - 2);
            amount -= size;
            groups.push_back({color, size});
            excepts.push_back(color);
        } else {
            // GetColorFromRatio may fall back to a used colour. With groups of 2 and 5, a last
            // colour of 2 becomes 5, so the stack runs 2, 5, 5 and its upper groups form one run.
            if (num == 3 && color == groups[0].colorID) color = groups[1].colorID;
            groups.push_back({color, amount});
        }
    }
    return groups;
}

// Groups equal neighbours: "2 2 5" gives {2, 2} and {5, 1}, while "2 5 2" gives three groups. One
// bad part rejects the whole text.
std::optional<std::vector<PieceDetail>> TileGenerator::ConvertPieceDetail(const std::string& text) {
    std::vector<PieceDetail> groups;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
        // An empty part, as from a double, leading or trailing space or an empty text, fails here,
        // as do an overflow and characters left after the number.
        if (end == start || ec != std::errc() || ptr != text.data() + end) return std::nullopt;
        if (!groups.empty() && groups.back().colorID == value)
            ++groups.back().amount;
        else
            groups.push_back({value, 1});
        if (end == text.size()) break;
        start = end + 1;
    }
    return groups;
}

// r lies between 1 and the sum of the columns: with 50, 30 and 20, up to 50 gives one colour, 51
// to 80 two, the rest three. The sum must be above 0, which GatherInputs ensures.
int TileGenerator::GetNumOfColor(const ColumnRatio& ratio, bool isAllow) {
    int r = engine::Random::Range(1, ratio.col1 + ratio.col2 + ratio.col3 + 1);
    if (isAllow) return 1;
    if (r <= ratio.col1) return 1;
    if (r <= ratio.col1 + ratio.col2) return 2;
    return 3;
}

int TileGenerator::GetColorForHead(const std::vector<int>& heads, const std::vector<int>& weights,
                                   const std::vector<int>& unlocked, std::vector<int>& excepts,
                                   const std::optional<MatchingRatio>& match) {
    // If every unlocked colour is already among the heads, none of them is excluded, or there
    // would be no unlocked colour left to draw.
    if (!IsAllColorOnBoard(heads, unlocked)) {
        int r = engine::Random::Range(1, 100);
        if (!heads.empty()) {
            // No matching entry for this score: the stack does not aim at the board on purpose.
            float ratio = match ? match->ratio : 0.0f;
            // Range leaves out its upper end, so r is 1 to 99: a ratio of 100 always takes a head
            // and 0 never does.
            if (ratio >= static_cast<float>(r))
                return heads[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(heads.size())))];
            // On a miss the heads stay in the caller's excepts, so the later groups avoid them
            // too.
            excepts.insert(excepts.end(), heads.begin(), heads.end());
        }
    }
    return GetColorFromRatio(weights, excepts, unlocked);
}

// Draws by weight and rejects unfit colours; after 15 tries it picks evenly from unlocked,
// ignoring excepts, so it ends even when nothing fits.
int TileGenerator::GetColorFromRatio(const std::vector<int>& weights, const std::vector<int>& excepts,
                                     const std::vector<int>& unlocked) {
    const int total = std::accumulate(weights.begin(), weights.end(), 0);
    for (int attempt = 0; attempt < 15; ++attempt) {
        int c = RandomColor(weights, total);
        if (!Contains(excepts, c) && Contains(unlocked, c)) return c;
    }
    if (unlocked.empty()) return 0;
    return unlocked[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(unlocked.size())))];
}

// Walks the running sum: with weights {3, 0, 2} and r = 4 the sums 3, 3, 5 give index 2, and a
// weight of 0 is never picked. Without weights the result is -1, which GetColorFromRatio rejects
// unless it is listed as unlocked.
int TileGenerator::RandomColor(const std::vector<int>& weights, int total) {
    int r = engine::Random::Range(1, total);
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum >= r) return static_cast<int>(i);
    }
    return -1;
}

// Also true for an empty unlocked list, a case GatherInputs rules out by adding colour 0.
bool TileGenerator::IsAllColorOnBoard(const std::vector<int>& heads, const std::vector<int>& unlocked) {
    return std::all_of(unlocked.begin(), unlocked.end(), [&](int c) { return Contains(heads, c); });
}
