// The stack generator's two small configuration texts, "Json/GameConfig" and
// "Json/DefaultChangeTitleColorNum". The generator loads them when first needed and keeps them.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "puzzle/levels/LevelInformation.h"

struct PopupConfig;

struct GameConfig {
    int GameMaxColor = 0;  // the reroll booster's single-colour stacks use colours [0, GameMaxColor)
    int MaxColor = 0;      // not read
    int MinColor = 0;      // not read
    int MaxPieces = 0;     // pieces in a generated stack: [MinPieces, MaxPieces)
    int MinPieces = 0;

    bool operator==(const GameConfig&) const = default;
};

class ConfigLoader {
  public:
    static constexpr const char* GameConfigPath = "Json/GameConfig";
    static constexpr const char* ColumnRatioPath = "Json/DefaultChangeTitleColorNum";

    // Absent keys read as 0. A missing or unreadable file, or a key that is not a whole number,
    // reads as 0 too and is logged: play goes on with what can be read.
    static GameConfig LoadGameConfig();
    // The column ratio used while the board is nearly full; same rules.
    static ColumnRatio LoadColumnRatio();
    // The home screen's feature levels, "Json/PopupConfig" (read by PopupConfig, ui/home/PopupConfig.h).
    static PopupConfig LoadPopupConfig();

    // The same readers on a given text, for tools and tests; `warnings` collects what was wrong.
    static GameConfig ParseGameConfig(const std::string& text, std::vector<std::string>* warnings = nullptr);
    static ColumnRatio ParseColumnRatio(const std::string& text,
                                        std::vector<std::string>* warnings = nullptr);
};
