// A chapter's conversations: the opening ones, the closing ones, and those played when a number of
// items is finished.
#pragma once

#include <string>
#include <vector>

enum class LocalConversation : int { left = 0, right = 1 };

// How a speaker looks: the portrait is drawn from these (story/art/PortraitArt).
struct PeopleLook {
    std::string skin = "#F1C7A5";
    std::string hair = "#5B3A29";
    std::string shirt = "#4FA8FF";
    std::string style = "short";  // "short", "bun", "cap", "long"
    bool glasses = false;
};

struct Conversation {
    int idPeople = 0;
    PeopleLook sprPeople;
    std::string strName;
    bool useAnimShowText = true;  // the text types itself out
    std::string strContent;
    std::string clipSound;
    LocalConversation localConversation = LocalConversation::left;
};

struct ConversionCompleteSomeRepair {
    // Plays when the finished count is a multiple of this (0: only a count of 0; -1: always).
    int amountComplete = -1;
    std::vector<Conversation> conversations;
};

struct ScriptableConversation {
    std::vector<Conversation> conversations;
    std::vector<Conversation> conversationsEndGame;
    ConversionCompleteSomeRepair conversionCompleteSomeRepair;

    // Whether the milestone conversations play after `finishedCount` items.
    bool MilestoneMatches(int finishedCount) const;
};
