// The backend client the game uses: MessagePack login and event batches, the MessagePack answer
// decoders, and login descriptions with platform code 1. One per process, surviving scene changes;
// a later copy destroys itself, except that a properly made client replaces the stand-in ("decoy")
// that Instance() makes when code asks before the client exists.
#pragma once

#include "backend/core/PliqService.h"

namespace backend {

class PliqCore : public PliqService {
  public:
    // The live client; without one, logs the set-up error and makes the decoy "Pliq Decoy", which has
    // no application id and so never logs in. Null when there is no world.
    static PliqCore* Instance();
    static PliqCore* Current() { return core_; }

    bool isDecoy = false;

    wire::LoginInfo GetLoginInfo(const std::string& appId) override;
    using PliqService::GetLoginInfo;
    wire::IPliqRequestResolver& GetRequestResolver() override { return requestResolver_; }
    std::unique_ptr<wire::IPliqResponseResolver> GetResponseResolver() override;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    static inline PliqCore* core_ = nullptr;
    wire::PliqRequestResolver requestResolver_;
};

}  // namespace backend
