// The game's notifications, carried by the event bus. Values are fixed: saved assets refer to them.
#pragma once

#include <cstdint>

enum class GameEventType : int32_t {
    OnGameStart = 0,
    OnGameEnd = 1,
    OnUsedBooster = 5,
    OnBoosterTrigger = 6,
    OnUserIdle = 9,
    OnPiecePlaced = 10,
    OnHammerHit = 11,
    OnClaimReward = 12,
    OnResourceChange = 13,
    OnMapRotate = 14,
    OnReddotChangeState = 16,
    OnPickingTile = 17,  // reserved: nothing publishes it
    OnEnergyChangeState = 18,
};

const char* GameEventTypeName(GameEventType type);
