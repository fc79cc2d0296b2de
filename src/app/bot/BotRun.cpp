/*
 * Plays a batch of bot games on forked worker processes and turns the outcomes into a JSON report,
 * a chart and one line of win rates per level. The arguments become a list of policies, levels and
 * seeds, and their product is the list of games. The parent sends a worker the index of one game
 * down a pipe, gets one JSON line back, and answers it with the next index until none are left.
 * Workers are forked after the game list is built, so an index means the same game on both sides.
 * They are reaped before the CPU time is read, since the system counts only children that were
 * waited for. A separate mode skips playing and redraws the chart from reports already on disk.
 */
#include "app/bot/BotRun.h"

#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/bot/DifficultyChart.h"
#include "engine/io/Resources.h"
#include "engine/script/Script.h"

namespace hexstack::bot {

namespace {

using Json = nlohmann::ordered_json;

// Both bounds are inclusive, and `out` is written only on success, so a refused value leaves the
// caller's number as it was. The range check comes before the narrowing to int.
bool ParseCount(const std::string& text, int low, int high, int& out) {
    long long n = 0;
    if (!engine::ParseInt(text, n) || n < low || n > high) return false;
    out = static_cast<int>(n);
    return true;
}

// "1-50", "7", "1,5,9-12".
bool ParseLevels(const std::string& text, std::vector<int>& out) {
    // The list is emptied even when the text is then refused, and a second --levels replaces the
    // first instead of adding to it.
    out.clear();
    std::size_t start = 0;
    // The test is <= so that the part after a trailing comma is visited too. That part is empty
    // and fails the lower bound of 1, so "3," is refused instead of being read as "3".
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        const std::size_t dash = part.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!ParseCount(part, 1, 100000, a)) return false;
            b = a;
        } else if (!ParseCount(part.substr(0, dash), 1, 100000, a) ||
                   !ParseCount(part.substr(dash + 1), 1, 100000, b) || b < a) {
            return false;
        }
        // A single number has b equal to a and adds one level; "9-12" adds 9, 10, 11 and 12. A
        // range written backwards, such as "12-9", was refused above.
        for (int n = a; n <= b; ++n) out.push_back(n);
        start = comma + 1;
    }
    // Sorting first brings equal levels together, which std::unique needs. "5,1-6" ends as 1 to 6
    // with one 5, so no level is played or reported twice.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return !out.empty();
}

bool LevelExists(int n) {
    return engine::Resources::Exists("Level/Level " + std::to_string(n));
}

// A pipe may take only part of the data in one call, so the pointer and the size move on by what
// was taken until nothing remains. A call interrupted by a signal is repeated; any other error, or
// a write of nothing, gives false.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One entry of the list that parent and workers share through fork. Only its position in that list
// travels over the pipe.
struct Game {
    Policy policy;
    int level;
    uint64_t seed;
};

// A worker process: reads game numbers, answers each with the game's record as one JSON line, and
// leaves when its input closes.
[[noreturn]] void WorkerLoop(const std::vector<Game>& games, int in, int out) {
    for (;;) {
        uint32_t index = 0;
        std::size_t got = 0;
        // The index arrives as its raw four bytes and a read may return fewer, so they are
        // gathered until complete. Both ends are the same program on the same machine, so byte
        // order needs no care.
        while (got < sizeof index) {
            const ssize_t n = ::read(in, reinterpret_cast<char*>(&index) + got, sizeof index - got);
            if (n < 0 && errno == EINTR) continue;
            // End of input is the normal way out. _exit skips the exit handlers and stream buffers
            // that were copied from the parent by the fork.
            if (n <= 0) ::_exit(0);
            got += static_cast<std::size_t>(n);
        }
        const Game& g = games.at(index);
        // The newline marks the end of a record for the parent. dump() without an indent puts
        // everything on one line and escapes newlines inside strings, so no record can contain a
        // bare one.
        const std::string line = PlayGame(g.policy, g.level, g.seed).ToJson().dump() + "\n";
        if (!WriteAll(out, line.data(), line.size())) ::_exit(1);
    }
}

