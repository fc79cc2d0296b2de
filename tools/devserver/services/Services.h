// One function per service group: each creates the tables it needs and adds its routes. A new group
// gets its own file here and one line in Services.cpp.
#pragma once

#include "devserver/Http.h"

namespace devserver {

void AddConfigRoutes(Router& router, Database& db);       // remote configuration
void AddAuthRoutes(Router& router, Database& db);         // login, both body encodings
void AddDevRoutes(Router& router, Database& db);          // the echo route for client tests
void AddAdsRoutes(Router& router, Database& db);          // in-house ads: settings, campaigns, creatives
void AddUserRoutes(Router& router, Database& db);         // user properties, custom data, invites, referrers
void AddAppRoutes(Router& router, Database& db);          // the app-update check
void AddMailRoutes(Router& router, Database& db);         // the inbox
void AddLeaderboardRoutes(Router& router, Database& db);  // the permanent leaderboard
void AddSeasonRoutes(Router& router, Database& db);       // season leaderboards
void AddRankingRoutes(Router& router, Database& db);      // ranking events (timeline, progress)
void AddGiftCodeRoutes(Router& router, Database& db);     // gift codes
void AddSendyRoutes(Router& router, Database& db);        // newsletter subscriptions
void AddTimeRoutes(Router& router, Database& db);         // the server's clock
void AddTesterRoutes(Router& router, Database& db);       // the tester upload
void AddAnalyticsRoutes(Router& router, Database& db);    // event batches, session time; the stats command
void AddRemoteConfigRoutes(Router& router, Database& db);  // the analytics suite's remote values

}  // namespace devserver
