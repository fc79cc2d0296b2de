#include "engine/World.h"

namespace engine {

// Filled in with the UI and collider raycasters.
void InstallDefaultRaycasters(World&) {}

}  // namespace engine
