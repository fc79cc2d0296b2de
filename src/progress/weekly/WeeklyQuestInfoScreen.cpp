// The weekly quests' information screen: how stars and chests work, and Got it.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/weekly/WeeklyQuestInfoPanel.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/GameIcons.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Builds the whole panel in code under the given parent and returns its root, which also carries
// the WeeklyQuestInfoPanel component.
Object* BuildWeeklyQuestInfoPanel(Object* parent, int sortOrder) {
    game_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "WeeklyQuestInfoPanel", sortOrder, "How it works");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.08f, 0.28f}, {0.92f, 0.72f});
    screen_kit::RibbonTitle(f.content);
    auto* panel = f.root->Add<WeeklyQuestInfoPanel>();
    // The star counts are plain text here; they must agree with kThresholds in WeeklyQuestPool.cpp
    // when either changes.
    const char* lines[] = {
        "Finish tasks to earn stars.",     "30 stars open the bronze chest,",
        "60 the silver and 100 the gold.", "New tasks come every day at 7:00.",
        "Open your chests before then!",
    };
    // The five lines sit at 190, 112, 34, -44 and -122. Each is 60 high, so a step of 78 leaves a
    // gap of 18, and a sixth line at -200 would run into the button.
    float y = 190;
    for (const char* line : lines) {
        screen_kit::Label(f.content, "Line", line, 44, pal::Ink, {820, 60}, {0, y});
        y -= 78;
    }
    ui::Button* ok =
        screen_kit::TextButton(f.content, "CloseButton", "Got it", {360, 120}, {0, -270}, pal::Green);
    // The click goes through Close, which ignores a second press while the panel is already
    // hiding.
    screen_kit::OnClick(ok, panel, &WeeklyQuestInfoPanel::Close);
    panel->closeButton = ok;
    return f.root;
}
