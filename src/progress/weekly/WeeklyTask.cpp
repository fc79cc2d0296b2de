/*
 * Ties a weekly task's three fields to JSON and turns a target into its text name.
 */
#include "progress/weekly/WeeklyTask.h"

#include "progress/store/RecordJson.h"

// The stored fields, in the order of their keys in the file.
RECORD_JSON_FIELDS(WeeklyTask, target, targetValue, reward)

const char* WeeklyTargetName(WeeklyTarget target) {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added target. An integer outside the list, such as 12, matches no case and falls through to
    // the empty string, so the result is never null.
    switch (target) {
        case WeeklyTarget::CollectXHexPieces:
            return "CollectXHexPieces";
        case WeeklyTarget::CollectXPiecesOfYColor:
            return "CollectXPiecesOfYColor";
        case WeeklyTarget::UseSpinWheelXTimes:
            return "UseSpinWheelXTimes";
        case WeeklyTarget::ClearXConsecutiveLevelsOnFirstTry:
            return "ClearXConsecutiveLevelsOnFirstTry";
        case WeeklyTarget::CollectXCoins:
            return "CollectXCoins";
        case WeeklyTarget::ClaimDailyAllDailyRewards:
            return "ClaimDailyAllDailyRewards";
        case WeeklyTarget::UseBoosterXTimes:
            return "UseBoosterXTimes";
        case WeeklyTarget::UseRefreshXTimes:
            return "UseRefreshXTimes";
        case WeeklyTarget::UseHammerXTimes:
            return "UseHammerXTimes";
        case WeeklyTarget::UseSwapXTimes:
            return "UseSwapXTimes";
    }
    return "";
}
