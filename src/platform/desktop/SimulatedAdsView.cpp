// What the simulated network draws: the full-screen card and the banner strips.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "platform/desktop/SimulatedAds.h"

namespace platform {

using engine::AdFormat;
using engine::Color;
namespace ui = engine::ui;

namespace {

const Color kShade = Color{0.04f, 0.05f, 0.08f, 0.94f};
const Color kCard = Color::FromRGBA8(0xF4F1E8FF);
const Color kInk = Color::FromRGBA8(0x22252BFF);
const Color kAccent = Color::FromRGBA8(0x2F80EDFF);
const Color kStrip = Color{0.5f, 0.5f, 0.5f, 1};
const Color kSky = Color::FromRGBA8(0x3FA7D6FF);
const Color kDusk = Color::FromRGBA8(0x24357AFF);
const Color kGreen = Color::FromRGBA8(0x2BB673FF);
const Color kMark = Color::FromRGBA8(0xFFD23FFF);
// BuildCard picks from these with a remainder of 6, which has to match the number of colours here.
const Color kTiles[] = {Color::FromRGBA8(0xF25F5CFF), Color::FromRGBA8(0xFFE066FF),
                        Color::FromRGBA8(0x70C1B3FF), Color::FromRGBA8(0xA06CD5FF),
                        Color::FromRGBA8(0xF7A072FF), Color::FromRGBA8(0x8AC926FF)};
// Used both to register the drawing and to pick it for the close button's image.
constexpr const char* kCloseIcon = "simulated_ad_close";

// The close cross, drawn by the card itself: the platform owns no game art.
void RegisterCardIcons() {
    // BuildCard calls this for each ad, so the drawing is registered the first time and then
    // reused.
    if (ui::Icons::Has(kCloseIcon)) return;
    ui::Icons::Register(kCloseIcon, [](engine::DrawList& list, const engine::Rect& r, Color c) {
        // The cross is drawn in the largest centred square. In a 100 by 60 rectangle s is 60, the
        // square starts 20 in from the left, and the strokes are 9.6 wide.
        float s = std::min(r.w, r.h);
        engine::Vec2 o{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2};
        float w = s * 0.16f;
        list.Line({o.x + s * 0.15f, o.y + s * 0.15f}, {o.x + s * 0.85f, o.y + s * 0.85f}, w, c);
        list.Line({o.x + s * 0.85f, o.y + s * 0.15f}, {o.x + s * 0.15f, o.y + s * 0.85f}, w, c);
    });
}

const char* Title(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Test ad";
        case AdFormat::Rewarded:
            return "Test rewarded video";
        case AdFormat::AppOpen:
            return "Test app-open ad";
        default:
            return "Test ad";
    }
}

// Both anchors are the same point, given as a share of the parent, so the text keeps the size
// passed in and sits centred on that point. The Text is returned for callers that go on to set
// bold or keep it for updates.
ui::Text* Label(engine::Object* parent, const std::string& name, const std::string& text, float size,
                Color color, engine::Vec2 anchor, engine::Vec2 sizeDelta) {
    ui::Text* t = ui::MakeText(parent, name, text, size, color);
    if (auto* rect = t->Get<ui::RectTransform>()) {
        rect->SetAnchors(anchor, anchor);
        rect->sizeDelta = sizeDelta;
        rect->SetAnchoredPosition({0, 0});
    }
    return t;
}

// Rounds up, so 2.1 shows as "3" and the count stays at "1" until the time has really run out.
std::string Whole(double seconds) {
    return std::to_string(static_cast<int>(std::ceil(seconds)));
}

}  // namespace

