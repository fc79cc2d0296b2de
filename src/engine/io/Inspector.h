// The observable state of a run as JSON: what `dump` writes and `expect` reads. The engine adds
// the frame, time, scenes and objects; game subsystems add their own sections by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class World;

class Inspector {
  public:
    using Section = std::function<nlohmann::json(World&)>;

    // A later registration under the same name replaces the earlier one.
    static void AddSection(const std::string& name, Section section);
    static void RemoveSection(const std::string& name);
    static nlohmann::json Dump(World& world);

    // The engine's own parts, also usable alone.
    static nlohmann::json DumpScenes(World& world);
    static nlohmann::json DumpObjects(World& world);

    // Looks up `path` in `doc`: keys separated by '.', array indexes as [n] or plain numbers,
    // keys with dots or spaces as ["key"]. Returns null and sets `error` when the path is absent
    // or malformed.
    static const nlohmann::json* Lookup(const nlohmann::json& doc, std::string_view path, std::string* error);

  private:
    static std::map<std::string, Section>& Sections();
};

}  // namespace engine
