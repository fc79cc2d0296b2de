/*
 * Asks the server for an app update, describing this installation from the client's stored login
 * description, so that description must be set first. The request goes out on the main-loop path
 * without needing a token. The answer is taken as text and read here, because an empty one has a
 * meaning of its own.
 */
#include "backend/services/PliqApp.h"

#include "backend/core/DomainHelper.h"
#include "backend/wire/GetUpdateAppRequest.h"
#include "engine/core/Ref.h"

namespace backend {

void PliqApp::GetUpdate(const std::string& lang, std::function<void(const wire::UpdateInfo&)> onSuccess,
                        std::function<void()> onNothingToUpdate, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    const std::optional<wire::LoginInfo>& info = client->StoredLoginInfo();
    if (!info) {
        client->LogError("LoginInfo is null");
        return;
    }
    wire::GetUpdateAppRequest body;
    body.appId = info->appId;
    body.os = info->os;
    body.version = info->version;
    body.lang = lang;
    body.sdkVersion = PliqService::GetSDKVersion();
    RequestInfo request(DomainHelper::domainPliq + "/api/app/getUpdate", "POST");
    client->GetRequestResolver().Resolve(request, body);
    // The answer arrives in a later frame, so the handler keeps a Ref and tests it before logging.
    engine::Ref<PliqService> self(client);
    client->Send<std::string>(
        request,
        [self, onSuccess, onNothingToUpdate, onError](std::string text) {
            if (text.empty()) {
                if (onNothingToUpdate) onNothingToUpdate();
                return;
            }
            // The try also covers the caller's handler: if onSuccess throws, onError runs too, so
            // one answer can reach both.
            try {
                wire::UpdateInfo update = wire::FromPlainJson<wire::UpdateInfo>(text);
                if (onSuccess) onSuccess(update);
            } catch (const std::exception& e) {
                if (PliqService* c = self.get()) c->LogException(e);
                if (onError) onError(200, e.what());
            }
        },
        onError, false);
}

}  // namespace backend
