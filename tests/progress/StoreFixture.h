// A fresh world with the player store's neighbours (event bus, scene loader, the first scenes), a
// temporary data folder and a fixed local clock.
#pragma once

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/time/Clock.h"
#include "progress/store/DataControl.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "support/WorldFixture.h"
#include "tracking/PliqController.h"

namespace progress_test {

using TempDir = testing_support::TempDir;

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(static_cast<uint8_t>(v)));
    return out;
}

// Records every message of the given types with its first datum as text.
class EventRecorder : public IMessageHandle {
  public:
    EventRecorder(std::initializer_list<GameEventType> types) {
        for (GameEventType t : types) MessageManager::Instance()->AddSubcriber(t, this);
    }
    void Handle(const Message& message) override {
        seen.emplace_back(message.type, message.At(0).AsString());
    }
    std::vector<std::pair<GameEventType, std::string>> seen;
};

class StoreTest : public testing_support::WorldTest {
  protected:
    // 2024-05-17 09:30:15 local.
    static constexpr int64_t kStartTicks = 638515350150000000;

    void SetUp() override {
        WorldTest::SetUp();
        engine::Paths::SetPersistentDataPath(dir.Path());
        engine::Prefs::ResetForTests();
        clock = std::make_shared<engine::FakeClock>(engine::DateTime(2024, 5, 17, 9, 30, 15));
        engine::Clock::SetSource(clock);
        engine::Log::Clear();
        PliqController::LoginSuccess = false;
        MessageManager::Ensure(*world);
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        world->Create("SceneController")->Add<SceneController>();
    }
    void TearDown() override {
        WorldTest::TearDown();
        PliqController::LoginSuccess = false;
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        engine::Clock::ResetToSystem();
    }

    DataControl* CreateStore() { return world->Create("DataControl")->Add<DataControl>(); }
    std::string SavePath() const { return dir / DataControl::FileName; }
    static int ErrorLines() { return engine::Log::Count("", engine::LogLevel::Error); }

    void WriteFile(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(engine::Files::WriteAtomic(path, bytes, false));
    }
    std::string ReadFile(const std::string& path) {
        return engine::Files::ReadAll(path).value_or("<missing>");
    }
    // The file as an earlier release left it: no checksum, no previous generation.
    void WriteSave(const GameData& data) {
        for (const char* side : {".sum", ".prev", ".prev.sum"}) engine::Files::Remove(SavePath() + side);
        WriteFile(SavePath(), SaveFileFormat::Encode(data.ToJsonText()));
    }
    // The record the file holds now, read without the store.
    std::optional<GameData> SavedRecord() {
        auto bytes = engine::Files::ReadAll(SavePath());
        if (!bytes) return std::nullopt;
        auto text = SaveFileFormat::Decode(*bytes);
        if (!text) return std::nullopt;
        return GameData::FromJsonText(*text);
    }
    // A new player's record as the store writes it at the fixed clock.
    static GameData NewPlayer() {
        GameData d;
        d.SaveTime = static_cast<float>(kStartTicks);
        return d;
    }

    TempDir dir;
    std::shared_ptr<engine::FakeClock> clock;
};

}  // namespace progress_test
