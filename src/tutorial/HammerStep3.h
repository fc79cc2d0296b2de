// The hammer lesson's board step: with the hammer armed, the first board cell that holds pieces
// becomes the tutorial cell (the only one a tap reaches) and a marker bobs over its stack. The
// hammer hit on it ends the lesson (it is the lesson's last step).
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlatformPiece;
namespace engine {
class Object;
}

class HammerStep3 : public engine::Component {
  public:
    // The marker over the target stack, built under the cell; the game's own when empty.
    std::function<engine::Object*(engine::Object* cell)> handTutorial;
    engine::Object* cacheHand = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The game's marker: a bobbing arrow of two hexagon plates over the stack.
    static engine::Object* DefaultMarker(engine::Object* cell);
    PlatformPiece* Target() const { return cell_.get(); }

  private:
    void Release();
    engine::Ref<PlatformPiece> cell_;
    engine::Ref<engine::Object> marker_;
};
