/*
 * Posts a copy of the caller's record after replacing its package name and key hash with those of
 * the stored login and the device. Without a stored login the package name is sent empty, whatever
 * the caller had set. A record that serializes to empty text is not sent.
 */
#include "backend/services/PliqTester.h"

#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "backend/wire/JsonFields.h"
#include "engine/platform/Device.h"

namespace backend {

void PliqTester::SendAppInfo(const wire::AppInfo& info) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    wire::AppInfo upload = info;
    const std::optional<wire::LoginInfo>& login = client->StoredLoginInfo();
    upload.packageName = login ? login->pkName : std::string();
    upload.keyhash = engine::Device::Info().appKeyHash;
    std::string text = wire::ToGeneralJson(upload);
    if (text.empty()) return;
    RequestInfo request(DomainHelper::domainPliq + "/api/tester/check/appinfo", "POST");
    request.SetBodyRaw(text);
    client->Send<std::string>(request, SuccessHandler<std::string>{}, ErrorHandler{}, true);
}

}  // namespace backend
