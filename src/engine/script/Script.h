// The headless script language: one command per line, words separated by spaces, "double quotes"
// around words with spaces, '#' starts a comment. The engine runs the built-in commands (wait,
// frames, dump, expect, quit); game subsystems register their own commands by name.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct ScriptLine {
    int number = 0;                 // 1-based line in the script
    std::vector<std::string> args;  // args[0] is the command
    std::string text;               // the line as written
};

struct ScriptResult {
    enum class Kind { Ok, Error, Failed };  // Error: malformed use (exit 2); Failed: an expectation (exit 1)
    Kind kind = Kind::Ok;
    std::string message;
    static ScriptResult Ok() { return {}; }
    static ScriptResult Error(std::string m) { return {Kind::Error, std::move(m)}; }
    static ScriptResult Failed(std::string m) { return {Kind::Failed, std::move(m)}; }
};

// What a command may do to the run that executes it.
class ScriptHost {
  public:
    // The most frames one `frames` or `wait` runs (about 19 days of virtual time at 60 a second).
    static constexpr int kMaxFramesPerCommand = 100000000;

    virtual ~ScriptHost() = default;
    virtual World& world() = 0;
    virtual double frameTime() const = 0;    // seconds of virtual time per frame
    virtual void RunFrames(int frames) = 0;  // steps the world (and everything around it)
    virtual void RunSeconds(double seconds);
    // The message for a command's SECONDS (as written: `text`) that would run more than
    // kMaxFramesPerCommand frames; nullopt when it fits.
    std::optional<std::string> TooLong(const char* command, const std::string& text, double seconds) const;
    // Ends the world and starts a fresh one on the same data folder (persistence tests).
    virtual bool Restart(std::string* error) = 0;
    virtual void Print(const std::string& line) = 0;
    void Quit(int exitCode) {
        quitRequested_ = true;
        exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

  private:
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

using ScriptCommand = std::function<ScriptResult(ScriptHost&, const ScriptLine&)>;

class ScriptCommands {
  public:
    struct Entry {
        std::string usage;  // "wait SECONDS"
        ScriptCommand run;
    };
    static void Register(const std::string& name, std::string usage, ScriptCommand command);
    static const Entry* Find(const std::string& name);
    static std::vector<std::string> Usages();
    // The engine's own commands; registered once, on first use of the runner.
    static void RegisterBuiltins();

  private:
    static std::map<std::string, Entry>& Table();
};

class ScriptRunner {
  public:
    // Splits a script into lines; an unterminated quote is an error naming the line.
    static std::optional<std::vector<ScriptLine>> Parse(std::string_view text, std::string* error);
    // Checks every line names a known command before anything runs, then runs them in order.
    // Returns the exit code: 0 done, 1 an expectation failed, 2 a malformed or unknown line.
    static int Run(ScriptHost& host, std::string_view text, const std::string& scriptName, std::ostream& err);
};

// Parses a number argument; false on anything that is not entirely a number.
bool ParseNumber(const std::string& text, double& out);
bool ParseInt(const std::string& text, long long& out);

}  // namespace engine
