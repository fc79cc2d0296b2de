#include "backend/core/PliqCore.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace backend {

PliqCore* PliqCore::Instance() {
    if (core_) return core_;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::Log::Error("Pliq is NOT set up!!! Please drag PliqObject to the scene and fill in appId");
    PliqCore* decoy = nullptr;
    {
        engine::World::BuildScope scope(*world);
        decoy = world->Create("Pliq Decoy")->Add<PliqCore>();
        decoy->isDecoy = true;
    }
    return core_ == decoy ? decoy : core_;
}

void PliqCore::OnCreate() {
    if (core_ && core_ != this) {
        if (!core_->isDecoy) {
            world().Destroy(&object());
            return;
        }
        PliqCore* decoy = core_;
        core_ = nullptr;
        if (instance == decoy) instance = nullptr;
        world().Destroy(&decoy->object());
    }
    core_ = this;
    world().DontDestroyOnLoad(&object());
    if (isDecoy) return;
    requestContentType = RequestContentType::MessagePack;
    CreateService();
}

void PliqCore::OnDestroy() {
    if (core_ == this) core_ = nullptr;
    PliqService::OnDestroy();
}

wire::LoginInfo PliqCore::GetLoginInfo(const std::string& appId) {
    return wire::LoginInfo(appId, static_cast<int>(Platform::ANDROID));
}

std::unique_ptr<wire::IPliqResponseResolver> PliqCore::GetResponseResolver() {
    return std::make_unique<wire::PliqResponseResolver>();
}

}  // namespace backend
