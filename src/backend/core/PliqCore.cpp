/*
 * Turns the general service into a process-wide singleton that speaks MessagePack. The singleton's
 * own creation step runs first, and only a genuine client then goes on to CreateService.
 */
#include "backend/core/PliqCore.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace backend {

PliqCore* PliqCore::InstanceOrDecoy() {
    if (PliqCore* core = Instance()) return core;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::Log::Error("Pliq is NOT set up!!! Please drag PliqObject to the scene and fill in appId");
    PliqCore* decoy = nullptr;
    {
        // The flag is set inside the scope because OnCreate reads isDecoy to decide whether to
        // start the service.
        engine::World::BuildScope scope(*world);
        decoy = world->Create("Pliq Decoy")->Add<PliqCore>();
        decoy->isDecoy = true;
    }
    return Instance() == decoy ? decoy : Instance();
}

void PliqCore::OnCreate() {
    PersistentSingleton<PliqCore, PliqService>::OnCreate();
    // Stopping here leaves created_ unset, and the service's start, pause and quit steps all
    // return early on that.
    if (IsDuplicate() || isDecoy) return;
    requestContentType = RequestContentType::MessagePack;
    CreateService();
}

void PliqCore::OnDestroy() {
    PersistentSingleton<PliqCore, PliqService>::OnDestroy();
    PliqService::OnDestroy();
}

wire::LoginInfo PliqCore::GetLoginInfo(const std::string& appId) {
    return wire::LoginInfo(appId, static_cast<int>(Platform::ANDROID));
}

std::unique_ptr<wire::IPliqResponseResolver> PliqCore::GetResponseResolver() {
    return std::make_unique<wire::PliqResponseResolver>();
}

}  // namespace backend