// The parent's side of one worker: `to` carries game indices out, `from` brings answers back, and
// -1 means that end is closed. `buffer` keeps the bytes of an answer whose newline has not arrived
// yet. `current` is an index into the game list, or -1 when no game is out.
struct Worker {
    pid_t pid = -1;
    int to = -1, from = -1;
    std::string buffer;
    int current = -1;  // the game it plays now
};

// Interpolates between the two nearest sorted values. For 10, 20, 40, 80 and p = 0.25 the rank is
// 0.25 x 3 = 0.75, so the result is 10 + (20 - 10) x 0.75 = 17.5. The vector is taken by value
// because it is sorted here, and the caller's order stays.
double Percentile(std::vector<int> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = p * static_cast<double>(values.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(rank));
    // Capped at the last element, since p = 1 would otherwise look one past the end.
    const std::size_t hi = std::min(values.size() - 1, lo + 1);
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

Json Spread(const std::vector<int>& values) {
    Json j;
    j["median"] = Percentile(values, 0.5);
    j["p25"] = Percentile(values, 0.25);
    j["p75"] = Percentile(values, 0.75);
    // On an empty list min_element returns the end iterator, which must not be read, so a level
    // without finished games shows zeros throughout.
    j["min"] = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    j["max"] = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    return j;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

}  // namespace

// Prefers the cores this process may be scheduled on to those the machine has, so a run pinned to
// 4 of 16 cores gets 4. The count of online processors is used when the mask cannot be read, and
// the result is at least 1 even if sysconf answers -1.
int UsableCores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

std::optional<BotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error) {
    BotOptions o;
    auto fail = [error](std::string why) -> std::optional<BotOptions> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The name is checked before its value is looked for, so a misspelt last option is
        // reported as unknown and not as lacking a value.
        if (a != "--levels" && a != "--seeds" && a != "--policy" && a != "--jobs" && a != "--out")
            return fail("unknown argument '" + a + "'");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // Steps over the value as well, so the loop lands on the next option name.
        const std::string& v = args[++i];
        if (a == "--levels") {
            if (!ParseLevels(v, o.levels))
                return fail("--levels needs levels like 1-50 or 3,7,9-12, not '" + v + "'");
        } else if (a == "--seeds") {
            if (!ParseCount(v, 1, 1000000, o.seeds))
                return fail("--seeds needs a whole number >= 1, not '" + v + "'");
        } else if (a == "--jobs") {
            if (!ParseCount(v, 1, 1024, o.jobs))
                return fail("--jobs needs a whole number >= 1, not '" + v + "'");
        } else if (a == "--out") {
            if (v.empty()) return fail("--out needs a folder");
            o.out = v;
        } else {
            // The preset policies go as soon as the option is given, and a second --policy
            // replaces the first.
            o.policies.clear();
            std::size_t start = 0;
            while (start <= v.size()) {
                std::size_t comma = v.find(',', start);
                if (comma == std::string::npos) comma = v.size();
                auto p = ParsePolicy(v.substr(start, comma - start));
                if (!p)
                    return fail("--policy takes greedy, lookahead or random (or a list), not '" + v + "'");
                // A policy named twice is kept once, at its first place. PlayAll makes a full set
                // of games for each entry, and BuildReport keys its results by policy name.
                if (std::find(o.policies.begin(), o.policies.end(), *p) == o.policies.end())
                    o.policies.push_back(*p);
                start = comma + 1;
            }
        }
    }
    // Without --levels, the levels from 1 up to the first one missing are taken, at most 50. An
    // explicit list may go higher, but each level in it must exist.
    if (o.levels.empty())
        for (int n = 1; n <= 50 && LevelExists(n); ++n) o.levels.push_back(n);
    for (int n : o.levels)
        if (!LevelExists(n)) return fail("there is no level " + std::to_string(n));
    if (o.levels.empty()) return fail("no packaged levels were found");
    return o;
}

