// Fixed values the game shares.
#pragma once

#include <array>
#include <string>

// Gathers the numbers, texts and key strings that the game shares as static members, so they are
// read without creating an object. Numbers and keys are compile-time constants, while the longer
// texts are std::string objects put together at start-up from the app name.
struct Constants {
    static constexpr float EPSILON = 0.00001f;
    // Also the step between stacked pieces: a trial drop sets its first piece at 0.18, the second
    // at 0.36 and so on.
    static constexpr float PIECE_SIZE = 0.18f;  // height of one piece
    static constexpr int CoinWinGame = 5;
    static constexpr int MaxLevelIndex = 49;  // the last main level's index (level 50)
    // Must stay above the texts that join it in, because these members are initialized in the
    // order they are declared.
    static inline const std::string AppName = "";
    static inline const std::string AppURL = "PC Build";
    static inline const std::string StoreURL = "PC Build";
    // The [score] mark is plain text here; nothing in this initializer replaces it.
    static inline const std::string SharingContent =
        "I got [score] score in this awesome " + AppName + " game! Who can beat me?";
    static inline const std::array<std::string, 4> RateUsContent = {
        "Give us your valuable feedback to improve the game?",
        "Like " + AppName + "? \nRate it please!",
        "Your precious rating is important to " + AppName + ". \nRate now?",
        "Enjoying the game? \nTell others how cool you play it!",
    };

    // Resource keys.
    struct Item {
        // These are C strings, so == between two of them compares addresses; make one side a
        // std::string to compare the text.
        static constexpr const char* COIN = "c_1";
        static constexpr const char* INFINITE_LIFE = "c_2";
        static constexpr const char* HEART = "c_3";
        static constexpr const char* REMOVE_ADS = "c_4";
        static constexpr const char* DECOR_MATERIAL = "c_5";
        static constexpr const char* BOOSTER_HAMMER = "b_1";
        static constexpr const char* BOOSTER_SWAP = "b_2";
        static constexpr const char* BOOSTER_REROLL = "b_3";
    };
    // Declared for the editor's tag and layer lists; the game does not use them.
    struct Tag {
        static constexpr const char* MainCharacter = "MainCharacter";
        static constexpr const char* BadGuy = "BadGuy";
        static constexpr const char* Trap = "Trap";
        static constexpr const char* Obstacle = "Obstacle";
        static constexpr const char* Loot = "Loot";
        static constexpr const char* GrabItem = "GrabItem";
    };
    struct Layer {
        static constexpr const char* Obstacle = "Obstacle";
        static constexpr const char* DisabledGround = "DisabledGround";
        static constexpr const char* PathPoint = "PathPoint";
    };
};