// Builds the objects for the card that Show has just stored in card_; Show has also checked that
// world_ is still set. Parts that change later are kept in card_ for UpdateCard.
void SimulatedAdNetwork::BuildCard() {
    engine::World::BuildScope scope(*world_);
    RegisterCardIcons();
    engine::Object* canvas = ui::MakeCanvas(*world_, "AdCard", kCardSortOrder, {1080, 1920}, root_.get());
    // The creative fills the screen and takes every press, as a real full-screen ad does: a
    // made-up puzzle game, so nobody mistakes it for part of ours.
    ui::Image* creative = ui::MakePanel(canvas, "Shade", {0, 0}, {1, 1}, kSky);
    creative->gradient = true;
    creative->gradientBottom = kDusk;
    engine::Object* body = &creative->object();
    // A 3 by 3 grid with a step of 215 for tiles of 190, which leaves gaps of 25. Tile 0 sits at
    // (-215, 200), tile 4 at (0, -15) and tile 8 at (215, -230). The colour indices run 2, 1, 0,
    // 5, 4, 3, 2, 1, 0, so tiles that share an edge differ.
    for (int i = 0; i < 9; ++i) {
        ui::Image* tile =
            ui::MakeImage(body, "Tile", {190, 190}, {(i % 3 - 1) * 215.0f, 200 - (i / 3) * 215.0f},
                          kTiles[(i * 5 + 2) % 6]);
        tile->shape = ui::ImageShape::RoundedRect;
        tile->cornerRadius = 40;
    }
    Label(body, "Game", "Tile Garden", 110, kCard, {0.5f, 0.79f}, {980, 160})->bold = true;
    Label(body, "Tagline", "A calm new puzzle every day", 52, kCard, {0.5f, 0.72f}, {980, 90});
    ui::Image* cta = ui::MakeImage(body, "Install", {640, 150}, {0, 0}, kGreen);
    cta->shape = ui::ImageShape::RoundedRect;
    cta->cornerRadius = 75;
    if (auto* rect = cta->Get<ui::RectTransform>()) {
        rect->SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
        rect->SetAnchoredPosition({0, 0});
    }
    ui::MakeText(&cta->object(), "Label", "Play free", 64, kCard)->bold = true;
    // Left empty here; UpdateCard writes the text at the end of this method and then on each Tick.
    card_->countdownText = Label(body, "Countdown", "", 50, kCard, {0.5f, 0.12f}, {980, 90});
    Label(body, "Title",
          std::string(Title(card_->format)) +
              (card_->placement.empty() ? "" : " - placement " + card_->placement),
          34, kCard.WithAlpha(0.7f), {0.5f, 0.05f}, {980, 60});

    // The "Ad" mark, where every ad keeps it.
    ui::Image* mark = ui::MakeImage(canvas, "AdMark", {120, 72}, {0, 0}, kMark);
    mark->shape = ui::ImageShape::RoundedRect;
    mark->cornerRadius = 14;
    if (auto* rect = mark->Get<ui::RectTransform>()) {
        rect->SetAnchors({0, 1}, {0, 1});
        rect->SetAnchoredPosition({110, -96});
    }
    ui::MakeText(&mark->object(), "Label", "Ad", 46, kInk)->bold = true;

    // Top right: the seconds until it may close, then the close control.
    ui::Button* close =
        ui::MakeButton(canvas, "CloseButton", {120, 120}, {0, 0}, kInk.WithAlpha(0.75f), "", 60);
    if (auto* rect = close->Get<ui::RectTransform>()) {
        rect->SetAnchors({1, 1}, {1, 1});
        rect->SetAnchoredPosition({-110, -96});
    }
    // The button's own label is empty because two children share its place: the seconds while it
    // is locked, and the cross once it may be pressed.
    card_->closeCountdown = ui::MakeText(&close->object(), "Seconds", "", 52, kCard);
    card_->closeCountdown->bold = true;
    ui::Image* x = ui::MakeImage(&close->object(), "Close", {64, 64}, {0, 0}, kCard);
    x->shape = ui::ImageShape::Icon;
    x->icon = kCloseIcon;
    // The cross lies over the button, so it must not catch the press meant for the button beneath
    // it.
    x->raycastTarget = false;
    card_->closeIcon = &x->object();
    // CloseCard tests CardClosable itself, so a click that comes too early has no effect.
    close->onClick.Add([this] { CloseCard(); });
    card_->closeButton = close;
    // Keeping the canvas means that destroying the view takes the ad, the mark and the close
    // button with it.
    card_->view = canvas;
    // Gives the texts and the button their right state before the first Tick.
    UpdateCard();
}

