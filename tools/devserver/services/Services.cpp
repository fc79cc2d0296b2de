#include "devserver/services/Services.h"

namespace devserver {

void AddAllRoutes(Router& router, Database& db) {
    AddConfigRoutes(router, db);
    AddAuthRoutes(router, db);
    AddDevRoutes(router, db);
    AddAdsRoutes(router, db);
    AddUserRoutes(router, db);
    AddAppRoutes(router, db);
}

}  // namespace devserver
