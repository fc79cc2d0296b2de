/*
 * Sends profile writes, reads the profile back, and handles invite codes and referrer reports.
 * Writes pass through Upload, which either sends at once or stores the map in the process-wide
 * UserState and makes sure one routine is waiting on the client; that routine drains the stored
 * maps when login and network are both there. Both ways build their request with BuildUpload, so
 * the filtering of names and values is the same. Reads and invite calls do not wait: they are sent
 * immediately and only adapt the answer for the caller.
 */
#include "backend/services/PliqUser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "backend/core/DomainHelper.h"
#include "backend/services/ServiceText.h"
#include "engine/core/Ref.h"
#include "engine/io/Log.h"
#include "engine/platform/Network.h"

namespace backend {

namespace {

// Process-wide, as the client's own state: the latest pending map of each kind, whether a deferred
// upload routine runs (and on which client), and whether the deep link was reported.
struct UserState {
    // Indexed by the value of Kind: 0 for properties, 1 for custom data. An empty slot means
    // nothing is waiting, whereas a stored empty map still counts as a pending write.
    std::array<std::optional<ValueMap>, 2> queueParams;
    bool pending = false;
    // Meaningful together with the flag above: a routine noted for another client does not keep
    // Upload from starting one on the current client.
    engine::Ref<PliqService> pendingOn;
    bool sendDeepLink = false;
};

UserState& State() {
    static UserState state;
    return state;
}

// The deferred routine asks this again each frame, so it should stay cheap and free of side
// effects.
bool CanSendNow(const PliqService& client) {
    return client.IsLoggedIn() && engine::Network::IsReachable();
}

// Strings are returned without the quotes that dump would add; other values become their JSON
// text, so a "|" inside a nested array is found as well.
std::string ValueText(const wire::Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

void PliqUser::ResetState() {
    // Clears the bookkeeping only and does not stop a routine that is already running. Such a
    // routine ends by itself when it can next send and finds both slots empty.
    State() = UserState{};
}

bool PliqUser::HasPendingUpload() {
    // A map already taken by the routine no longer counts, even while its request is in flight.
    const UserState& s = State();
    return s.queueParams[0].has_value() || s.queueParams[1].has_value();
}

// --- writes ------------------------------------------------------------------------------------

void PliqUser::SetUserProperties(const std::vector<wire::Property>& properties) {
    if (!PliqService::GetInstance()) return;
    ValueMap map;
    for (const wire::Property& p : properties) {
        std::string name = wire::PropertyPresetName(p.name);
        // A repeated name overwrites the value and keeps the first position: name=A, scene=1,
        // name=B becomes name=B, scene=1.
        auto same =
            std::find_if(map.begin(), map.end(), [&](const auto& pair) { return pair.first == name; });
        if (same != map.end())
            same->second = p.value;
        else
            map.emplace_back(name, p.value);
    }
    Upload(Kind::Properties, map);
}

void PliqUser::SetUserProperties(const ValueMap& properties) {
    Upload(Kind::Properties, properties);
}

void PliqUser::SetCustomData(const ValueMap& data) {
    Upload(Kind::CustomData, data);
}

// Filters the pairs and builds the POST without sending it. Rejected pairs are logged and left out
// while the rest still goes; if none remain, the body is "{}".
RequestInfo PliqUser::BuildUpload(Kind kind, const ValueMap& map) {
    wire::Json body = wire::Json::object();
    for (const auto& [key, value] : map) {
        if (key.empty()) {
            engine::Log::Error("Property name is null or empty!!");
            continue;
        }
        // The check covers properties only, so custom data may use the keys "name" and "avatar"
        // with any text. For properties, a name of "A|B" is dropped and an avatar in the same map
        // is still sent.
        if (kind == Kind::Properties && (key == "name" || key == "avatar")) {
            std::string text = ValueText(value);
            // Rows of the leaderboards are "|"-separated: a name or avatar holding one would break them.
            if (text.find('|') != std::string::npos) {
                engine::Log::Error("Invalid character in " + text);
                continue;
            }
        }
        body[key] = value;  // a later pair with the same key wins, at the first one's place
    }
    std::string path = kind == Kind::Properties ? "/api/user/set" : "/api/user/set/custom/data";
    RequestInfo request(DomainHelper::domainPliq + path, "POST");
    // Invalid UTF-8 in a key or value is replaced instead of throwing, which matters in the
    // deferred routine, where no caller could catch it.
    request.SetBodyRaw(body.dump(-1, ' ', false, wire::Json::error_handler_t::replace));
    return request;
}

// Chooses between sending now and storing for later. The direct way leaves stored maps alone; they
// belong to the routine.
void PliqUser::Upload(Kind kind, const ValueMap& map) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    if (CanSendNow(*client)) {
        client->Send<std::string>(BuildUpload(kind, map), SuccessHandler<std::string>{}, ErrorHandler{},
                                  true);
        return;
    }
    UserState& s = State();
    // Only the latest map of a kind is sent; a pending map of the other kind stays pending.
    s.queueParams[static_cast<int>(kind)] = map;
    // A routine already running on this client will find the new map in its slot, so a second one
    // would only compete for it.
    if (s.pending && s.pendingOn.get() == client) return;
    // Flag and client are recorded before the start because the routine clears both when it ends.
    // In the reverse order, a routine that finished at once would leave the flag set and block
    // later starts.
    s.pending = true;
    s.pendingOn = engine::Ref<PliqService>(client);
    client->StartRoutine(CoDeferredUpload(client));
}

// Runs on the client passed in, which must stay valid for as long as the routine does. Each round
// waits until sending is possible, then sends properties and custom data one after the other,
// awaiting each request.
engine::Routine PliqUser::CoDeferredUpload(PliqService* client) {
    UserState& s = State();
    for (;;) {
        while (!CanSendNow(*client)) co_await engine::NextFrame();
        bool sent = false;
        for (Kind kind : {Kind::Properties, Kind::CustomData}) {
            std::optional<ValueMap>& slot = s.queueParams[static_cast<int>(kind)];
            if (!slot) continue;
            // The slot is emptied before the await, so a write stored during the request fills it
            // afresh and is not erased afterwards. The reset is needed because a moved-from
            // optional still reports a value.
            ValueMap map = std::move(*slot);
            slot.reset();
            engine::Routine send = client->SendRequest<std::string>(
                BuildUpload(kind, map), SuccessHandler<std::string>{}, ErrorHandler{}, true);
            co_await std::move(send);
            sent = true;
        }
        // A write that came while the upload was in flight (and could not go at once) is sent too.
        if (!sent || !HasPendingUpload()) break;
    }
    // No suspension lies between the last look at the slots and this line. A write on the same
    // thread therefore either is seen by the loop or finds the flag cleared and starts a new
    // routine.
    s.pending = false;
    s.pendingOn = nullptr;
}

// --- reads -------------------------------------------------------------------------------------

void PliqUser::GetProperties(const std::vector<wire::PropertyPreset>& fields,
                             std::function<void(const std::string&)> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // An empty field list leaves the parameter empty, the same request the whole-profile overload
    // sends.
    std::string names =
        services::JoinNames(fields, [](wire::PropertyPreset p) { return wire::PropertyPresetName(p); });
    RequestInfo request(DomainHelper::domainPliq + "/api/user/properties?fields=" + names, "GET");
    client->Send<std::string>(
        request,
        [onSuccess](std::string text) {
            if (onSuccess) onSuccess(text);
        },
        std::move(onError), true);
}

void PliqUser::GetProperties(std::function<void(const wire::UserProperties&)> onSuccess,
                             ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    RequestInfo request(DomainHelper::domainPliq + "/api/user/properties?fields=", "GET");
    client->Send<std::string>(
        request,
        [onSuccess, onError](std::string text) {
            if (text.empty()) {
                if (onError) onError(200, "Not Found Data");
                return;
            }
            // The callback runs inside the try as well, so an exception thrown by the caller's own
            // code is reported through onError like a parse failure.
            try {
                wire::UserProperties profile = wire::FromGeneralJson<wire::UserProperties>(text);
                if (onSuccess) onSuccess(profile);
            } catch (const std::exception& e) {
                if (onError) onError(200, e.what());
            }
        },
        onError, true);
}

void PliqUser::GetCustomData(const std::vector<std::string>& keys,
                             std::function<void(const std::string&)> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // Keys are free text, unlike the preset names above, so each is escaped on its own before
    // joining; the separators between them stay intact.
    std::string names =
        services::JoinNames(keys, [](const std::string& k) { return services::EscapeUrlPart(k); });
    RequestInfo request(DomainHelper::domainPliq + "/api/user/get/custom/data?keys=" + names, "GET");
    client->Send<std::string>(
        request,
        [onSuccess](std::string text) {
            if (onSuccess) onSuccess(text);
        },
        std::move(onError), true);
}

// --- invites -----------------------------------------------------------------------------------

void PliqUser::GetInviteCode(std::function<void(const std::string&)> onCode) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    RequestInfo request(DomainHelper::domainGame + "/api/user/inviteCode", "GET");
    client->Send<std::string>(
        request,
        [onCode](std::string text) {
            // The unsigned char parameter matters: passing a negative char to toupper is undefined
            // behaviour.
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (onCode) onCode(text);
        },
        ErrorHandler{}, true);
}

void PliqUser::GetInviteCount(std::function<void(int)> onCount) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    RequestInfo request(DomainHelper::domainGame + "/api/user/inviteCount", "GET");
    client->Send<std::string>(
        request,
        [onCount](std::string text) {
            if (auto count = services::ParseInt(text, true); count && onCount) onCount(*count);
        },
        ErrorHandler{}, true);
}

