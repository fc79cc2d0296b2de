/*
 * Builds the scrolling chapter list and plays the step from a finished chapter to the next. Init
 * creates the entries once and Layout stacks them, with later chapters higher up. Each Show reads
 * the saved chapter index and done flags, sets the entries' looks, and either gives closing back
 * at once or starts CoComplete. That coroutine drives the entries' PlayComplete and CoUnlock and
 * gives closing back on its way. SlotOffset relies on the same fixed entry height as Layout.
 */
#include "story/list/ListStoryPopup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "story/data/ChapterAsset.h"
#include "story/list/InforElementStoryUI.h"
#include "story/list/InforStoryComingSoon.h"
#include "story/repair/StoryComponent.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Blends towards grey and keeps each picture's alpha: with greyAmount 0.6 a red of 1.0 becomes
// 0.76. A second call would blend further from there.
void InforStoryComingSoon::Grey() {
    for (ui::Image* p : pictures)
        if (p) p->color = Lerp(p->color, Color(0.6f, 0.6f, 0.62f, p->color.a), greyAmount);
}

namespace {

constexpr float kSpacer = 60;

// The card spans its parent's width less 40 and is 30 shorter than its 470 slot. Layout turns that
// into a gap of 15 above and 15 below.
ui::RectTransform* EntryCard(Object* parent, const std::string& name) {
    ui::Image* card =
        ui::MakePanel(parent, name, {0, 1}, {1, 1}, pal::Cream, {-40, ListStoryPopup::EntryHeight - 30});
    card->shape = ui::ImageShape::RoundedRect;
    card->cornerRadius = 36;
    card->gradient = true;
    card->gradientBottom = Color::FromRGBA8(0xF3E6CCFF);
    card->outline = true;
    card->outlineColor = Color::FromRGBA8(0xD9C39AFF);
    card->outlineWidth = 5;
    return card->Get<ui::RectTransform>();
}

// Builds the card and points the entry's fields at its parts. The entry is not ready until Setup
// has run, which registers the animator states and fills in the empty texts.
InforElementStoryUI* MakeEntry(Object* content, int index, ListStoryPopup* list) {
    ui::RectTransform* card = EntryCard(content, "Chapter" + std::to_string(index + 1));
    Object* o = &card->object();
    ui::RectTransform* pic = ui::MakeRect(o, "Picture", {0, 0.5f}, {0, 0.5f}, {360, 380}, {205, 0});
    auto* art = pic->object().Add<StoryRoomArt>();
    art->withItems = true;
    ui::Image* finish =
        screen_kit::Icon(&pic->object(), "Finish", "star", 90, {150, 160}, Color::FromRGBA8(0xFFD54AFF));
    ui::Image* lock = screen_kit::Icon(&pic->object(), "Lock", "lock", 150, {0, 0});
    ui::Text* title =
        screen_kit::Label(o, "Title", "", 52, pal::Ink, {440, 70}, {-240, 150}, {1, 0.5f}, {1, 0.5f});
    ui::Text* room =
        screen_kit::Label(o, "Room", "", 40, pal::Ink, {440, 56}, {-240, 90}, {1, 0.5f}, {1, 0.5f});
    ui::Text* des = screen_kit::Label(o, "Description", "", 32, pal::Muted, {440, 150}, {-240, -15},
                                      {1, 0.5f}, {1, 0.5f});
    des->bold = false;
    ui::Button* start =
        screen_kit::TextButton(o, "StartButton", "Start", {300, 110}, {-240, -140}, pal::Green);
    start->Get<ui::RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
    ui::Image* fill = ui::MakePanel(&start->object(), "Fill", {0, 0}, {1, 1}, Color(1, 1, 1, 0.35f));
    fill->shape = ui::ImageShape::RoundedRect;
    fill->cornerRadius = 33;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    ui::Image* arrow = screen_kit::Icon(o, "Arrow", "play", 80, {-440, -140}, pal::Orange);
    arrow->Get<ui::RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
    ui::Image* grey = ui::MakePanel(o, "Grey", {0, 0}, {1, 1}, Color(0.35f, 0.35f, 0.4f, 0));
    grey->shape = ui::ImageShape::RoundedRect;
    grey->cornerRadius = 36;
    grey->raycastTarget = false;
    lock->object().SetParent(o);  // above the grey
    // The lock was created inside the picture. After the move to the card it needs the picture's
    // own anchors and offset of 205 to stay centred on it.
    lock->Get<ui::RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
    lock->Get<ui::RectTransform>()->SetAnchoredPosition({205, 0});
    ui::RectTransform* lockHolder = lock->Get<ui::RectTransform>();
    (void)lockHolder;

    auto* entry = o->Add<InforElementStoryUI>();
    entry->rectTransform = card;
    entry->txtTitle = title;
    entry->txtRoom = room;
    entry->txtDes = des;
    entry->picture = art;
    entry->lockObject = &lock->object();
    // The lock's animator sits on the card, so hiding the lock object does not switch the animator
    // off.
    entry->lockAnim = o->Add<Animator>();
    entry->completeAnim = pic->object().Add<Animator>();
    entry->btnHelp = start;
    entry->btnHelpText = start->object().Find("Label")->Get<ui::Text>();
    entry->arrow = &arrow->object();
    entry->fillBar = fill;
    entry->finishMark = &finish->object();
    entry->greyCover = grey;
    entry->list = list;
    Ref<InforElementStoryUI> ref(entry);
    Ref<ListStoryPopup> owner(list);
    start->onClick.Add([ref, owner] {
        ListStoryPopup* l = owner.get();
        // Letting go after a drag that began on the button must scroll the list, not start the
        // chapter.
        if (l && l->scrollRect && l->scrollRect->WasDragged()) return;
        if (ref) ref->OnHelp();
    });
    return entry;
}

}  // namespace