// Returns one record per game in the order of the list, whichever worker finished first.
// `onProgress` runs in the parent, once for each game as it is settled, failed games included.
std::vector<GameRecord> PlayAll(const BotOptions& options, int jobs,
                                const std::function<void(const Progress&)>& onProgress) {
    // Seeds vary fastest, so the games of one policy and level lie next to each other and index /
    // seeds names their group. With 3 levels and 10 seeds, index 47 is in group 4: the second
    // policy, its second level, seed 8.
    std::vector<Game> games;
    for (Policy p : options.policies)
        for (int level : options.levels)
            for (int seed = 1; seed <= options.seeds; ++seed)
                games.push_back({p, level, static_cast<uint64_t>(seed)});
    std::vector<GameRecord> records(games.size());
    std::vector<bool> done(games.size(), false);
    const auto start = std::chrono::steady_clock::now();
    Progress progress;
    progress.games = static_cast<int>(games.size());
    progress.levels = static_cast<int>(options.policies.size() * options.levels.size());
    // Games still open in each group; a group that reaches zero counts as one finished level.
    std::vector<int> leftInGroup(static_cast<std::size_t>(progress.levels), options.seeds);

    std::fflush(nullptr);  // nothing buffered is written twice by the workers
    std::vector<Worker> workers;
    // No more workers than games, but at least one. A failed pipe or fork ends the loop, and the
    // run goes on with the workers already started.
    for (int w = 0; w < std::max(1, std::min<int>(jobs, static_cast<int>(games.size()))); ++w) {
        // `down` takes indices to the worker and `up` brings records back. In each pair, [0] is
        // the end to read and [1] the end to write.
        int down[2], up[2];
        if (::pipe(down) != 0) break;
        if (::pipe(up) != 0) {
            ::close(down[0]);
            ::close(down[1]);
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            for (int fd : {down[0], down[1], up[0], up[1]}) ::close(fd);
            break;
        }
        if (pid == 0) {
            // Only its own two ends: a worker holding another's would keep that one from ever
            // seeing its input close.
            for (const Worker& other : workers) {
                ::close(other.to);
                ::close(other.from);
            }
            ::close(down[1]);
            ::close(up[0]);
            // Never returns, so the child cannot run on into the parent's code below.
            WorkerLoop(games, down[0], up[1]);
        }
        ::close(down[0]);
        ::close(up[1]);
        Worker worker;
        worker.pid = pid;
        worker.to = down[1];
        worker.from = up[0];
        workers.push_back(std::move(worker));
    }

    std::size_t next = 0;
    // Hands the worker its next game, or closes its input when none are left; the worker then
    // reads end of input and exits. A worker holds one game at a time, so slow games do not hold
    // up work that others could take.
    auto dispatch = [&](Worker& w) {
        if (w.to < 0) return;
        if (next >= games.size()) {
            ::close(w.to);
            w.to = -1;
            w.current = -1;
            return;
        }
        const uint32_t index = static_cast<uint32_t>(next++);
        w.current = static_cast<int>(index);
        if (!WriteAll(w.to, reinterpret_cast<const char*>(&index), sizeof index)) {
            ::close(w.to);
            w.to = -1;
        }
    };
    // Settles a game once: a second record for the same index, or an answer from a worker with no
    // game out, is dropped and leaves the counters alone.
    auto finish = [&](int index, GameRecord record) {
        if (index < 0 || done[static_cast<std::size_t>(index)]) return;
        done[static_cast<std::size_t>(index)] = true;
        records[static_cast<std::size_t>(index)] = std::move(record);
        ++progress.gamesDone;
        if (--leftInGroup[static_cast<std::size_t>(index / options.seeds)] == 0) ++progress.levelsDone;
        progress.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (onProgress) onProgress(progress);
    };
    for (Worker& w : workers) dispatch(w);

    for (;;) {
        // Rebuilt on each pass from the workers whose output is still open. `owners` runs parallel
        // to `fds`, so the same k finds the worker in both. The pointers stay valid because
        // `workers` no longer grows.
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers)
            if (w.from >= 0) {
                fds.push_back({w.from, POLLIN, 0});
                owners.push_back(&w);
            }
        // The normal end: with no games left the inputs were closed, the workers exited, and each
        // output reached its end.
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            // A hang-up is read like data: answers still in the pipe come out first, and only then
            // does read return 0.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[k];
            char chunk[65536];
            const ssize_t n = ::read(w.from, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The worker is gone; a game it was playing is reported as such.
                if (w.current >= 0) {
                    const Game& g = games[static_cast<std::size_t>(w.current)];
                    GameRecord lost;
                    lost.policy = g.policy;
                    lost.level = g.level;
                    lost.seed = g.seed;
                    lost.error = "the worker process ended during the game";
                    finish(w.current, std::move(lost));
                    w.current = -1;
                }
                ::close(w.from);
                w.from = -1;
                if (w.to >= 0) {
                    ::close(w.to);
                    w.to = -1;
                }
                continue;
            }
            // A read follows no line bounds: it may bring half a record or the end of one and the
            // start of another. Complete lines are taken off the front and the rest waits for the
            // next read.
            w.buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t newline;
            while ((newline = w.buffer.find('\n')) != std::string::npos) {
                const std::string line = w.buffer.substr(0, newline);
                w.buffer.erase(0, newline + 1);
                GameRecord record;
                // The false turns exceptions off, so a malformed line gives a discarded value to
                // test for.
                auto parsed = nlohmann::json::parse(line, nullptr, false);
                if (parsed.is_discarded())
                    record.error = "the worker's answer could not be read";
                else
                    record = GameRecord::FromJson(parsed);
                // Must come before dispatch, which overwrites w.current with the next game's
                // index.
                finish(w.current, std::move(record));
                dispatch(w);
            }
        }
    }
    for (Worker& w : workers) {
        int status = 0;
        // Waits for each worker so that none stays a zombie, and so that its CPU time is counted
        // under RUSAGE_CHILDREN, which RunBotCommand reads afterwards.
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Games no worker could take (none could be started) are reported rather than left out.
    for (std::size_t i = 0; i < games.size(); ++i)
        if (!done[i]) {
            GameRecord r;
            r.policy = games[i].policy;
            r.level = games[i].level;
            r.seed = games[i].seed;
            r.error = "no worker process could play it";
            // Goes through finish as well, so the progress count still reaches the total and the
            // last progress line is shown.
            finish(static_cast<int>(i), std::move(r));
        }
    return records;
}

