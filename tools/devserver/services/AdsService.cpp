// In-house ads (the ads base URL points here):
//   GET  /api/ads/config                 -> {"fileLimitCount": N, "enableFirstRequestAds": B}
//   GET  /api/ads/request                -> a campaign, picked by weight among all
//   GET  /api/ads/load?type=N            -> a campaign with a creative of format N, picked by weight,
//                                           with only its format-N creatives (404 when none has one)
//   GET  /api/ads/getAdSource?type=N     -> "0" (in-house) or "1" (the network), as text
//   POST /api/ads/interact               <- {"campId": "...", "act": 1|2, "type": 1..7}, stored
//   GET  /ads/file?name=NAME             -> a creative file of --creatives (no token, no PackageName)
//   GET  /ads/blob?bytes=N[&type=T]      -> N bytes that are no image or video (for hostile tests)
// The API routes need a token; in campaign strings "{base}" becomes this server's base URL.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>

#include "devserver/services/Services.h"

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// 256 << 20 is 268435456 bytes (256 MiB). Blob accepts this size itself and refuses one byte more.
constexpr int64_t kMaxBlob = 256ll << 20;

// Returns 1 to 7 or throws, so a route that calls this can never hand Pick a 0, which there means
// "any campaign".
int TypeParam(Call& call) {
    std::string text = call.Param("type");
    int type = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), type);
    // from_chars stops at the first character it cannot use and still reports success: "3x" gives
    // 3 with `end` at the x. Only the comparison with the end of the text refuses it. Empty text
    // and numbers too large for an int come back in `ec`.
    if (ec != std::errc() || end != text.data() + text.size())
        throw HttpError(400, "type is \"" + text + "\", not a number");
    if (type < 1 || type > 7) throw HttpError(400, "type " + text + " is not an ad format (1 to 7)");
    return type;
}

// Walks the value recursively and rewrites its strings in place. Iterating an object visits its
// member values, so member names keep any marker they contain.
void Substitute(Json& value, const std::string& base) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // 6 is the length of "{base}". Each search starts again at the front, so `base` must not
        // contain the marker itself or the loop would never end.
        for (size_t at; (at = text.find("{base}")) != std::string::npos;) text.replace(at, 6, base);
        value = text;
    } else if (value.is_structured()) {
        for (auto& child : value) Substitute(child, base);
    }
}

// One instance serves both campaign routes, so they draw from the same random sequence. The only
// state that changes after construction is rng_, which mutex_ guards.
class Campaigns {
  public:
    // The campaign as the client gets it: id, ads, pknId (and only format `type`'s ads unless the
    // campaign is served whole); null when no campaign has such an ad. `type` 0: any campaign.
    Json Pick(const AdsSettings& settings, int type, const std::string& base) {
        // Configured campaigns replace the defaults completely; the two lists are never mixed.
        // `all` is a reference, and the candidates below point into it rather than copying.
        const Json& all = settings.campaigns.empty() ? defaults_ : settings.campaigns;
        std::vector<const Json*> candidates;
        std::vector<double> weights;
        for (const Json& c : all) {
            bool fits = type == 0;
            // These are lookups on a const value, which cannot add a missing member, so every
            // campaign must already have "ads" when it gets here (and "id", read below).
            for (const Json& item : c["ads"])
                if (item.contains("type") && item["type"] == type) fits = true;
            double weight = c.contains("weight") ? c["weight"].get<double>() : 1.0;
            // A weight of 0 or less takes a campaign out of the draw, even when it is the only one
            // that fits. It also means the distribution sees positive weights only.
            if (!fits || weight <= 0) continue;
            candidates.push_back(&c);
            weights.push_back(weight);
        }
        // The null tells the routes to answer 404. It must come before the draw: a distribution
        // without weights yields index 0, which would read past the empty candidate list.
        if (candidates.empty()) return nullptr;
        size_t chosen = 0;
        {
            // Drawing advances rng_, so concurrent requests must take turns. The candidates and
            // weights are local and need no lock.
            std::lock_guard<std::mutex> lock(mutex_);
            // The result is an index into `weights`, and so into `candidates`, which were filled
            // in step. Weights 1 and 3 give index 0 a quarter of the time and index 1 three
            // quarters.
            chosen = std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng_);
        }
        const Json& c = *candidates[chosen];
        // "whole" only affects which creatives are sent. To be a candidate for a format, the
        // campaign still needs at least one creative of that format.
        bool whole = type == 0 || c.value("whole", false);
        Json ads = Json::array();
        for (const Json& item : c["ads"])
            if (whole || (item.contains("type") && item["type"] == type)) ads.push_back(item);
        // Built from the named members only, so "weight" and "whole" stay on the server.
        Json out{{"id", c["id"]}, {"ads", ads}, {"pknId", c.value("pknId", std::string())}};
        // Works on the copy: the stored campaign keeps its "{base}" markers for the next request.
        Substitute(out, base);
        return out;
    }

  private:
    Json defaults_ = DefaultCampaigns();
    std::mutex mutex_;
    // The fixed seed makes a restarted server repeat the same picks for the same sequence of
    // requests and campaigns.
    std::mt19937_64 rng_{1};
};

