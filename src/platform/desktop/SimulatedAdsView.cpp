// What the simulated network draws: the full-screen card and the banner strips.
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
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

std::string Whole(double seconds) {
    return std::to_string(static_cast<int>(std::ceil(seconds)));
}

}  // namespace

void SimulatedAdNetwork::BuildCard() {
    engine::World::BuildScope scope(*world_);
    engine::Object* canvas = ui::MakeCanvas(*world_, "AdCard", kCardSortOrder, {1080, 1920}, root_.get());
    // The shade takes every press, as a real full-screen ad does.
    ui::MakePanel(canvas, "Shade", {0, 0}, {1, 1}, kShade);
    ui::Image* panel = ui::MakeImage(canvas, "Card", {860, 1000}, {0, 40}, kCard);
    panel->shape = ui::ImageShape::RoundedRect;
    panel->cornerRadius = 36;
    engine::Object* body = &panel->object();
    Label(body, "Title", Title(card_->format), 64, kInk, {0.5f, 0.82f}, {780, 120})->bold = true;
    Label(body, "Placement", card_->placement.empty() ? "" : "placement: " + card_->placement, 40, kInk,
          {0.5f, 0.68f}, {780, 80});
    ui::Image* art = ui::MakeImage(body, "Art", {420, 300}, {0, -40}, kAccent);
    art->shape = ui::ImageShape::RoundedRect;
    art->cornerRadius = 24;
    card_->countdownText = Label(body, "Countdown", "", 48, kInk, {0.5f, 0.14f}, {780, 100});

    ui::Button* close = ui::MakeButton(canvas, "CloseButton", {220, 110}, {0, 0}, kInk, "Close", 30);
    if (auto* rect = close->Get<ui::RectTransform>()) {
        rect->SetAnchors({1, 1}, {1, 1});
        rect->SetAnchoredPosition({-150, -110});
    }
    if (engine::Object* label = close->object().Find("Label"))
        if (auto* t = label->Get<ui::Text>()) {
            t->color = kCard;
            t->fontSize = 44;
        }
    close->onClick.Add([this] { CloseCard(); });
    card_->closeButton = close;
    card_->view = canvas;
    UpdateCard();
}

void SimulatedAdNetwork::UpdateCard() {
    if (!card_) return;
    double left = card_->Left();
    std::string text;
    switch (card_->format) {
        case AdFormat::Rewarded:
            text = card_->rewarded ? "Reward earned - close to collect" : "Reward in " + Whole(left) + " s";
            break;
        case AdFormat::Interstitial:
            text = left > 0 ? "Close in " + Whole(left) + " s" : "";
            break;
        default:
            break;
    }
    if (ui::Text* t = card_->countdownText.get()) t->text = text;
    if (ui::Button* b = card_->closeButton.get()) b->interactable = CardClosable();
}

std::optional<engine::Vec2> SimulatedAdNetwork::CloseButtonPosition() const {
    if (!card_) return std::nullopt;
    ui::Button* b = card_->closeButton.get();
    if (!b) return std::nullopt;
    auto* rect = b->Get<ui::RectTransform>();
    if (!rect) return std::nullopt;
    engine::Rect r = rect->GetScreenRect();
    return engine::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

engine::Object* SimulatedAdNetwork::BannerCanvas() {
    if (!bannerCanvas_) {
        engine::Object* canvas =
            ui::MakeCanvas(*world_, "AdBanners", kBannerSortOrder, {1080, 1920}, root_.get());
        bannerCanvas_ = canvas;
    }
    return bannerCanvas_.get();
}

void SimulatedAdNetwork::RefreshBannerView(AdFormat format, BannerSlot& slot) {
    bool show = slot.visible && slot.loaded;
    if (!world_) return;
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
                rect->pivot = {0.5f, 0};
                rect->SetAnchoredPosition({0, 40});
            }
            label = "Test medium rectangle";
        } else {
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
    if (engine::Object* view = slot.view.get()) view->SetActive(show);
    if (show && !slot.impressionPaid) {
        slot.impressionPaid = true;
        Pay(Info(format, slot.adUnitId));
    }
}

}  // namespace platform
