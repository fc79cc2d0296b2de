// /api/dev/echo (GET or POST, needs a valid bearer token): a route of the server's own for client
// tests, so that the main-loop and background paths can be tried before the services that use them
// exist. It answers the request's body with its Content-Type (200). With ?status=N it answers N
// instead, with an error body {"StatusCode": N, "Message": message} or, with &raw=1, with the plain
// text of the message (an error answer that carries no error body).
#include <charconv>

#include "devserver/Wire.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

void Echo(Call& call) {
    for (const auto& [key, value] : call.req.params) {
        if (key != "status" && key != "message" && key != "raw")
            throw HttpError(400, "unknown query parameter \"" + key + "\"");
    }
    if (call.req.has_param("status")) {
        std::string text = call.Param("status");
        int status = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), status);
        if (ec != std::errc() || end != text.data() + text.size() || status < 200 || status > 699)
            throw HttpError(400, "status is \"" + text + "\", not a status from 200 to 699");
        std::string message = call.req.has_param("message") ? call.Param("message") : "echo " + text;
        if (call.Param("raw") == "1")
            call.ReplyBytes(message, "text/plain", status);
        else
            call.ReplyJson(ErrorMessageJson(status, message), status);
        return;
    }
    std::string type =
        call.req.has_header("Content-Type") ? call.req.get_header_value("Content-Type") : kJsonType;
    call.ReplyBytes(call.req.body, type);
}

}  // namespace

void AddDevRoutes(Router& router, Database&) {
    router.Add({"GET", "/api/dev/echo", Auth::Bearer, Echo});
    router.Add({"POST", "/api/dev/echo", Auth::Bearer, Echo});
}

}  // namespace devserver