// The checks shared by the GET routes under /api/ads. They run before a route reads its
// parameters; `query` names the parameters that route takes.
void ApiGet(Call& call, const std::vector<std::string>& query) {
    call.RequireNoBody();
    call.RequireContentType(kJsonType);
    call.RequireQuery(query);
}

// Checks the whole body before touching the database, so a refused action leaves no row in
// ad_actions.
void Interact(Call& call) {
    call.RequireContentType(kJsonType);
    call.RequireQuery({});
    // With exceptions turned off, malformed JSON yields a discarded value, which the next line
    // turns into a 400.
    Json body = Json::parse(call.req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw HttpError(400, "the body must be a JSON object");
    for (const auto& [key, value] : body.items())
        if (key != "campId" && key != "act" && key != "type")
            throw HttpError(400, "ActionAdsData has no member \"" + key + "\"");
    // `contains` has to come first: on a non-const object, operator[] would insert a null under
    // the missing name.
    if (!body.contains("campId") || !body["campId"].is_string())
        throw HttpError(400, "ActionAdsData campId must be a string");
    // The integer test matters because the JSON library compares across number types: 1.0 == 1
    // holds, and would otherwise pass as an act.
    if (!body.contains("act") || !body["act"].is_number_integer() || (body["act"] != 1 && body["act"] != 2))
        throw HttpError(400, "ActionAdsData act must be 1 (Show) or 2 (Click)");
    if (!body.contains("type") || !body["type"].is_number_integer() || body["type"] < 1 || body["type"] > 7)
        throw HttpError(400, "ActionAdsData type must be an ad format 1 to 7");
    std::string campId = body["campId"].get<std::string>();
    int64_t act = body["act"].get<int64_t>(), type = body["type"].get<int64_t>();
    call.state.db.Transaction([&](sqlite3* db) {
        Statement add(db,
                      "INSERT INTO ad_actions (request_id, at, user_id, camp_id, act, type) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        add.Bind(1, call.requestId).Bind(2, call.state.clock.NowIso()).Bind(3, call.userId);
        add.Bind(4, campId).Bind(5, act).Bind(6, type).Run();
    });
    // Reached only when the transaction did not throw, so a client is not told "ok" for an action
    // that failed to store.
    call.ReplyJson(Json{{"ok", true}});
}

// The name gets joined to the creatives folder, so it must stay a single plain file name. "a/b"
// fails on the slash and ".." on its leading dot, while "a..b" passes.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

// Decides by the ending alone and with case: "a.png" is image/png, but "a.PNG" falls through to
// application/octet-stream.
std::string ContentTypeOf(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        // The length test guards the subtraction, which would wrap around for a name shorter than
        // the ending and make compare throw.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".mp4")) return "video/mp4";
    return "application/octet-stream";
}

void File(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({"name"});
    std::string name = call.Param("name");
    if (!SafeFileName(name)) throw HttpError(400, "\"" + name + "\" is not a creative's name");
    const std::string& dir = call.state.ads.creativesDir;
    // Without this test, an empty folder joined with the name would be a path relative to the
    // server's working directory.
    if (dir.empty()) throw HttpError(404, "no creatives folder (--creatives)");
    std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
    if (!in) throw HttpError(404, "no creative " + name);
    std::stringstream bytes;
    bytes << in.rdbuf();
    call.ReplyBytes(bytes.str(), ContentTypeOf(name));
}

// "type" is optional here, so the loop refuses unknown names only; a missing "bytes" is left to
// the number check.
void Blob(Call& call) {
    call.RequireNoBody();
    for (const auto& [key, value] : call.req.params)
        if (key != "bytes" && key != "type") throw HttpError(400, "unknown query parameter \"" + key + "\"");
    std::string text = call.Param("bytes");
    int64_t size = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (ec != std::errc() || end != text.data() + text.size() || size < 0 || size > kMaxBlob)
        throw HttpError(400, "bytes is \"" + text + "\", not 0 to " + std::to_string(kMaxBlob));
    std::string type = call.req.has_param("type") ? call.Param("type") : "image/png";
    // Streamed in pieces: a large blob is never held whole.
    call.res.status = 200;
    // The library calls the provider again with the remaining length until `size` bytes are sent.
    // 100000 bytes take two calls: 65536, then 34464.
    call.res.set_content_provider(static_cast<size_t>(size), type,
                                  [](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // Static, so all blob requests share one 64 KiB buffer that
                                      // is only read once built.
                                      static const std::string piece(64 << 10, 'x');
                                      (void)offset;
                                      return sink.write(piece.data(), std::min(length, piece.size()));
                                  });
}

}  // namespace

void AddAdsRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS ad_actions (
            id INTEGER PRIMARY KEY,
            request_id INTEGER NOT NULL REFERENCES requests (id),
            at TEXT NOT NULL,
            user_id TEXT NOT NULL,
            camp_id TEXT NOT NULL,
            act INTEGER NOT NULL,
            type INTEGER NOT NULL);
    )sql");
    // Both campaign handlers hold a copy of this pointer, which keeps the object alive after this
    // function returns.
    auto campaigns = std::make_shared<Campaigns>();
    router.Add({"GET", "/api/ads/config", Auth::Bearer, [](Call& call) {
                    ApiGet(call, {});
                    const AdsSettings& s = call.state.ads;
                    call.ReplyJson(Json{{"fileLimitCount", s.fileLimitCount},
                                        {"enableFirstRequestAds", s.enableFirstRequestAds}});
                }});
    router.Add({"GET", "/api/ads/request", Auth::Bearer, [campaigns](Call& call) {
                    ApiGet(call, {});
                    Json c = campaigns->Pick(call.state.ads, 0, call.state.baseUrl);
                    if (c.is_null()) throw HttpError(404, "no campaign");
                    call.ReplyJson(c);
                }});
    router.Add({"GET", "/api/ads/load", Auth::Bearer, [campaigns](Call& call) {
                    ApiGet(call, {"type"});
                    int type = TypeParam(call);
                    Json c = campaigns->Pick(call.state.ads, type, call.state.baseUrl);
                    if (c.is_null()) throw HttpError(404, "no campaign for type " + std::to_string(type));
                    call.ReplyJson(c);
                }});
    router.Add({"GET", "/api/ads/getAdSource", Auth::Bearer, [](Call& call) {
                    ApiGet(call, {"type"});
                    int type = TypeParam(call);
                    const AdsSettings& s = call.state.ads;
                    auto it = s.adSource.find(type);
                    // A format without an entry of its own in adSource gets the default source.
                    int source = it == s.adSource.end() ? s.defaultSource : it->second;
                    call.ReplyBytes(std::to_string(source), "text/plain");
                }});
    router.Add({"POST", "/api/ads/interact", Auth::Bearer, Interact});
    router.Add({"GET", "/ads/file", Auth::None, File, false});
    router.Add({"GET", "/ads/blob", Auth::None, Blob, false});
}

}  // namespace devserver
