// A red-dot badge on an entry button: shown while the rule registered for its key says so, and
// asked again on every OnReddotChangeState and whenever it starts. The features own their rules
// ("DailyTask" by the daily rewards, "Weekly" by the weekly quests); a key without a rule shows no
// dot.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "shell/IMessageHandle.h"

namespace engine {
class Object;
}

class Reddot : public engine::Component, public IMessageHandle {
  public:
    using Rule = std::function<bool()>;

    std::string key;
    engine::Object* dot = nullptr;  // the badge shown or hidden; this object when unset

    // Installs (or with an empty rule removes) the rule of a key.
    static void SetRule(const std::string& key, Rule rule);
    static bool Allow(const std::string& key);

    void Refresh();
    bool IsShown() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;
};

// A small red badge at the top-right corner of `parent` (a button), hidden until its rule holds.
Reddot* MakeReddot(engine::Object* parent, const std::string& key, float size = 48);