// One switch for the close button, the scrolling and Hide. Whoever sets it to false must see that
// it becomes true again, or the list cannot be closed.
void ListStoryPopup::SetClosable(bool closable) {
    closable_ = closable;
    if (btnClose) btnClose->interactable = closable;
    if (scrollRect) scrollRect->enabledScroll = closable;
}

void ListStoryPopup::Hide() {
    if (!closable_) return;  // the completion is still playing; it gives the close back at its end
    Popup::Hide();
}

void ListStoryPopup::Init() {
    // initDone is set only once the scroll content exists, so a call that comes too early can be
    // repeated. Later calls return here and do not add the entries twice.
    if (initDone || !scrollRect || !scrollRect->content) return;
    initDone = true;
    Object* content = &scrollRect->content->object();
    StoryConfigService* config = StoryConfigService::Instance();
    Ref<ListStoryPopup> self(this);
    completeHelp = [self] {
        if (ListStoryPopup* l = self.get()) {
            // Hide returns early while closing is held back, so closing has to be allowed first.
            l->SetClosable(true);
            l->Hide();
        }
    };
    loadNewStory = [self] {
        if (ListStoryPopup* l = self.get())
            if (l->currentAction) l->currentAction();
    };
    for (int i = 0; i < config->ChapterCount(); ++i) {
        InforElementStoryUI* entry = MakeEntry(content, i, this);
        IDScene id = config->GetIdStory(i);
        const ChapterAsset* asset = ChapterAsset::Get(id);
        // A chapter without an asset still gets an entry, with default texts and colours but its
        // own id.
        StoryInfor infor = asset ? asset->infor : StoryInfor{};
        infor.id = infor.sprOld = infor.sprNew = id;
        entry->Setup(i, infor);
        entry->comleteHelp = completeHelp;
        entry->loadNewStory = loadNewStory;
        // Each new entry goes above the earlier ones, so three chapters stand as 3, 2, 1 from the
        // top. listInfor keeps chapter order, which lets Show index it by chapter.
        entry->object().SetAsFirstSibling();
        listInfor.push_back(entry);
    }
    // More to come, at the top; the spacer at the bottom.
    ui::RectTransform* soon = EntryCard(content, "ComingSoon");
    screen_kit::Label(&soon->object(), "Title", "More rooms soon", 52, pal::Ink, {700, 80}, {0, 40});
    ui::Text* line =
        screen_kit::Label(&soon->object(), "Line", "The family has more plans. Keep winning levels!", 34,
                          pal::Muted, {700, 60}, {0, -40});
    line->bold = false;
    ui::Image* hex = screen_kit::Icon(&soon->object(), "Hex", "hexagon", 120, {-340, 0}, pal::Orange);
    soon->object().Add<ui::Button>()->onClick.Add([self] {
        ListStoryPopup* l = self.get();
        if (l && !(l->scrollRect && l->scrollRect->WasDragged())) l->Hide();
    });
    storyComingSoon = soon->object().Add<InforStoryComingSoon>();
    storyComingSoon->rectTransform = soon;
    storyComingSoon->pictures = {hex};
    // No chapter has index -1, so this id cannot be mistaken for one.
    storyComingSoon->id = -1;
    storyComingSoon->Grey();
    soon->object().SetAsFirstSibling();
    tfEmpty = ui::MakeRect(content, "Empty", {0, 1}, {1, 1}, {0, kSpacer});
    tfEmpty->object().SetAsLastSibling();
    Layout();
}

// Stacks the children in sibling order, so the order set in Init must be final before this runs.
// With three chapters the slots start at 0, 470, 940 and 1410, the spacer at 1880, and the content
// is 1940 high.
void ListStoryPopup::Layout() {
    if (!scrollRect || !scrollRect->content) return;
    Object* content = &scrollRect->content->object();
    float y = 0;
    for (Object* child : content->Children()) {
        auto* rt = child->Get<ui::RectTransform>();
        if (!rt) continue;
        float h = rt == tfEmpty ? kSpacer : EntryHeight;
        // With the pivot on the top edge, the position below is simply the distance down from the
        // content's top.
        rt->pivot = {0.5f, 1};
        rt->SetAnchoredPosition({0, -y - (rt == tfEmpty ? 0 : 15)});
        y += h;
    }
    scrollRect->content->sizeDelta = {0, y};
}