// Gathers the records into one row per policy and level. Json keeps keys in the order they are
// inserted, so the order of the statements below is the order in the file.
Json BuildReport(const BotOptions& options, const std::vector<GameRecord>& games, const RunFigures& figures) {
    Json report;
    report["levels"] = options.levels;
    report["seeds"] = options.seeds;
    Json run;
    run["games"] = games.size();
    run["jobs"] = figures.jobs;
    run["cores"] = figures.cores;
    // Times ten, rounded, over ten keeps one decimal: 12.34 becomes 123 and then 12.3.
    run["seconds"] = std::round(figures.seconds * 10) / 10;
    run["cpuSeconds"] = std::round(figures.cpuSeconds * 10) / 10;
    run["gamesPerCpuSecond"] =
        figures.cpuSeconds > 0 ? std::round(static_cast<double>(games.size()) / figures.cpuSeconds * 10) / 10
                               : 0.0;
    report["run"] = run;
    Json byPolicy = Json::object();
    for (Policy p : options.policies) {
        Json levels = Json::array();
        for (int level : options.levels) {
            int won = 0, errors = 0;
            std::vector<int> drops, scores;
            int goal = 0;
            std::map<std::string, int> open;
            std::string firstError;
            for (const GameRecord& g : games) {
                if (g.policy != p || g.level != level) continue;
                // A game that broke off counts only as an error. Its drops and score are left out,
                // so they cannot pull the spreads or the win rate down.
                if (!g.error.empty()) {
                    ++errors;
                    if (firstError.empty()) firstError = g.error;
                    continue;
                }
                drops.push_back(g.drops);
                scores.push_back(g.score);
                goal = g.goal;
                if (g.result == "won")
                    ++won;
                else
                    ++open[g.openTarget.empty() ? std::string("none") : g.openTarget];
            }
            // Finished games only. With 20 seeds, one error and 13 wins, 19 were played and the
            // rate is 13 / 19, rounded to 0.684.
            const int played = static_cast<int>(drops.size());
            Json row;
            row["level"] = level;
            row["games"] = played;
            row["won"] = won;
            row["winRate"] = played > 0 ? std::round(1000.0 * won / played) / 1000 : 0.0;
            row["drops"] = Spread(drops);
            Json score = Spread(scores);
            score["goal"] = goal;
            row["score"] = score;
            Json openJson = Json::object();
            // Tallies the games not won by the target they left open, with "none" for those that
            // name no target.
            for (const auto& [name, count] : open) openJson[name] = count;
            row["openOnLoss"] = openJson;
            row["errors"] = errors;
            if (!firstError.empty()) row["firstError"] = firstError;
            levels.push_back(row);
        }
        byPolicy[PolicyName(p)]["levels"] = levels;
    }
    report["policy"] = byPolicy;
    return report;
}

