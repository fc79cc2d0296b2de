#include "puzzle/levels/LevelData.h"

#include "progress/store/RecordJson.h"

// The stored fields, in the order of their keys in the file.
RECORD_JSON_FIELDS(WinCondition, target, goalScore, additionalRequirement)
RECORD_JSON_FIELDS(LevelData, level, condition, currentConditionPoint, platInfo, pieces, locker,
                   unlockedPlatform, numRevive)
