// The chapter list's screen: a scrolling column of chapters and the close control.
#include "story/list/ListStoryPopup.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;

// Builds the popup under parent and returns the frame's root. The ListStoryPopup component is
// added last, once the scroll view and close button exist, so its fields can point at them; the
// content rect is left without entries here.
Object* BuildListStoryPopup(Object* parent, int sortOrder) {
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "ListStoryPopup", sortOrder, "CHAPTERS");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.05f, 0.08f}, {0.95f, 0.9f});
    screen_kit::RibbonTitle(f.content);
    ui::RectTransform* view = ui::MakeRect(f.content, "Viewport", {0, 0}, {1, 1});
    view->Stretch(20, 30, 20, 110);
    view->object().Add<ui::RectMask>();
    ui::Image* catcher = view->object().Add<ui::Image>();
    catcher->color = Color(0, 0, 0, 0);  // takes the drags that start between entries
    // Anchored along the viewport's top edge with its pivot at its own top centre, so the column
    // grows downward and its top stays put when its height changes.
    ui::RectTransform* content =
        ui::MakeRect(&view->object(), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* scroll = view->object().Add<ui::ScrollRect>();
    scroll->content = content;
    ui::Button* close = screen_kit::CloseButton(f.content);
    auto* list = f.root->Add<ListStoryPopup>();
    list->btnClose = close;
    list->scrollRect = scroll;
    // Hide is named as a Popup member, so the list is passed as a Popup pointer to match.
    screen_kit::OnClick(close, static_cast<Popup*>(list), &Popup::Hide);
    return f.root;
}
