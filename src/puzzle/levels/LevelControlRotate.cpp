// Turning the board by swiping across the play band, snapping it to the nearest rest angle, and
// the camera and waiting-area fitting that follows each angle.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/look/BoardLook.h"
#include "shell/CameraController.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tutorial/TutorialController.h"
#include "ui/hud/GameplayUI.h"

namespace {
// The play band, as fractions of the screen height measured from the bottom edge.
constexpr float kBandLow = 0.35f;
constexpr float kBandHigh = 0.85f;
}  // namespace

void LevelControl::Swipe() {
    GameController* game = GameController::Instance();
    if (!game || game->isPick || !game->isGamePlaying) return;
    if (TutorialController::IsTutorialActive()) return;
    if (board && board->isMove) return;
    if (!allowCamMove) return;
    if (engine::Input::touchCount() == 0) return;

    engine::Touch touch = engine::Input::GetTouch(0);
    const float screenHeight = static_cast<float>(engine::Screen::height());
    // Screen pixels run downwards from the top; the band is measured upwards from the bottom.
    const float height = screenHeight - touch.position.y;
    const bool inBand = height >= kBandLow * screenHeight && height <= kBandHigh * screenHeight;

    switch (touch.phase) {
        case engine::TouchPhase::Moved: {
            if (!inBand) return;
            engine::Vec2 move{touch.deltaPosition.x, -touch.deltaPosition.y};
            engine::Vec2 dir = move.Length() < Constants::EPSILON ? engine::Vec2{} : move.Normalized();
            Publish(GameEventType::OnMapRotate);
            ++mapRotateFrames_;
            if (std::fabs(dir.x) > std::fabs(dir.y)) {
                bool upperHalf = height > 0.5f * screenHeight;
                bool toTheRight = dir.x > 0;
                // In the upper half a movement to the right turns the board left; below, the reverse.
                if (upperHalf == toTheRight)
                    MoveLeft();
                else
                    MoveRight();
            }
            return;
        }
        case engine::TouchPhase::Ended:
            FixRotate(inBand);
            return;
        default:
            return;  // began, stationary, cancelled: nothing
    }
}

void LevelControl::MoveLeft() {
    if (liveLevel) liveLevel->Rotate({0, rotateSpeed * engine::Time::deltaTime(), 0});
}

void LevelControl::MoveRight() {
    if (liveLevel) liveLevel->Rotate({0, -rotateSpeed * engine::Time::deltaTime(), 0});
}

float LevelControl::CurrentAngle() const {
    if (!liveLevel) return 0;
    float y = liveLevel->localEulerAngles().y;
    y = std::fmod(y, 360.0f);
    if (y < 0) y += 360.0f;
    return y;
}

int LevelControl::NearestRestAngle(float angle) const {
    int best = fixedRotationValue[0];
    float bestDiff = std::fabs(angle - static_cast<float>(best));
    for (int value : fixedRotationValue) {
        float diff = std::fabs(angle - static_cast<float>(value));
        if (diff < bestDiff) {
            best = value;
            bestDiff = diff;
        }
    }
    return best;
}

void LevelControl::FixRotate(bool isTouchOnPlayArea) {
    allowCamMove = false;
    if (!liveLevel) {
        allowCamMove = true;
        return;
    }
    int target = NearestRestAngle(CurrentAngle());
    engine::Ref<LevelControl> self(this);
    engine::tween::RotateLocal(liveLevel, {0, static_cast<float>(target), 0}, 0.05f)
        .SetTarget(liveLevel)
        .OnComplete([self] {
            if (LevelControl* l = self.get()) l->allowCamMove = true;
        });
    SetCamSize(target);
    if (isTouchOnPlayArea) FixPiecesPosition(target);
}

engine::Vec2 LevelControl::MapSizeFor(int angle) const {
    std::size_t entry = 1;
    if (angle == 0 || angle == 180)
        entry = 0;
    else if (angle == 120 || angle == 300)
        entry = 2;
    if (entry < level.sizeOfMap.size()) return level.sizeOfMap[entry];
    return level.sizeOfMap.empty() ? engine::Vec2{} : level.sizeOfMap[0];
}

