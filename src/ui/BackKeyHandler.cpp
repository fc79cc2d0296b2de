#include "ui/BackKeyHandler.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "puzzle/board/GameController.h"
#include "shell/UICanvas.h"
#include "shell/UIController.h"
#include "ui/end/EndUI.h"
#include "ui/home/HomeUI.h"
#include "ui/hud/GameplayUI.h"

namespace {

bool Showing(UICanvas& s) {
    engine::Object& o = s.object();
    if (o.IsPendingDestroy() || !o.activeInHierarchy()) return false;
    if (auto* popup = dynamic_cast<Popup*>(&s); popup && popup->IsHiding()) return false;
    return engine::ui::CanvasGroup::StateOf(o).alpha > 0;
}

// Screens in draw order, back to front (a screen nested in another comes after it).
template <typename T>
T* Frontmost(engine::World& world) {
    std::vector<engine::ui::Canvas*> order = engine::ui::Canvas::InDrawOrder(world);
    auto rank = [&](T* s) {
        auto it =
            std::find(order.begin(), order.end(), s->object().template GetInParent<engine::ui::Canvas>());
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    std::vector<T*> shown;
    for (T* s : world.FindObjectsOfType<T>())
        if (Showing(*s)) shown.push_back(s);
    std::stable_sort(shown.begin(), shown.end(), [&](T* a, T* b) { return rank(a) < rank(b); });
    return shown.empty() ? nullptr : shown.back();
}

}  // namespace

UICanvas* BackKeyHandler::TopScreen(engine::World& world) {
    return Frontmost<UICanvas>(world);
}

Popup* BackKeyHandler::TopPopup(engine::World& world) {
    return Frontmost<Popup>(world);
}

bool BackKeyHandler::Back(UICanvas& screen) {
    if (engine::ui::Button* close = screen.CloseControl()) {
        // A close control that is not showing or not taking presses right now (a claim still
        // paying out) keeps the screen: the key waits as the finger would.
        if (close->object().activeInHierarchy() && close->IsInteractable()) close->onClick.Invoke();
        return true;
    }
    if (auto* popup = dynamic_cast<Popup*>(&screen)) {
        popup->Hide();
        return true;
    }
    // The end screen stays until one of its buttons is pressed.
    return dynamic_cast<HomeUI*>(&screen) == nullptr && dynamic_cast<GameplayUI*>(&screen) == nullptr;
}

void BackKeyHandler::OnFrame() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    if (UICanvas* top = TopScreen(world()); top && Back(*top)) return;
    UIController* ui = UIController::Instance();
    if (!ui) return;
    if (GameController::Instance()) {
        // In a level the settings open only the way the play area opens them.
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->ShowSettingInGame();
        return;
    }
    ui->ShowSettingUI();
}
