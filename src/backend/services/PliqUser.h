// The backend's profile of the player: named user properties (scene, push token, attribution id and
// others), free-form custom data, the invite code, link and count, and install-referrer reports.
//
// Writes made while the client is offline or not yet logged in are held back and sent once it is:
// the latest pending map of each kind (properties, custom data) is sent, by one routine on the client
// that looks every frame. Every operation does nothing, calling no callback, without a client.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/PropertyPreset.h"
#include "backend/wire/UserProperties.h"

namespace backend {

// Names to values in the order given; a later entry with the same name wins.
using ValueMap = std::vector<std::pair<std::string, wire::Json>>;

class PliqUser {
  public:
    // --- writes (no callbacks; errors reach only PliqService::OnApiError) ---
    static void SetUserProperties(const std::vector<wire::Property>& properties);
    static void SetUserProperties(const ValueMap& properties);
    static void SetCustomData(const ValueMap& data);

    // --- reads ---
    // The answer text for the named fields (all of them when `fields` is empty).
    static void GetProperties(const std::vector<wire::PropertyPreset>& fields,
                              std::function<void(const std::string&)> onSuccess, ErrorHandler onError);
    // The whole profile; an empty answer is 200 "Not Found Data", an unreadable one 200 and why.
    static void GetProperties(std::function<void(const wire::UserProperties&)> onSuccess,
                              ErrorHandler onError);
    static void GetCustomData(const std::vector<std::string>& keys,
                              std::function<void(const std::string&)> onSuccess, ErrorHandler onError);

    // --- invites (no error callbacks: on an error nothing is called) ---
    static void GetInviteCode(std::function<void(const std::string&)> onCode);  // upper-cased
    static void GetInviteCount(std::function<void(int)> onCount);               // not called for a non-number
    static void GetInviteLink(std::function<void(const std::string&)> onLink);
    // "inviteCode=" + the code, URL-encoded as a whole.
    static std::string GetInviteReferrerCode(const std::string& inviteCode);
    static void GetInviteReferrerCode(std::function<void(const std::string&)> onReferrer);

    // --- referrers ---
    // The decoded "referrer" query parameter of a link, or "".
    static std::string GetReferrer(const std::string& link);
    static void LogInstallReferrer(const std::string& referrer);
    // Reports the link's query once per process, once the client is logged in.
    static void SendDeepLink(const std::string& link);

    // Forgets the pending writes and the deep-link mark, as a new process would (tests).
    static void ResetState();
    // Whether a write waits for the login (tests, diagnostics).
    static bool HasPendingUpload();

  private:
    enum class Kind { Properties = 0, CustomData = 1 };
    static void Upload(Kind kind, const ValueMap& map);
    static RequestInfo BuildUpload(Kind kind, const ValueMap& map);
    static engine::Routine CoDeferredUpload(PliqService* client);
};

}  // namespace backend
