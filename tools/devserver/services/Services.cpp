/*
 * Hands one router and one database to the service groups in turn, so each can register its own
 * part; a group not called here adds nothing to the router.
 */
#include "devserver/services/Services.h"

namespace devserver {

void AddAllRoutes(Router& router, Database& db) {
    AddConfigRoutes(router, db);
    AddAuthRoutes(router, db);
    AddDevRoutes(router, db);
    AddAdsRoutes(router, db);
    AddUserRoutes(router, db);
    AddAppRoutes(router, db);
    AddMailRoutes(router, db);
    AddLeaderboardRoutes(router, db);
    AddSeasonRoutes(router, db);
    AddRankingRoutes(router, db);
    AddGiftCodeRoutes(router, db);
    AddSendyRoutes(router, db);
    AddTimeRoutes(router, db);
    AddTesterRoutes(router, db);
    AddAnalyticsRoutes(router, db);
    AddRemoteConfigRoutes(router, db);
}

}  // namespace devserver
