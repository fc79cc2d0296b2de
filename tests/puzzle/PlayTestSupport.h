// Play on the simulator's path with what the obstacle and booster tests watch: the sounds the game
// asks for (a real AudioController over a recording output), the resource records it hands to
// tracking, and, when a test wants one, a player store on the test's own data folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/SimAds.h"
#include "audio/AudioController.h"
#include "engine/platform/AudioOutput.h"
#include "platform/headless/RecordingOutputs.h"
#include "puzzle/PuzzleTestSupport.h"
#include "tracking/TrackingController.h"

namespace puzzle_test {

// Every resource record made while it lives: "spend c_1 25 Hammer/Hammer", "receive b_1 1 PlayGame/GamePlay".
class ResourceLogs {
  public:
    ResourceLogs() {
        id_ = TrackingController::ResourceRecords().Add([this](const TrackingController::ResourceRecord& r) {
            lines.push_back(std::string(r.spend ? "spend " : "receive ") + r.item.id + " " +
                            std::to_string(r.item.number) + " " + r.source + "/" + r.sourceDetail);
        });
    }
    ~ResourceLogs() { TrackingController::ResourceRecords().Remove(id_); }
    ResourceLogs(const ResourceLogs&) = delete;
    ResourceLogs& operator=(const ResourceLogs&) = delete;
    std::vector<std::string> lines;

  private:
    int id_ = 0;
};

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.path().string());
        engine::Prefs::ResetForTests();
        sounds = std::make_shared<platform::RecordingAudioOutput>();
        engine::Audio::SetOutput(sounds);
    }
    void TearDown() override {
        session.reset();
        engine::Audio::SetOutput(nullptr);
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }

    // Starts the scenario; `ads` plays ad moves (the simulated network of `hexstack sim`).
    void Start(const std::string& json, SimAds ads = {}) {
        SimScenario s = Scenario(json);
        moves = s.moves;
        session = std::make_unique<SimSession>(std::move(s), std::move(ads));
        std::string error;
        ASSERT_TRUE(session->Start(&error)) << error;
        session->world().Create("Audio")->Add<AudioController>();
    }
    // A player store (a new player's record) in the running level, out of level 1's special cases.
    DataControl* AddStore() {
        DataControl* store = session->world().Create("DataControl")->Add<DataControl>();
        store->StopAllRoutines();  // stay in this level: no first-scene navigation
        store->gameData.LevelIndex = 20;
        return store;
    }
    void Play(const SimMove& move) {
        std::string error;
        ASSERT_TRUE(session->Apply(move, &error)) << error;
    }
    void PlayAll() {
        for (const SimMove& m : moves) ASSERT_NO_FATAL_FAILURE(Play(m));
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : sounds->Effects()) n += s == sound ? 1 : 0;
        return n;
    }
    PlatformPiece* Cell(int id) const { return session->board()->Cell(id); }
    // The cell's lock label as the player sees it: its text, or "" when hidden.
    std::string Label(int id) const {
        const engine::TextMesh3D* t = Cell(id)->textMesh.at(0);
        return t->visible ? t->text : std::string();
    }
    int Progress(LevelTarget target) const {
        for (const auto& [condition, progress] : session->game()->levelWinCondition)
            if (condition.target == target) return progress;
        return -1;
    }
    std::vector<nlohmann::ordered_json> Events(const std::string& kind) const {
        return EventsOf(session->Events(), kind);
    }

    TempDir data;
    std::shared_ptr<platform::RecordingAudioOutput> sounds;
    std::unique_ptr<SimSession> session;
    std::vector<SimMove> moves;
};

inline SimMove PlaceMove(int stack, int cell) {
    return SimMove{stack, cell};
}
inline SimMove HammerMove(int cell) {
    return SimMove{0, cell, SimMove::Kind::Hammer};
}
inline SimMove SwapMove(int from, int to) {
    return SimMove{0, from, SimMove::Kind::Swap, to};
}
inline SimMove RerollMove() {
    return SimMove{0, 0, SimMove::Kind::Reroll};
}
inline SimMove AdMove(int cell) {
    return SimMove{0, cell, SimMove::Kind::Ad};
}

}  // namespace puzzle_test
