#include <memory>

#include "engine/core/World.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

namespace {

// A ray from the main camera through the screen point against the colliders.
class ColliderRaycaster : public Raycaster {
  public:
    explicit ColliderRaycaster(const World& world) : world_(world) {}
    bool Raycast(Vec2 screenPosition, RaycastHit& hit) override {
        const Camera* cam = Camera::Main(world_);
        if (!cam) return false;
        return RaycastColliders(world_, cam->ScreenPointToRay(screenPosition), hit);
    }

  private:
    const World& world_;
};

}  // namespace

// The UI goes first: a UI hit stops the search there.
void InstallDefaultRaycasters(World& world) {
    world.input().AddRaycaster(std::make_unique<ui::UIRaycaster>(world));
    world.input().AddRaycaster(std::make_unique<ColliderRaycaster>(world));
}

}  // namespace engine
