/*
 * Runs the update popup's two buttons and builds its default layout. BuildPliqUpdate creates the
 * widgets and connects them to PressUpdate and PressClose; the caller then picks a Setup overload,
 * which stores the callbacks and the forced flag, and shows the popup. That flag decides later
 * whether pressing update reveals the close button and whether a close press has any effect.
 */
#include "tracking/PliqUpdate.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenKit.h"

void PliqUpdate::Setup(std::function<void()> update, std::function<void()> close) {
    forced_ = false;
    update_ = std::move(update);
    close_ = std::move(close);
    // Hidden even for an optional update; PressUpdate brings it up. Setting up again therefore
    // returns a used popup to its first state.
    if (closeBtn) closeBtn->object().SetActive(false);
    if (updateBtn) updateBtn->object().SetActive(true);
}

void PliqUpdate::Setup(std::function<void()> update) {
    forced_ = true;
    update_ = std::move(update);
    close_ = nullptr;
    if (closeBtn) closeBtn->object().SetActive(false);
    if (updateBtn) updateBtn->object().SetActive(true);
}

void PliqUpdate::SetMessage(const std::string& message) {
    if (messageText) messageText->text = message;
}

// Looks at the close button's own active flag, so the answer changes from updateBtn to closeBtn
// after the first update press and stays updateBtn throughout a forced update.
engine::ui::Button* PliqUpdate::CloseControl() {
    if (closeBtn && closeBtn->object().activeSelf()) return closeBtn;
    return updateBtn;
}

void PliqUpdate::PressUpdate() {
    // The callback is kept, so the player can press update again. The close button appears whether
    // or not the link opened, which leaves a way on when nothing did.
    if (update_) update_();
    if (!forced_ && closeBtn) closeBtn->object().SetActive(true);
}

void PliqUpdate::PressClose() {
    if (forced_ || IsHiding()) return;
    // The callback is moved out and the member cleared before hiding, so it runs at most once for
    // each Setup. Held in a local, it no longer depends on the popup's own state when it is
    // called.
    auto run = std::move(close_);
    close_ = nullptr;
    Hide();
    if (run) run();
}

engine::Object* BuildPliqUpdate(engine::Object* parent, int sortOrder) {
    using namespace engine;
    namespace pal = screen_kit::palette;
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "PliqUpdate", sortOrder, "UPDATE");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.08f, 0.32f}, {0.92f, 0.68f});
    ui::Text* message = screen_kit::Label(f.content, "Message", "A new version of hexstack is ready.", 42,
                                          pal::Ink, {-100, 300}, {0, 60}, {0, 0.5f}, {1, 0.5f});
    message->bold = false;
    message->bestFit = false;
    ui::Button* update =
        screen_kit::TextButton(f.content, "UpdateButton", "UPDATE", {380, 130}, {0, 0}, pal::Green);
    // Equal minimum and maximum anchors pin the button to one point, the bottom middle of the
    // content, so it keeps its given size instead of stretching.
    update->Get<ui::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    update->Get<ui::RectTransform>()->SetAnchoredPosition({0, 250});
    ui::Button* close =
        screen_kit::TextButton(f.content, "CloseButton", "LATER", {380, 110}, {0, 0}, pal::Slate);
    close->Get<ui::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    close->Get<ui::RectTransform>()->SetAnchoredPosition({0, 100});
    close->object().SetActive(false);

    auto* popup = f.root->Add<PliqUpdate>();
    // Setup, SetMessage and the press handlers skip a widget whose pointer is null, so a control
    // left unassigned here would go unhandled without an error.
    popup->updateBtn = update;
    popup->closeBtn = close;
    popup->messageText = message;
    screen_kit::OnClick(update, popup, &PliqUpdate::PressUpdate);
    screen_kit::OnClick(close, popup, &PliqUpdate::PressClose);
    return f.root;
}