// Decides between replaying nothing and running the completion, from the current chapter's done
// flag and whether a chapter follows it. Init has to come first, because an empty listInfor ends
// the method.
void ListStoryPopup::Show() {
    Popup::Show();
    Init();
    StoryData& d = StoryComponent::GetDecorData();
    int count = static_cast<int>(listInfor.size());
    if (count == 0) return;
    // Held back from here on; each branch below either gives it back itself or leaves that to
    // CoComplete.
    SetClosable(false);
    int before = std::clamp(d.indexCurrentStory, 0, count - 1);
    // With three chapters, index 1 gives next 2, while index 2 gives next 2 as well. Equal values
    // mark the last chapter below.
    int next = before + 1 < count ? before + 1 : before;
    beforeIndexStory = before;
    nextIndexStory = next;
    // Saved data with fewer flags than there are chapters counts as not done.
    bool done = before < static_cast<int>(d.doneStories.size()) &&
                d.doneStories[static_cast<std::size_t>(before)].done;
    for (int i = 0; i < count; ++i) {
        InforElementStoryUI* e = listInfor[static_cast<std::size_t>(i)];
        // Must precede the SetLook calls, which use canHelp for the arrow. The loop skips the
        // current and the next chapter; the branches below set those.
        e->canHelp = true;
        if (i < before) e->SetLook(InforElementStoryUI::Look::Completed);
        if (i > next) e->SetLook(InforElementStoryUI::Look::Locked);
    }
    // Entries sit top-down from the coming-soon one: chapter i at position count - i.
    auto slotOffset = [this](int position) { return SlotOffset(position); };
    // With three chapters, chapter 0 is at position 3 and chapter 2 at position 1, just under the
    // coming-soon entry.
    auto chapterSlot = [&](int i) { return count - i; };
    InforElementStoryUI* current = listInfor[static_cast<std::size_t>(before)];
    InforElementStoryUI* following = listInfor[static_cast<std::size_t>(next)];
    if (before == next) {
        if (done) {
            current->SetLook(InforElementStoryUI::Look::Completed);
            // Nothing is left to unlock after the last chapter, so the view goes to the
            // coming-soon entry.
            scrollRect->ScrollToOffset(slotOffset(0));
            SetClosable(true);
        } else {
            current->SetLook(InforElementStoryUI::Look::Old);
            scrollRect->ScrollToOffset(slotOffset(chapterSlot(before)));
            RunCompletion(false);
        }
        return;
    }
    // The completion has already been played and saved, so the next chapter is offered at once
    // without the animation.
    if (done) {
        current->SetLook(InforElementStoryUI::Look::Completed);
        following->SetLook(InforElementStoryUI::Look::Unlocked);
        // The view centres on the chapter after the offered one: with four chapters and chapter 0
        // done, chapter 1 can be started and chapter 2 is centred. If the offered chapter is the
        // last, it is centred itself.
        int after = next + 1 < count ? next + 1 : next;
        scrollRect->ScrollToOffset(slotOffset(chapterSlot(after)));
        SetClosable(true);
    } else {
        current->SetLook(InforElementStoryUI::Look::Old);
        // Stays locked until CoUnlock opens it at the end of the completion.
        following->SetLook(InforElementStoryUI::Look::Locked);
        scrollRect->ScrollToOffset(slotOffset(chapterSlot(next)));
        RunCompletion(true);
    }
}

// Takes the middle of the slot less half the view: position 2 in a view 1200 high gives 940 + 235
// - 600 = 575. Position 0 gives -365 there, as the result is not clamped here.
float ListStoryPopup::SlotOffset(int position) const {
    auto* view = scrollRect ? scrollRect->Get<ui::RectTransform>() : nullptr;
    float viewH = view ? view->Size().y : 0;
    return position * EntryHeight + EntryHeight * 0.5f - viewH * 0.5f;
}

void ListStoryPopup::RunCompletion(bool continuing) {
    completing_ = true;
    StartRoutine(CoComplete(continuing));
}

// Plays the completion and, when a chapter follows, scrolls to it and unlocks it. It uses
// beforeIndexStory and nextIndexStory, so Show must set both before starting it. The waits use
// real time and do not depend on the time scale.
engine::Routine ListStoryPopup::CoComplete(bool continuing) {
    co_await engine::WaitRealtime(1.0f);
    InforElementStoryUI* current = listInfor[static_cast<std::size_t>(beforeIndexStory)];
    current->PlayComplete();
    // PlayComplete clears the flag before it returns, so this cannot pass on a value from an
    // earlier showing.
    co_await engine::WaitUntil([current] { return current->doneComplete; });
    if (continuing) {
        int count = static_cast<int>(listInfor.size());
        scrollRect->ScrollToOffset(SlotOffset(count - nextIndexStory), 1.0f);
        // Matches the one-second scroll above, so the lock starts to open once the entry has
        // arrived.
        co_await engine::WaitRealtime(1.0f);
        // Closing and scrolling come back before the unlock animation, so the player can already
        // leave while the lock opens.
        SetClosable(true);
        completing_ = false;
        co_await listInfor[static_cast<std::size_t>(nextIndexStory)]->CoUnlock();
    } else {
        SetClosable(true);
        completing_ = false;
    }
}
