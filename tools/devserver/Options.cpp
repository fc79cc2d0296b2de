/*
 * Turns the command line into an Options value and holds the text of --help. ParseOptions goes
 * through the arguments once from left to right and checks values as it meets them, using the
 * small parsers above it and those of the faults and ads settings. The first bad argument ends the
 * parse with nullopt and a reason in *error. Help also gives nullopt but sets *help and no error,
 * so a caller must look at *help before it reports *error.
 */
#include "devserver/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace devserver {

namespace {

// Drops empty parts, so ",a,,b," gives "a" and "b", and empty text gives an empty list.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Accepts a sign and a fraction, such as "-1.5", but no unit: "10s" leaves text unread and fails.
// Range checks are left to the caller.
std::optional<double> Seconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// T sets the range: "-1" parses as int, so the caller must refuse it, but fails as uint64_t. Empty
// text, a leading space or plus sign, trailing characters and overflow give nullopt.
template <typename T>
std::optional<T> Whole(const std::string& text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Writes into s entry by entry, so keys before a bad one are already changed when this returns
// false; ParseOptions then discards the whole Options.
bool ParseLoginAnswer(const std::string& text, LoginSettings& s, std::string* error) {
    for (const std::string& entry : SplitList(text)) {
        size_t eq = entry.find('=');
        // Without '=' the whole entry becomes the key and the value is empty, so a bare "isTest"
        // is refused below for lacking a number.
        std::string key = entry.substr(0, eq), value = eq == std::string::npos ? "" : entry.substr(eq + 1);
        auto n = Whole<int64_t>(value);
        // The value is checked before the key, so an unknown key with a bad value is reported for
        // its value. Numbers above 2147483647 are refused although the fields have 64 bits.
        if (!n || *n < 0 || *n > 2147483647) {
            *error = "--login-answer: " + key + " needs a whole number >= 0, not '" + value + "'";
            return false;
        }
        // For the two bool settings, 0 is false and any other accepted number is true.
        if (key == "logBatchSize")
            s.logBatchSize = *n;
        else if (key == "delayTimeSendScore")
            s.delayTimeSendScore = *n;
        else if (key == "delaySendTimePlay")
            s.delaySendTimePlay = *n;
        else if (key == "allowTracking")
            s.allowTracking = *n != 0;
        else if (key == "isTest")
            s.isTest = *n != 0;
        else {
            *error = "--login-answer: unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

// The defaults in this text are typed by hand: change them together with the fields they describe,
// such as 10, 20, 0, 1, 0 in LoginSettings. The list of commands is not included; CommandsUsage
// makes it.
std::string Usage() {
    return "usage: hexstack-devserver --db FILE [options]            serve\n"
           "       hexstack-devserver --db FILE [options] COMMAND ...  change what it will answer (below)\n"
           "  --port N              port on 127.0.0.1 (default 0: a free one); the first line printed is\n"
           "                        \"listening 127.0.0.1:PORT\"\n"
           "  --db FILE             SQLite database (created when missing)\n"
           "  --token-ttl S         seconds an access token stays valid (default 3600)\n"
           "  --clock-offset S      the server's clock runs S seconds ahead of real UTC (may be negative)\n"
           "  --faults LIST         e.g. 502=0.2,504=0.1,600=once,drop=0.1,garbage=0.1,delay=2 "
           "(docs/backend.md)\n"
           "  --fault-paths P,..    faults only on paths starting with one of these (default: all)\n"
           "  --seed N              seed of the fault draws (default 1)\n"
           "  --exit-with-stdin     stop when standard input is closed (the parent has gone)\n"
           "  --app-id ID,..        accept only these app ids (default: any non-empty one)\n"
           "  --config FILE         JSON object laid over the default configuration answer\n"
           "  --login-answer K=V,.. logBatchSize, delayTimeSendScore, delaySendTimePlay, allowTracking,\n"
           "                        isTest (defaults 10, 20, 0, 1, 0)\n"
           "  --creatives DIR       the in-house ads' creative files (default: the ones the build made)\n"
           "  --ads-campaigns FILE  JSON array of campaigns (id, pknId, weight, ads, whole)\n"
           "  --ad-source T=S,..    the ad-source answer per format: T 1..7 or all, S 0 in-house, 1 network\n"
           "                        (default 1 for all)\n"
           "  --ads-config K=V,..   fileLimitCount, enableFirstRequestAds of the ads settings (60, 1)\n"
           "  --log                 one line per request on standard error\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error, bool* help) {
    Options o;
    *help = false;
    bool haveDb = false;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Help needs no --db, but it counts only when the loop reaches it: an earlier bad option
        // is reported first, and after an option that takes a value "--help" is that value.
        if (a == "--help" || a == "-h") {
            *help = true;
            return std::nullopt;
        }
        if (a == "--exit-with-stdin") {
            o.exitWithStdin = true;
            continue;
        }
        if (a == "--log") {
            o.log = true;
            continue;
        }
        // rfind with position 0 tests only the start of the text. Options must come before the
        // command: in "--db f mail add --log" the last word belongs to the command and does not
        // turn logging on.
        if (a.rfind("-", 0) != 0) {  // the words of a command, to the end of the line
            o.command.assign(argv + i, argv + argc);
            break;
        }
        // From here on every option takes a value. This test comes before the name is looked at,
        // so an unknown "--foo" at the very end is reported as needing a value.
        if (i + 1 >= argc) {
            *error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument '" + a + "'";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, which lets "--clock-offset -5" work.
        std::string v = argv[++i];
        if (a == "--port") {
            auto n = Whole<int>(v);
            if (!n || *n < 0 || *n > 65535) {
                *error = "--port needs 0..65535, not '" + v + "'";
                return std::nullopt;
            }
            o.port = *n;
        } else if (a == "--db") {
            o.db = v;
            // An empty value counts as no database. If --db is repeated, the last one decides.
            haveDb = !v.empty();
        } else if (a == "--token-ttl") {
            auto s = Seconds(v);
            if (!s || *s <= 0) {
                *error = "--token-ttl needs seconds > 0, not '" + v + "'";
                return std::nullopt;
            }
            o.tokenTtl = *s;
        } else if (a == "--clock-offset") {
            auto s = Seconds(v);
            // Negative offsets are fine; only the size is limited, to 1e9 seconds either way.
            if (!s || std::fabs(*s) > 1e9) {
                *error = "--clock-offset needs seconds, not '" + v + "'";
                return std::nullopt;
            }
            o.clockOffset = *s;
        } else if (a == "--faults") {
            std::string why;
            auto plan = FaultPlan::Parse(v, &why);
            if (!plan) {
                *error = "--faults: " + why;
                return std::nullopt;
            }
            o.faults = *plan;
            // The text is kept beside the parsed plan, as a FaultPlan cannot give it back.
            o.faultsText = v;
        } else if (a == "--fault-paths") {
            o.faultPaths = SplitList(v);
        } else if (a == "--seed") {
            auto n = Whole<uint64_t>(v);
            if (!n) {
                *error = "--seed needs a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = *n;
        } else if (a == "--app-id") {
            // A value with nothing but commas leaves the list empty, which means any app id is
            // accepted.
            o.appIds = SplitList(v);
        } else if (a == "--config") {
            // Only the name is stored, so a missing or malformed file goes unnoticed here, whereas
            // --ads-campaigns hands its file to LoadCampaigns at once.
            o.configFile = v;
        } else if (a == "--creatives") {
            o.ads.creativesDir = v;
        } else if (a == "--ads-campaigns") {
            // The loader's own reason is expected in *error, and the option's name is put in front
            // of it.
            if (!LoadCampaigns(v, &o.ads.campaigns, error)) {
                *error = "--ads-campaigns: " + *error;
                return std::nullopt;
            }
        } else if (a == "--ad-source") {
            if (!ParseAdSources(v, o.ads, error)) return std::nullopt;
        } else if (a == "--ads-config") {
            if (!ParseAdsConfig(v, o.ads, error)) return std::nullopt;
        } else if (a == "--login-answer") {
            // Changes only the keys that are named, so a repeated --login-answer adds to the
            // earlier one, whereas a repeated --app-id or --fault-paths replaces its list.
            if (!ParseLoginAnswer(v, o.login, error)) return std::nullopt;
        } else {
            *error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --db may stand anywhere among the options; a command needs it
    // as well, since its break leads here.
    if (!haveDb) {
        *error = "--db FILE is required";
        return std::nullopt;
    }
    return o;
}

}  // namespace devserver