namespace {

// `--draw REPORT.json[,REPORT.json..] --out DIR`: the picture of reports already made, their
// policies together (a later report's policy replaces an earlier one's).
int DrawReports(const std::string& files, const std::string& dir, std::ostream& err) {
    Json merged;
    std::size_t start = 0;
    while (start <= files.size()) {
        std::size_t comma = files.find(',', start);
        if (comma == std::string::npos) comma = files.size();
        const std::string file = files.substr(start, comma - start);
        start = comma + 1;
        std::ifstream in(file);
        Json report = Json::parse(in, nullptr, false);
        // Reaching the end of the file is expected after parsing. A stream that stopped for
        // another reason, such as a file that could not be opened, is turned into null and refused
        // by the check below.
        if (!in.good() && !in.eof()) report = Json();
        if (report.is_discarded() || !report.is_object() || !report.contains("policy")) {
            err << "hexstack bot: " << file << " is not a bot report\n";
            return 2;
        }
        // The level list comes from the first report and the seed count from the last. Policies
        // are merged by name, each taking its rows whole from the latest report that has it.
        if (!merged.contains("levels")) merged["levels"] = report["levels"];
        merged["seeds"] = report.value("seeds", 0);
        for (const auto& [name, rows] : report["policy"].items()) merged["policy"][name] = rows;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    const std::string png = (std::filesystem::path(dir) / "difficulty.png").string();
    if (!DrawDifficultyChart(merged, png, &error)) {
        err << "hexstack bot: difficulty.png: " << error << "\n";
        return 1;
    }
    err << "bot: " << png << "\n";
    return 0;
}

}  // namespace

// Returns 0 when all went well, 1 when games broke off or the chart could not be drawn, and 2 for
// bad arguments, an unusable folder or a report that could not be written. Progress and messages
// go to `err`; `out` gets only the win rates, so it can be piped on.
int RunBotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    // Tested before the ordinary parsing, which would refuse --draw as unknown. The four arguments
    // must stand in the order shown in the usage line.
    if (!args.empty() && args[0] == "--draw") {
        if (args.size() != 4 || args[2] != "--out") {
            err << "usage: hexstack bot --draw REPORT.json[,REPORT.json..] --out DIR\n";
            return 2;
        }
        return DrawReports(args[1], args[3], err);
    }
    auto options = ParseBotOptions(args, &error);
    if (!options) {
        err << "hexstack bot: " << error << "\n"
            << "usage: hexstack bot [--levels 1-50] [--seeds N] [--policy greedy|lookahead|random[,...]] "
               "[--jobs J] "
               "[--out DIR]\n";
        return 2;
    }
    std::error_code ec;
    // Made before any game is played, so a bad folder is found at once and not after a long run.
    std::filesystem::create_directories(options->out, ec);
    if (ec) {
        err << "hexstack bot: cannot make '" << options->out << "': " << ec.message() << "\n";
        return 2;
    }
    RunFigures figures;
    figures.cores = UsableCores();
    figures.jobs = options->jobs > 0 ? options->jobs : figures.cores;

