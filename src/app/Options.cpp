/*
 * Turns argv into an Options value and refuses malformed input at the point where it is read.
 * Parsing is one pass from left to right: shared options are recognised before or after the
 * command, the first other word becomes the command, and words not recognised after it are kept in
 * rest for that command. The first bad argument ends the parse with a message, so a caller gets
 * either a complete Options or none. Ad settings are parsed here just to check them and are stored
 * as text, to be parsed again when the services are made.
 */
#include "app/Options.h"

#include <cstdlib>

#include "engine/net/Http.h"
#include "engine/script/Script.h"
#include "platform/desktop/SimulatedAds.h"

namespace hexstack::app {

std::string Usage() {
    return "usage:\n"
           "  hexstack [options]                        play in a window\n"
           "  hexstack --headless --script FILE [opts]  play without a window, driven by a script\n"
           "  hexstack sim SCENARIO.json                resolve scripted placements, print JSON\n"
           "  hexstack levels --check                   validate every packaged level\n"
           "  hexstack bot [--levels 1-50] [--seeds N] [--policy greedy|lookahead|random[,..]]\n"
           "               [--jobs J] [--out DIR]       play the levels with a bot, report the difficulty\n"
           "  hexstack notifications                    list scheduled local notifications\n"
           "options:\n"
           "  --data-dir DIR   persistent data folder (save file, preferences)\n"
           "  --content DIR    packaged content folder\n"
           "  --seed N         fix the random seed\n"
           "  --backend URL    backend base address (https://, or http:// to this machine)\n"
           "  --offline        play as if the network were down\n"
           "  --size WxH       window or off-screen size in pixels (default 540x960)\n"
           "  --ads SETTINGS   simulated ad network, e.g. fill=0.8,latency=2,revenue=0.002; also\n"
           "                   video=S (a rewarded video pays after S s), skip=S (an interstitial\n"
           "                   closes after S s); unnamed keys: fill=1,latency=1,revenue=0.002,\n"
           "                   video=5,skip=3; without --ads a headless run has no ads (fill=0)\n"
           "  --fast           headless: run frames as fast as possible\n"
           "  --dev            show the developer controls\n";
}

// Leaves why untouched when the address is good.
bool IsBackendUrl(std::string_view url, std::string* why) {
    if (engine::net::ParseHttpUrl(std::string(url), nullptr)) return true;
    if (why)
        *why =
            "it is not an http:// or https:// address with a host, an optional port from 1 to 65535 "
            "and no spaces";
    return false;
}

// error is written without a null check, so callers must pass a real string. When an option is
// repeated the last value wins: "--seed 1 --seed 2" gives seed 2.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    // Takes the argument after the flag and moves i onto it, so the loop's own ++i then steps past
    // both. With argc 3 and "--seed" at index 2, i + 1 is 3 and the value is reported missing.
    auto value = [&](int& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            *error = flag + " needs a value";
            return std::nullopt;
        }
        std::string v = argv[++i];
        // An empty value would quietly mean "the default" (the player's own data folder, say).
        if (v.empty()) {
            *error = flag + " needs a value, not an empty text";
            return std::nullopt;
        }
        return v;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.empty()) {
            *error = "an empty argument (\"\") is neither an option nor a command";
            return std::nullopt;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--script" || a == "--data-dir" || a == "--content" || a == "--backend" ||
                   a == "--seed" || a == "--size" || a == "--ads") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (a == "--script")
                o.script = *v;
            else if (a == "--data-dir")
                o.dataDir = *v;
            else if (a == "--content")
                o.contentDir = *v;
            else if (a == "--backend") {
                std::string why;
                if (!IsBackendUrl(*v, &why)) {
                    *error = "--backend needs an address like https://host[:port][/path], not '" + *v +
                             "': " + why;
                    return std::nullopt;
                }
                o.backendUrl = *v;
            } else if (a == "--ads") {
                std::string why;
                if (!platform::SimulatedAdsOptions::Parse(*v, &why)) {
                    *error = "--ads: " + why;
                    return std::nullopt;
                }
                o.ads = *v;
            } else if (a == "--seed") {
                long long n;
                // n is a signed 64-bit value, so the highest seed that can be given is
                // 9223372036854775807 although the field is unsigned.
                if (!engine::ParseInt(*v, n) || n < 0) {
                    *error = "--seed needs a whole number >= 0, not '" + *v + "'";
                    return std::nullopt;
                }
                o.seed = static_cast<uint64_t>(n);
            } else {
                // "540x960" has its x at index 3, giving "540" and "960". The test for npos has to
                // come first: npos + 1 wraps to 0, and the height would be read from the whole
                // text. Sides of exactly 64 and 8192 pass.
                auto x = v->find('x');
                long long w = 0, h = 0;
                if (x == std::string::npos || !engine::ParseInt(v->substr(0, x), w) ||
                    !engine::ParseInt(v->substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                    *error = "--size needs WIDTHxHEIGHT between 64 and 8192, not '" + *v + "'";
                    return std::nullopt;
                }
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            }
        } else if (a == "--help" || a == "-h") {
            // Also taken after a command, which it replaces: "bot --help" ends up with the command
            // help.
            o.command = "help";
        } else if (!a.empty() && a[0] == '-' && o.command.empty()) {
            *error = "unknown option '" + a + "'";
            return std::nullopt;
        } else if (o.command.empty()) {
            // From here on the check for unknown options is off, since it needs an empty command:
            // "bot --levels 1-50" puts "--levels" and "1-50" in rest, while "--levels 1-50 bot" is
            // refused.
            o.command = a;
        } else {
            o.rest.push_back(a);
        }
    }
    return o;
}

}  // namespace hexstack::app
