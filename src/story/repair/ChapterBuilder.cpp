/*
 * Turns a chapter asset into a live object tree: a root with a room, an items layer and a markers
 * layer, holding one Repair and one marker per asset item. The helpers place rectangles, make
 * particle bursts and pick the Repair variant, and BuildChapter then wires the pieces into each
 * Repair's fields. The RepairController receives the finished list at the very end, after the
 * items have been linked to the items they depend on.
 */
#include "story/repair/ChapterBuilder.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/present/Particles.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "story/art/StoryArt.h"
#include "story/data/ChapterAsset.h"
#include "story/repair/RepairController.h"
#include "story/repair/RepairFinal.h"
#include "story/repair/RepairFire.h"
#include "story/repair/RepairPeople.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// A rectangle given in room fractions (y down) as anchors of the room (y up).
ui::RectTransform* RoomRect(Object* parent, const std::string& name, const Rect& r) {
    // Flips the vertical axis. A rect with y 0.2 and h 0.3 covers 0.2 to 0.5 from the top, so its
    // anchors run from 0.5 up to 0.8. The zero sizeDelta leaves the size wholly to the anchors.
    ui::RectTransform* rt = ui::MakeRect(parent, name, {r.x, 1 - (r.y + r.h)}, {r.x + r.w, 1 - r.y});
    rt->sizeDelta = {0, 0};
    return rt;
}

// Sets defaults for a fast spray that falls back down. The returned burst can still be adjusted,
// as the fire does below.
ui::UIParticleBurst* Burst(Object* parent, const std::string& name, std::vector<Color> colors, int count) {
    ui::RectTransform* spot = ui::MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    auto* burst = spot->object().Add<ui::UIParticleBurst>();
    burst->settings.count = count;
    burst->settings.colors = std::move(colors);
    burst->settings.speedMin = 250;
    burst->settings.speedMax = 650;
    burst->settings.sizeStart = 22;
    burst->settings.gravity = {0, -900, 0};
    return burst;
}

// Adds the variant for the item's kind together with the extra objects that only this variant
// uses. Fields common to all kinds are filled in by BuildChapter afterwards. Plain leaves the
// switch and gets the base Repair.
Repair* MakeRepair(Object* o, const ChapterItem& item) {
    switch (item.kind) {
        case RepairKind::Fire: {
            auto* r = o->Add<RepairFire>();
            ui::UIParticleBurst* fire = Burst(
                o, "Fire",
                {Color::FromRGBA8(0xFFB020FF), Color::FromRGBA8(0xFF6A1AFF), Color::FromRGBA8(0xFFE27AFF)},
                30);
            // Replaces the burst's defaults: gravity now points up and the spray is narrow and
            // slow, so the particles rise like flames instead of scattering and falling.
            fire->settings.gravity = {0, 500, 0};
            fire->settings.direction = {0, 1, 0};
            fire->settings.spreadDegrees = 35;
            fire->settings.speedMin = 80;
            fire->settings.speedMax = 260;
            fire->object().SetActive(false);
            r->fireEffect = &fire->object();
            return r;
        }
        case RepairKind::People: {
            auto* r = o->Add<RepairPeople>();
            r->loveEffect =
                Burst(o, "Love", {Color::FromRGBA8(0xFF5A6EFF), Color::FromRGBA8(0xFF9FB0FF)}, 16);
            ui::Image* bubble = ui::MakeImage(o, "Thanks", {300, 110}, {0, 0}, pal::Cream);
            bubble->shape = ui::ImageShape::RoundedRect;
            bubble->cornerRadius = 50;
            bubble->outline = true;
            bubble->outlineColor = pal::Orange;
            bubble->outlineWidth = 5;
            bubble->raycastTarget = false;
            // Anchored to the middle of the item's top edge and lifted by 40, so the bubble
            // follows the top of the item whatever the item's size.
            bubble->Get<ui::RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
            bubble->Get<ui::RectTransform>()->SetAnchoredPosition({0, 40});
            screen_kit::Label(&bubble->object(), "Text", "Thank you!", 44, pal::Ink, {280, 90});
            bubble->object().SetActive(false);
            r->thanksBubble = &bubble->object();
            return r;
        }
        case RepairKind::Final: {
            auto* r = o->Add<RepairFinal>();
            // The colour's last byte is its alpha, 0 here, so the glow stays invisible until the
            // animator's visual raises it.
            ui::Image* glow = ui::MakePanel(o, "Glow", {0, 0}, {1, 1}, Color::FromRGBA8(0xFFF3B000));
            glow->shape = ui::ImageShape::Circle;
            glow->raycastTarget = false;
            auto* anim = glow->object().Add<Animator>();
            anim->AddState("FinalRepair", RepairFinal::FinalSeconds);
            ui::Image* g = glow;
            // One pulse over the state's length: alpha follows half a sine wave, from 0 up to 0.55
            // at t = 0.5 and back to 0. The raw image pointer is usable because the image and the
            // animator sit on the same object.
            anim->visual = [g](Animator& a) {
                float t = std::clamp(a.NormalizedTime(), 0.0f, 1.0f);
                g->color.a = 0.55f * std::sin(t * kPi);
            };
            r->finalAnimator = anim;
            return r;
        }
        case RepairKind::Plain:
            break;
    }
    return o->Add<Repair>();
}

}  // namespace