    // Starts below zero so that the first finished game is shown without waiting for the half
    // second.
    double lastShown = -1;
    auto show = [&](const Progress& p) {
        const bool last = p.gamesDone == p.games;
        // Shows at most one line per half second, but the last game always gets through because
        // its line carries the closing newline.
        if (!last && p.seconds - lastShown < 0.5) return;
        lastShown = p.seconds;
        const double rate = p.seconds > 0 ? p.gamesDone / p.seconds : 0;
        // Assumes the pace so far holds: 30 of 120 games in 60 s is 0.5 games/s, which leaves 90 /
        // 0.5 = 180 s.
        const double left = rate > 0 ? (p.games - p.gamesDone) / rate : 0;
        err << "\rbot: " << p.levelsDone << "/" << p.levels << " levels, " << p.gamesDone << "/" << p.games
            << " games, " << Seconds(rate) << " games/s, " << Seconds(left) << " s left   "
            << (last ? "\n" : "") << std::flush;
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<GameRecord> games = PlayAll(*options, figures.jobs, show);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    // User and system time together, with the microseconds brought to seconds.
    auto cpu = [](const rusage& u) {
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    // The games run in the workers, so the children's share must be added to the parent's own.
    // Both are read after PlayAll has reaped the workers.
    figures.cpuSeconds = cpu(self) + cpu(children);

    Json report = BuildReport(*options, games, figures);
    const std::filesystem::path dir(options->out);
    {
        std::ofstream file(dir / "report.json");
        file << report.dump(2) << "\n";
        if (!file) {
            err << "hexstack bot: cannot write " << (dir / "report.json").string() << "\n";
            return 2;
        }
    }
    // From here the report is on disk, so a failed chart or broken games only change the exit
    // status and the win rates are still printed.
    int status = 0;
    if (!DrawDifficultyChart(report, (dir / "difficulty.png").string(), &error)) {
        err << "hexstack bot: difficulty.png: " << error << "\n";
        status = 1;
    }
    int errors = 0;
    for (const GameRecord& g : games) errors += g.error.empty() ? 0 : 1;
    for (int level : options->levels) {
        // One line per level with every policy on it, rounded to whole per cents: a winRate of
        // 0.684 prints as 68 %.
        out << "level " << level << ":";
        for (const auto& [name, rows] : report["policy"].items())
            for (const auto& row : rows["levels"])
                if (row["level"] == level)
                    out << " " << name << " " << std::lround(row["winRate"].get<double>() * 100) << " %";
        out << "\n";
    }
    err << "bot: " << games.size() << " games in " << Seconds(figures.seconds) << " s on " << figures.jobs
        << " workers (" << figures.cores << " cores), "
        << Seconds(report["run"]["gamesPerCpuSecond"].get<double>()) << " games per CPU-second; "
        << (dir / "report.json").string() << ", " << (dir / "difficulty.png").string() << "\n";
    if (errors > 0) {
        err << "hexstack bot: " << errors
            << " game(s) could not be played to their end (see \"errors\" in the report)\n";
        status = 1;
    }
    return status;
}

}  // namespace hexstack::bot
