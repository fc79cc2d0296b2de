#include "ui/BackKeyHandler.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "puzzle/board/GameController.h"
#include "shell/UICanvas.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

Popup* BackKeyHandler::TopPopup(engine::World& world) {
    std::vector<engine::ui::Canvas*> order = engine::ui::Canvas::InDrawOrder(world);
    Popup* top = nullptr;
    int topRank = -1;
    for (Popup* p : world.FindObjectsOfType<Popup>()) {
        if (p->IsHiding() || p->object().IsPendingDestroy()) continue;
        auto it = std::find(order.begin(), order.end(), p->object().GetInParent<engine::ui::Canvas>());
        int rank = it == order.end() ? -1 : static_cast<int>(it - order.begin());
        if (rank >= topRank) {
            top = p;
            topRank = rank;
        }
    }
    return top;
}

void BackKeyHandler::OnFrame() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    if (Popup* popup = TopPopup(world())) {
        popup->Hide();
        return;
    }
    UIController* ui = UIController::Instance();
    if (!ui) return;
    if (GameController::Instance()) {
        // In a level the settings open only the way the play area opens them.
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->ShowSettingInGame();
        return;
    }
    ui->ShowSettingUI();
}
