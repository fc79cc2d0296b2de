/*
 * Carries one scenario file from disk to printed JSON. The result is written once, after the last
 * move, so a run that fails midway leaves nothing on out.
 */
#include "puzzle/sim/Sim.h"

#include "engine/io/Files.h"

int RunSim(const std::string& path, std::ostream& out, std::ostream& err, std::optional<uint64_t> seedOption,
           const SimAds& ads) {
    std::string error;
    auto text = engine::Files::ReadAll(path, &error);
    if (!text) {
        err << "hexstack sim: cannot read '" << path << "': " << error << "\n";
        return 2;
    }
    auto scenario = ParseSimScenario(*text, &error);
    if (!scenario) {
        err << "hexstack sim: " << path << ": " << error << "\n";
        return 2;
    }
    if (!scenario->seed && seedOption) scenario->seed = seedOption;
    // Copied first because the next line moves the scenario into the session; *scenario must not
    // be read after that, and the loop below still needs the moves.
    std::vector<SimMove> moves = scenario->moves;
    SimSession session(std::move(*scenario), ads);
    if (!session.Start(&error)) {
        err << "hexstack sim: " << path << ": " << error << "\n";
        return 2;
    }
    for (const SimMove& m : moves) {
        if (session.Ended()) break;  // the rest is reported as skipped
        if (!session.Apply(m, &error)) {
            err << "hexstack sim: " << path << ": " << error << "\n";
            return 2;
        }
    }
    out << session.Output().dump(2) << "\n";
    return 0;
}
