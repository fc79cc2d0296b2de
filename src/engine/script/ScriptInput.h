// Pointer and key commands for headless scripts, played through the real input feed:
//
//   tap TARGET                     press and release over a target
//   drag FROM TO [SECONDS]         press at FROM, move to TO over SECONDS (default 0.4), release
//   swipe X1 Y1 X2 Y2 SECONDS      the same between two screen points given as fractions (0..1)
//   hold TARGET SECONDS            press over a target, keep it down for SECONDS, release
//   press TARGET / release         press over a target and keep it down; release it later
//   key NAME                       a key press (Escape, Back)
//
// A TARGET is "X,Y" (screen fractions), "ui:PATH" (a UI object by path, or the first visible
// button or text whose label reads PATH), or a prefix that a game subsystem registers ("cell:N").
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class World;

class ScriptTargets {
  public:
    // Resolves the text after "prefix:" to a screen point in pixels; nullopt with `error` set when
    // the target does not exist now.
    using Resolver = std::function<std::optional<Vec2>(World&, const std::string& arg, std::string* error)>;
    static void Register(const std::string& prefix, Resolver resolver);
    static std::optional<Vec2> Resolve(World& world, const std::string& target, std::string* error);
};

// Registers tap, drag, swipe and key with the script runner (the runner calls this once).
void RegisterInputScriptCommands();

}  // namespace engine
