// The server's clock: GET /api/time/utctime, a tick count (100 ns units since 0001-01-01) as
// decimal text.
#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

void UtcTime(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    kit::ReplyText(call, std::to_string(call.state.clock.NowTicks()));
}

}  // namespace

void AddTimeRoutes(Router& router, Database&) {
    router.Add({"GET", "/api/time/utctime", Auth::Bearer, UtcTime});
}

}  // namespace devserver
