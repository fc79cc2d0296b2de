/*
 * Runs a text script against a ScriptHost. The whole text is parsed into words and every command
 * name is looked up in a process-wide table before the first command runs; then the lines run in
 * order until one errors, an expectation fails or the host is asked to quit. Run returns 2 for a
 * script or command error, 1 for a failed expectation, and otherwise 0 or the host's exit code.
 */
#include "engine/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/script/ScriptInput.h"

namespace engine {

// Written as a negated comparison so that NaN returns here too.
void ScriptHost::RunSeconds(double seconds) {
    if (!(seconds > 0)) return;
    // Rounds up so the wait is at least as long as asked: 0.11 s at 60 frames a second is 6.6, so
    // 7 frames. The small subtraction keeps a whole multiple whole when division lands a hair
    // above it, so 0.1 s stays 6 frames.
    double frames = std::ceil(seconds / frameTime() - 1e-9);
    // Callers refuse longer waits; the clamp only keeps the conversion defined.
    if (!(frames <= static_cast<double>(kMaxFramesPerCommand))) frames = kMaxFramesPerCommand;
    // A positive wait too tiny to survive the subtraction still runs one frame.
    RunFrames(frames < 1 ? 1 : static_cast<int>(frames));
}

std::optional<std::string> ScriptHost::TooLong(const char* command, const std::string& text,
                                               double seconds) const {
    // Must stay the same formula as in RunSeconds; then a wait accepted here is never shortened by
    // the clamp there. An empty result means the wait fits.
    if (std::ceil(seconds / frameTime() - 1e-9) <= kMaxFramesPerCommand) return std::nullopt;
    char longest[64];
    // Rounded down so that the suggested number is itself accepted: a limit of 1000 frames at 60 a
    // second would be 16.67 s and print as 16.
    std::snprintf(longest, sizeof longest, "%.0f", std::floor(kMaxFramesPerCommand * frameTime()));
    return std::string(command) + " takes at most " + longest + " seconds (" +
           std::to_string(kMaxFramesPerCommand) + " frames), not " + text;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno only on a range error and never clears it, so an older value would look
    // like a failure.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "1.5s" fails; "1e999" fails by range, and "inf" and
    // "nan" by the finite check. `out` is written only on success.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 10 is fixed, so "010" is ten, while "0x10" and "2.5" stop early and are refused.
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

std::map<std::string, ScriptCommands::Entry>& ScriptCommands::Table() {
    static std::map<std::string, Entry> table;
    return table;
}

void ScriptCommands::Register(const std::string& name, std::string usage, ScriptCommand command) {
    // A name that is already registered gets its entry replaced.
    Table()[name] = Entry{std::move(usage), std::move(command)};
}

const ScriptCommands::Entry* ScriptCommands::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::Usages() {
    std::vector<std::string> out;
    // The map is ordered by name, so the usages come out sorted by command.
    for (const auto& [name, e] : Table()) out.push_back(e.usage);
    return out;
}

namespace {

ScriptResult NeedArgs(const ScriptLine& line, std::size_t count, const char* usage) {
    // args[0] is the command itself, hence the extra one: "wait 2" has two args for a count of 1.
    if (line.args.size() != count + 1) return ScriptResult::Error(std::string("usage: ") + usage);
    return ScriptResult::Ok();
}

// The expected value of `expect`: JSON when it parses as JSON, else the word as a string.
nlohmann::json ExpectedValue(const std::string& word) {
    // Parsing without exceptions lets a plain word such as idle fall through to a string, while 3
    // and true become a number and a boolean. To expect the string 3, the JSON quotes must survive
    // the script's own quoting: "\"3\"".
    auto parsed = nlohmann::json::parse(word, nullptr, false);
    if (!parsed.is_discarded()) return parsed;
    return nlohmann::json(word);
}

bool SameValue(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        // The tolerance is 0.000001 up to magnitude 1 and grows with the values beyond it, about
        // 0.001 at 1000. Numbers inside arrays or objects do not pass through here and must match
        // exactly.
        return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    }
    return a == b;
}

}  // namespace

// Replaces commands already registered under these names. Run calls this once, on its first use,
// so a command meant to override a built-in has to be registered after that.
void ScriptCommands::RegisterBuiltins() {
    RegisterInputScriptCommands();
    Register("wait", "wait SECONDS", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 1, "wait SECONDS"); r.kind != ScriptResult::Kind::Ok) return r;
        double s;
        if (!ParseNumber(line.args[1], s) || s < 0)
            return ScriptResult::Error("wait needs a number of seconds >= 0");
        // Refused here because RunSeconds would silently clamp a longer wait.
        if (auto tooLong = host.TooLong("wait", line.args[1], s)) return ScriptResult::Error(*tooLong);
        host.RunSeconds(s);
        return ScriptResult::Ok();
    });
    Register("frames", "frames N", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 1, "frames N"); r.kind != ScriptResult::Kind::Ok) return r;
        long long n;
        if (!ParseInt(line.args[1], n) || n < 0)
            return ScriptResult::Error("frames needs a whole number >= 0");
        // Checked while still a long long, since the cast to int below could not hold every parsed
        // value.
        if (n > ScriptHost::kMaxFramesPerCommand)
            return ScriptResult::Error("frames takes at most " +
                                       std::to_string(ScriptHost::kMaxFramesPerCommand) + " frames, not " +
                                       line.args[1]);
        host.RunFrames(static_cast<int>(n));
        return ScriptResult::Ok();
    });
    Register("dump", "dump PATH", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 1, "dump PATH"); r.kind != ScriptResult::Kind::Ok) return r;
        std::ofstream out(line.args[1], std::ios::binary | std::ios::trunc);
        if (!out) return ScriptResult::Error("cannot write the dump to '" + line.args[1] + "'");
        out << Inspector::Dump(host.world()).dump(2) << "\n";
        if (!out) return ScriptResult::Error("writing the dump to '" + line.args[1] + "' failed");
        return ScriptResult::Ok();
    });
    Register("expect", "expect PATH-IN-DUMP VALUE", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 2, "expect PATH-IN-DUMP VALUE"); r.kind != ScriptResult::Kind::Ok)
            return r;
        // A fresh dump for each expect, so it sees the world as the preceding commands left it.
        nlohmann::json doc = Inspector::Dump(host.world());
        std::string error;
        const nlohmann::json* got = Inspector::Lookup(doc, line.args[1], &error);
        nlohmann::json want = ExpectedValue(line.args[2]);
        // Failed rather than Error: a path that is not in the dump counts as an unmet expectation
        // and makes Run return 1, not 2.
        if (!got)
            return ScriptResult::Failed("expect " + line.args[1] + ": " + error + " (wanted " + want.dump() +
                                        ")");
        if (!SameValue(*got, want))
            return ScriptResult::Failed("expect " + line.args[1] + ": wanted " + want.dump() + ", got " +
                                        got->dump());
        return ScriptResult::Ok();
    });
    Register("pause", "pause", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 0, "pause"); r.kind != ScriptResult::Kind::Ok) return r;
        host.world().SendAppPause(true);
        return ScriptResult::Ok();
    });
    Register("resume", "resume", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 0, "resume"); r.kind != ScriptResult::Kind::Ok) return r;
        host.world().SendAppPause(false);
        return ScriptResult::Ok();
    });
    Register("restart", "restart", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 0, "restart"); r.kind != ScriptResult::Kind::Ok) return r;
        std::string error;
        if (!host.Restart(&error)) return ScriptResult::Error("restart failed: " + error);
        return ScriptResult::Ok();
    });
    Register("quit", "quit", [](ScriptHost& host, const ScriptLine& line) {
        if (auto r = NeedArgs(line, 0, "quit"); r.kind != ScriptResult::Kind::Ok) return r;
        host.Quit(0);
        return ScriptResult::Ok();
    });
}