void LevelControl::SetCamSize(int nearestAngle) {
    FitCamera(nearestAngle);
}

float LevelControl::WaitingAreaZ(int angle) const {
    engine::Vec2 size = MapSizeFor(angle);
    return std::min(-8 - (size.y - 4) * multiplyPiecePos, -8.0f);
}

void LevelControl::FixPiecesPosition(int targetAngle) {
    engine::Object* area = WaitingArea();
    if (!area) return;
    engine::tween::MoveLocal(area, {0, 0, WaitingAreaZ(targetAngle)}, 0.2f).SetTarget(area);
}

void LevelControl::FitCamera(int angle) {
    fitAngle_ = angle;
    if (!camControl) return;
    engine::Vec2 size = MapSizeFor(angle);
    const float sizeOfLevel = std::max(size.x, size.y - 2);
    UIController* ui = UIController::Instance();
    GameplayUI* hud = ui ? ui->gameplayUI.get() : nullptr;
    float top = 0, bottom = 0;
    if (!hud || !liveLevel || !hud->PlayBand(&top, &bottom)) {
        camControl->FixCameraSize(sizeOfLevel);
        return;
    }
    camControl->FixCameraSize(sizeOfLevel, ContentPoints(angle), top, bottom);
}

std::vector<engine::Vec3> LevelControl::ContentPoints(int angle) const {
    std::vector<engine::Vec3> points;
    if (!liveLevel) return points;
    // The board turns about its root; a cell's place at `angle` is its place now turned by the
    // difference.
    const engine::Vec3 root = liveLevel->position();
    const engine::Quat turn =
        engine::Quat::AngleAxis(static_cast<float>(angle) - liveLevel->localEulerAngles().y, {0, 1, 0});
    auto rim = [&points](engine::Vec3 base, engine::Vec3 top, float r) {
        for (engine::Vec3 d :
             {engine::Vec3{r, 0, 0}, engine::Vec3{-r, 0, 0}, engine::Vec3{0, 0, r}, engine::Vec3{0, 0, -r}}) {
            points.push_back(base + d);
            points.push_back(top + d);
        }
    };
    const float stack = kFitStackPieces * Constants::PIECE_SIZE;
    for (PlatformPiece* cell : board ? board->platformPieces : std::vector<PlatformPiece*>{}) {
        engine::Object& o = cell->tile ? cell->tile->object() : cell->object();
        engine::Vec3 base = root + turn.Rotate(o.position() - root);
        engine::Vec3 top = root + turn.Rotate(o.TransformPoint({0, stack, 0}) - root);
        rim(base, top, BoardLook::kCellRadius * o.lossyScale().x);
    }
    if (engine::Object* area = WaitingArea()) {
        // The waiting area slides along z to its place for the angle.
        engine::Vec3 shift{0, 0, 0};
        if (engine::Object* parent = area->parent())
            shift = parent->TransformPoint({0, 0, WaitingAreaZ(angle)}) -
                    parent->TransformPoint({0, 0, area->localPosition().z});
        for (engine::Object* slot : area->Children()) {
            engine::Vec3 base = slot->position() + shift;
            engine::Vec3 top = slot->TransformPoint({0, stack, 0}) + shift;
            rim(base, top, BoardLook::kCellRadius * slot->lossyScale().x);
        }
    }
    return points;
}

void LevelControl::HidePieces() {
    SlideWaitingArea(20);
}

void LevelControl::ShowPieces() {
    SlideWaitingArea(0);
}

void LevelControl::SlideWaitingArea(float x) {
    engine::Object* area = WaitingArea();
    if (!area) return;
    if (pieceIsMoving) {
        if (slideTarget_ == x) return;  // already on its way there
        // Going the other way: a booster used (or cancelled) within the slide that hid the stacks
        // must still bring them back, or they would stay off the screen for the rest of the level.
        engine::tween::Kill(slideTween_);
    }
    pieceIsMoving = true;
    slideTarget_ = x;
    engine::Ref<LevelControl> self(this);
    slideTween_ = engine::tween::MoveLocalX(area, x, 0.15f)
                      .SetTarget(area)
                      .OnComplete([self] {
                          if (LevelControl* l = self.get()) l->pieceIsMoving = false;
                      })
                      .id();
}
