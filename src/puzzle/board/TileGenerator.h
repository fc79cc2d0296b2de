// The stack generator: the level's scripted stacks first, then random stacks whose colour mix,
// colour choice and chance of matching the board follow the level's tables at the current score;
// single-colour sets for the reroll; and the rebuilding of saved waiting stacks. Every draw goes
// through engine::Random, so a seed (or a scripted source in tests) fixes every stack.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "puzzle/levels/ConfigLoader.h"
#include "puzzle/levels/LevelInformation.h"

class Tile;

// One contiguous group of pieces of one colour; a stack is a list of groups, bottom first.
struct PieceDetail {
    int colorID = 0;
    int amount = 0;
    bool operator==(const PieceDetail&) const = default;
};

// What composing a random stack reads from the board and the level, with the fallbacks for
// tables that have nothing for the current score already applied (GatherInputs).
struct GeneratorInputs {
    std::vector<int> heads;  // top colours of the cells with pieces, board order, with repeats
    bool isAllow = false;    // fewer than three cells without pieces
    ColumnRatio ratio;
    std::vector<int> unlocked;
    std::vector<int> weights;
    std::optional<MatchingRatio> match;
    GameConfig config;
};

class TileGenerator : public engine::Component {
  public:
    using Template = std::function<engine::Object*(engine::Object* parent)>;

    int amount = 0;                      // pieces still to distribute while composing a stack
    float percen = 0;                    // not read
    Template rootPieces;                 // the holder made in a slot for each new stack
    Template piecePre;                   // one piece
    engine::Object* piecePos = nullptr;  // parent of the three slots
    std::optional<GameConfig> gameConfig;

    engine::Routine GeneratePieces(bool isSingle, std::vector<std::optional<std::string>> prePieces);
    engine::Routine LoadPiece(std::vector<std::vector<int>> lists);
    // In each slot destroys every child but the first (the label), then forgets the listed pieces.
    void DestroyPieces();
    std::vector<PieceDetail> GetInfo(bool isSingle);
    void DisableThis();
    const GameConfig& GetGameConfig();

    // --- the composition, step by step (public for tests) ---
    GeneratorInputs GatherInputs();
    std::vector<PieceDetail> ComposeRandom(const GeneratorInputs& in);
    std::vector<PieceDetail> ComposeSingle(const GameConfig& config);
    // Groups of a scripted stack; none when a token is empty or not an integer.
    static std::optional<std::vector<PieceDetail>> ConvertPieceDetail(const std::string& text);
    static int GetNumOfColor(const ColumnRatio& ratio, bool isAllow);
    static int GetColorForHead(const std::vector<int>& heads, const std::vector<int>& weights,
                               const std::vector<int>& unlocked, std::vector<int>& excepts,
                               const std::optional<MatchingRatio>& match);
    static int GetColorFromRatio(const std::vector<int>& weights, const std::vector<int>& excepts,
                                 const std::vector<int>& unlocked);
    static int RandomColor(const std::vector<int>& weights, int total);
    static bool IsAllColorOnBoard(const std::vector<int>& heads, const std::vector<int>& unlocked);

    void OnCreate() override;

  private:
    Tile* Slot(int index) const;
    // Builds a new holder in the slot from the groups (or a flat id list) and slides it in.
    void FillSlot(Tile* slot, const std::vector<int>& ids, bool labelWithInside, int lastGroupSize);
    std::optional<ColumnRatio> defaultRatio_;
};