std::optional<std::vector<ScriptLine>> ScriptRunner::Parse(std::string_view text, std::string* error) {
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t pos = 0;
    // Less-or-equal lets a last line without a newline through; the position then moves past the
    // size, which ends the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Blank and comment lines are counted too, so messages give the line's place in the text.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ScriptLine line;
        line.number = number;
        line.text = std::string(raw);
        std::string word;
        // inWord is separate from the word's content so that "" yields an empty argument. Quotes
        // may also sit inside a word: ab"c d"e is the single argument abc de.
        bool inWord = false, quoted = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (quoted) {
                if (c == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
                    word += raw[++i];
                } else if (c == '"') {
                    quoted = false;
                } else {
                    word += c;
                }
                continue;
            }
            // A # opens a comment only where a word would start; a#b remains one word.
            if (c == '#' && !inWord) break;
            if (c == ' ' || c == '\t') {
                if (inWord) {
                    line.args.push_back(word);
                    word.clear();
                    inWord = false;
                }
                continue;
            }
            if (c == '"') {
                quoted = true;
                inWord = true;
                continue;
            }
            word += c;
            inWord = true;
        }
        // Quotes cannot span lines, so one still open here fails the whole parse.
        if (quoted) {
            if (error) *error = "line " + std::to_string(number) + ": unterminated quote";
            return std::nullopt;
        }
        if (inWord) line.args.push_back(word);
        // Dropping lines without words guarantees that args[0] exists for Run.
        if (!line.args.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

int ScriptRunner::Run(ScriptHost& host, std::string_view text, const std::string& scriptName,
                      std::ostream& err) {
    static std::once_flag builtins;
    std::call_once(builtins, [] { ScriptCommands::RegisterBuiltins(); });
    std::string error;
    auto lines = Parse(text, &error);
    if (!lines) {
        err << scriptName << ": " << error << "\n";
        return 2;
    }
    // A separate pass, so a misspelt command on the last line stops the script before the first
    // one has changed anything.
    for (const auto& line : *lines) {
        if (!ScriptCommands::Find(line.args[0])) {
            err << scriptName << ": line " << line.number << ": unknown command '" << line.args[0] << "'\n";
            err << "known commands:\n";
            for (const auto& u : ScriptCommands::Usages()) err << "  " << u << "\n";
            return 2;
        }
    }
    for (const auto& line : *lines) {
        // Not null: the pass above has found every name, and registering only adds or replaces
        // entries.
        const auto* cmd = ScriptCommands::Find(line.args[0]);
        ScriptResult r = cmd->run(host, line);
        if (r.kind == ScriptResult::Kind::Error) {
            err << scriptName << ": line " << line.number << ": " << r.message << "\n    " << line.text
                << "\n";
            return 2;
        }
        if (r.kind == ScriptResult::Kind::Failed) {
            err << scriptName << ": line " << line.number << ": " << r.message << "\n";
            return 1;
        }
        // Checked after each command, so the lines after a quit do not run.
        if (host.quitRequested()) return host.exitCode();
    }
    return 0;
}

}  // namespace engine
