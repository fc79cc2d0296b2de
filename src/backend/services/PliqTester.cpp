#include "backend/services/PliqTester.h"

#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "backend/wire/JsonFields.h"

namespace backend {

void PliqTester::SendAppInfo(const wire::AppInfo& info) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    RequestInfo request(DomainHelper::domainPliq + "/api/tester/check/appinfo", "POST");
    request.SetBodyRaw(wire::ToGeneralJson(info));
    client->Send<std::string>(request, SuccessHandler<std::string>{}, ErrorHandler{}, true);
}

}  // namespace backend
