/*
 * Decides whether milestone conversations play: an interval of 3 matches counts 0, 3 and 6.
 */
#include "story/data/ScriptableConversation.h"

bool ScriptableConversation::MilestoneMatches(int finishedCount) const {
    int every = conversionCompleteSomeRepair.amountComplete;
    if (every == -1) return true;
    // Answered before the remainder below, which is undefined for a zero divisor.
    if (every == 0) return finishedCount == 0;
    return finishedCount % every == 0;
}