// The room art and the item art keep pointers into asset, so it must outlive the tree and its
// items vector must not be resized meanwhile.
RepairController* BuildChapter(Object* holder, const ChapterAsset& asset) {
    World::BuildScope scope;
    World& w = holder->world();
    std::string name = IDSceneName(asset.id).value_or("Chapter");
    ui::RectTransform* root = ui::MakeRect(holder, name, {0, 0}, {1, 1});
    root->sizeDelta = {0, 0};
    root->object().SetLocalPosition({5000, 0, 0});  // out of sight until its set-up
    ui::RectTransform* room = ui::MakeRect(&root->object(), "Room", {0, 0}, {1, 1});
    room->sizeDelta = {0, 0};
    auto* roomArt = room->object().Add<StoryRoomArt>();
    roomArt->chapter = &asset;
    ui::RectTransform* items = ui::MakeRect(&root->object(), "Items", {0, 0}, {1, 1});
    items->sizeDelta = {0, 0};
    ui::RectTransform* markers = ui::MakeRect(&root->object(), "Markers", {0, 0}, {1, 1});
    markers->sizeDelta = {0, 0};

    auto* controller = root->object().Add<RepairController>();
    controller->id = asset.id;
    controller->dataConversation = asset.dataConversation;
    std::vector<Repair*> repairs;
    for (std::size_t i = 0; i < asset.items.size(); ++i) {
        const ChapterItem& item = asset.items[i];
        ui::RectTransform* rt = RoomRect(&items->object(), "Item" + std::to_string(i), item.rect);
        Object* o = &rt->object();
        Repair* r = MakeRepair(o, item);
        r->controller = controller;
        // This index also selects the item's slot in the saved progress and done lists, so
        // reordering asset.items would attach existing saves to other items.
        r->indexItem = static_cast<int>(i);
        r->itemName = item.name;
        ui::RectTransform* artRect = ui::MakeRect(o, "Art", {0, 0}, {1, 1});
        artRect->sizeDelta = {0, 0};
        // MakeRepair may already have added effect children, so the art is moved ahead of them in
        // sibling order.
        artRect->object().SetSiblingIndex(0);
        auto* art = artRect->object().Add<StoryItemArt>();
        art->art = &asset.items[i].art;
        r->art = art;
        r->animator = o->Add<Animator>();
        r->particles = Burst(
            o, "Burst",
            {Color::FromRGBA8(0xFFD54AFF), Color::FromRGBA8(0xFFFFFFFF), Color::FromRGBA8(0xF29D0BFF)}, 24);

        // The build marker: a badge with the hammers still needed and a ring that fills.
        ui::RectTransform* mark =
            ui::MakeRect(&markers->object(), "Marker" + std::to_string(i), {item.button.x, 1 - item.button.y},
                         {item.button.x, 1 - item.button.y}, {150, 150});
        ui::Image* ring =
            ui::MakePanel(&mark->object(), "Ring", {0, 0}, {1, 1}, pal::NightDeep.WithAlpha(0.75f));
        ring->shape = ui::ImageShape::Circle;
        ring->raycastTarget = false;
        ui::Image* fill = ui::MakePanel(&mark->object(), "Fill", {0, 0}, {1, 1}, pal::Green);
        fill->shape = ui::ImageShape::Circle;
        fill->fillMethod = ui::FillMethod::Radial360;
        fill->fillOrigin = 2;
        fill->fillAmount = 0;
        fill->raycastTarget = false;
        // 118 wide inside the 150 marker, which leaves a band of 16 around it where the fill shows
        // as a ring.
        ui::Image* face = ui::MakeImage(&mark->object(), "Face", {118, 118}, {0, 0}, pal::Cream);
        face->shape = ui::ImageShape::Circle;
        face->raycastTarget = false;
        screen_kit::Icon(&mark->object(), "Icon", "c_5", 62, {0, 16});
        ui::Text* count = screen_kit::Label(&mark->object(), "Count", "0", 34, pal::Ink, {110, 40}, {0, -32});
        // Placed 115 above the badge's centre and turned a quarter clockwise, so a right-pointing
        // arrow aims down at the badge.
        screen_kit::Icon(&mark->object(), "Hand", "play", 70, {0, 115}, pal::Cream)
            ->object()
            .SetLocalEulerAngles({0, 0, -90});
        r->button = &mark->object();
        r->fill = fill;
        r->countLabel = count;
        // Found by the name given just above, so the two strings must stay the same.
        r->hand = mark->object().Find("Hand");
        r->hand->SetActive(false);
        // Repair::Pose switches the marker on, and does so in the "DisplayOld" state alone.
        mark->object().SetActive(false);
        repairs.push_back(r);
    }
    // A second pass, because a condition may name an item that comes later in the list. Conditions
    // {0, 2} on item 1 give repairs[1] pointers to items 0 and 2. Each number must be a valid
    // position in asset.items.
    for (std::size_t i = 0; i < asset.items.size(); ++i)
        for (int c : asset.items[i].displayRepairConditions)
            repairs[i]->displayRepairConditions.push_back(repairs[static_cast<std::size_t>(c)]);
    // Moved only now, since the pass above still indexes the local vector.
    controller->repairs = std::move(repairs);
    (void)w;
    return controller;
}