void PliqUser::GetInviteLink(std::function<void(const std::string&)> onLink) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    RequestInfo request(DomainHelper::domainGame + "/api/user/inviteLink", "GET");
    client->Send<std::string>(
        request,
        [onLink](std::string text) {
            if (onLink) onLink(text);
        },
        ErrorHandler{}, true);
}

std::string PliqUser::GetInviteReferrerCode(const std::string& inviteCode) {
    // The name and the code are encoded together, so the pair can travel as the value of one
    // "referrer" parameter, which GetReferrer decodes again.
    return services::EscapeUrlPart("inviteCode=" + inviteCode);
}

void PliqUser::GetInviteReferrerCode(std::function<void(const std::string&)> onReferrer) {
    // Goes through GetInviteCode, so the code is upper-cased before it is encoded, and a failed
    // request means onReferrer is not called.
    GetInviteCode([onReferrer](const std::string& code) {
        if (onReferrer) onReferrer(GetInviteReferrerCode(code));
    });
}

// --- referrers ---------------------------------------------------------------------------------

std::string PliqUser::GetReferrer(const std::string& link) {
    // A link without the parameter and one with an empty value both give "".
    return services::QueryParameter(link, "referrer").value_or("");
}

void PliqUser::LogInstallReferrer(const std::string& referrer) {
    PliqService* client = PliqService::GetInstance();
    if (!client || referrer.empty()) return;
    // Referrers often arrive encoded already; their escapes are kept, and anything that could end
    // the parameter ("&", "#", spaces) is escaped, so the server always reads the whole text.
    RequestInfo request(DomainHelper::domainPliq +
                            "/api/user/log/referrer?referrer=" + services::EscapeKeepingEscapes(referrer),
                        "GET");
    client->Send<std::string>(request, SuccessHandler<std::string>{}, ErrorHandler{}, true);
}

void PliqUser::SendDeepLink(const std::string& link) {
    PliqService* client = PliqService::GetInstance();
    UserState& s = State();
    // A call made before login is not remembered, so the caller has to repeat it after login. The
    // mark is tested here and set only after a report was attempted, which keeps such an early
    // call from using up the single report.
    if (!client || s.sendDeepLink || link.empty() || !client->IsLoggedIn()) return;
    LogInstallReferrer(services::QueryOf(link));
    s.sendDeepLink = true;
}

}  // namespace backend
