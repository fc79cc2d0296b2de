// The backend client the game uses: MessagePack login and event batches, the MessagePack answer
// decoders, and login descriptions with platform code 1. One per process, surviving scene changes;
// a later copy destroys itself, except that a properly made client replaces the stand-in ("decoy")
// that InstanceOrDecoy() makes when code asks before the client exists.
#pragma once

#include "backend/core/PliqService.h"
#include "shell/Singleton.h"

namespace backend {

class PliqCore : public PersistentSingleton<PliqCore, PliqService> {
  public:
    // The live client (Instance()); without one, logs the set-up error and makes the decoy
    // "Pliq Decoy", which has no application id and so never logs in. Null when there is no world.
    static PliqCore* InstanceOrDecoy();

    bool isDecoy = false;

    wire::LoginInfo GetLoginInfo(const std::string& appId) override;
    using PliqService::GetLoginInfo;
    wire::IPliqRequestResolver& GetRequestResolver() override { return requestResolver_; }
    std::unique_ptr<wire::IPliqResponseResolver> GetResponseResolver() override;

    void OnCreate() override;
    void OnDestroy() override;

  protected:
    bool GivesWay() const override { return isDecoy; }

  private:
    wire::PliqRequestResolver requestResolver_;
};

}  // namespace backend