// Brings the card in line with its elapsed time. Tick calls it after adding the frame's seconds
// and paying out a reward, so the text and the button agree with the card's state.
void SimulatedAdNetwork::UpdateCard() {
    if (!card_) return;
    double left = card_->Left();
    std::string text;
    switch (card_->format) {
        case AdFormat::Rewarded:
            // Goes by the rewarded flag rather than the seconds left, so the text changes when the
            // listeners have been told.
            text = card_->rewarded ? "Reward earned - close to collect" : "Reward in " + Whole(left) + " s";
            break;
        case AdFormat::Interstitial:
            text = left > 0 ? "Close in " + Whole(left) + " s" : "";
            break;
        default:
            break;
    }
    if (ui::Text* t = card_->countdownText.get()) t->text = text;
    // One answer drives all three parts. An interstitial with 2.4 s left shows "3" in a locked
    // button and no cross; at 0 the number gives way to the cross. A rewarded video is closable
    // from the start, so its seconds appear only in the text below.
    const bool closable = CardClosable();
    if (ui::Button* b = card_->closeButton.get()) b->interactable = closable;
    if (ui::Text* s = card_->closeCountdown.get()) s->text = closable ? "" : Whole(left);
    if (engine::Object* x = card_->closeIcon.get()) x->SetActive(closable);
}

// Empty when there is no card or its button is gone. Otherwise it is the middle of the button's
// rectangle: one at x 900 and 120 wide gives 960.
std::optional<engine::Vec2> SimulatedAdNetwork::CloseButtonPosition() const {
    if (!card_) return std::nullopt;
    ui::Button* b = card_->closeButton.get();
    if (!b) return std::nullopt;
    auto* rect = b->Get<ui::RectTransform>();
    if (!rect) return std::nullopt;
    engine::Rect r = rect->GetScreenRect();
    return engine::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Made when the first banner is shown and shared by the strips after that. Its sort order of 29000
// keeps them beneath the card at 30000.
engine::Object* SimulatedAdNetwork::BannerCanvas() {
    if (!bannerCanvas_) {
        engine::Object* canvas =
            ui::MakeCanvas(*world_, "AdBanners", kBannerSortOrder, {1080, 1920}, root_.get());
        bannerCanvas_ = canvas;
    }
    return bannerCanvas_.get();
}

// The one place where a banner's view is created, switched on or off, and paid for. ShowBanner,
// HideBanner and FinishBannerLoad set the flags first and then call this.
void SimulatedAdNetwork::RefreshBannerView(AdFormat format, BannerSlot& slot) {
    bool show = slot.visible && slot.loaded;
    if (!world_) return;
    // Built the first time the banner is both wanted and loaded; later calls reuse the same strip.
    if (show && !slot.view) {
        engine::World::BuildScope scope(*world_);
        engine::Object* canvas = BannerCanvas();
        std::string name = std::string("Banner_") + engine::AdFormatName(format);
        ui::Image* strip = nullptr;
        std::string label;
        if (format == AdFormat::MediumRectangle) {
            // 300 x 250 at the game's 2.5 canvas units per density-independent pixel.
            strip = ui::MakeImage(canvas, name, {750, 625}, {0, 0}, kCard);
            if (auto* rect = strip->Get<ui::RectTransform>()) {
                rect->SetAnchors({0.5f, 0}, {0.5f, 0});
                // The pivot is on the bottom edge, so the box grows upwards from 40 units above
                // the bottom of the screen.
                rect->pivot = {0.5f, 0};
                rect->SetAnchoredPosition({0, 40});
            }
            label = "Test medium rectangle";
        } else {
            // The anchors span the full width of the bottom edge, so the size adds nothing to the
            // width and 150 units of height. A background with zero alpha counts as not chosen and
            // gets the grey strip.
            strip = ui::MakePanel(canvas, name, {0, 0}, {1, 0},
                                  slot.options.background.a > 0 ? slot.options.background : kStrip, {0, 150});
            if (auto* rect = strip->Get<ui::RectTransform>()) {
                rect->pivot = {0.5f, 0};
                rect->SetAnchoredPosition({0, 0});
            }
            label = format == AdFormat::CollapsibleBanner ? "Test collapsible banner" : "Test banner";
        }
        ui::Text* t = ui::MakeText(&strip->object(), "Label", label, 44, kInk);
        t->bold = true;
        slot.view = &strip->object();
    }
    // A hidden banner is only switched off, so showing it again needs no rebuilding.
    if (engine::Object* view = slot.view.get()) view->SetActive(show);
    // Pays once per loaded ad: hiding and showing it again is free, and FinishBannerLoad clears
    // the flag when a new ad arrives. An ad loaded while hidden pays when it is first shown.
    if (show && !slot.impressionPaid) {
        slot.impressionPaid = true;
        Pay(Info(format, slot.adUnitId));
    }
}

}  // namespace platform
