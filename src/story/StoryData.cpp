#include "story/StoryData.h"

#include "progress/store/RecordJson.h"

namespace {

template <typename Json>
void Write(Json& j, const DoneStory& v) {
    j = Json::object();
    j["done"] = v.done;
}

template <typename Json>
void Parse(const Json& j, DoneStory& v) {
    record_json::RequireObject(j, "DoneStory");
    record_json::Read(j, "done", v.done);
}

template <typename Json>
void Write(Json& j, const StoryData& v) {
    j = Json::object();
    j["indexCurrentStory"] = v.indexCurrentStory;
    j["doneIntro"] = v.doneIntro;
    j["doneIntroBeginGameplay"] = v.doneIntroBeginGameplay;
    j["doneRepairs"] = v.doneRepairs;
    j["repairProgress"] = v.repairProgress;
    j["doneStories"] = v.doneStories;
    j["doneTutClickStory"] = v.doneTutClickStory;
    j["doneTutFirstRepair"] = v.doneTutFirstRepair;
    j["currentReward"] = v.currentReward;
}

template <typename Json>
void Parse(const Json& j, StoryData& v) {
    record_json::RequireObject(j, "StoryData");
    record_json::Read(j, "indexCurrentStory", v.indexCurrentStory);
    record_json::Read(j, "doneIntro", v.doneIntro);
    record_json::Read(j, "doneIntroBeginGameplay", v.doneIntroBeginGameplay);
    record_json::Read(j, "doneRepairs", v.doneRepairs);
    record_json::Read(j, "repairProgress", v.repairProgress);
    record_json::Read(j, "doneStories", v.doneStories);
    record_json::Read(j, "doneTutClickStory", v.doneTutClickStory);
    record_json::Read(j, "doneTutFirstRepair", v.doneTutFirstRepair);
    record_json::Read(j, "currentReward", v.currentReward);
}

}  // namespace

void to_json(nlohmann::json& j, const DoneStory& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const DoneStory& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, DoneStory& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, DoneStory& v) {
    Parse(j, v);
}

void to_json(nlohmann::json& j, const StoryData& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const StoryData& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, StoryData& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, StoryData& v) {
    Parse(j, v);
}
