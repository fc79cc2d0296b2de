/*
 * Passes a component's requests on to the world its object lives in: a change of the enabled flag
 * goes to World::Refresh, and routines go to the world's routine store with this component as
 * their owner. world() follows the object link, so the component must be attached first. The flags
 * read here are shared with Object and World, which are friends of the class.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const {
    return object_->world();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already changed at this point, so isActiveAndEnabled gives the new answer during
    // Refresh.
    if (!destroyed_) world().Refresh(this);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && created_ && enabled_ && object_ && object_->activeInHierarchy();
}

// typeid on *this yields the concrete class, and the cut after the last "::" turns
// "game::StageControl" into "StageControl". If demangling fails, the raw name is used.
std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) {
        Log::Warning("a routine cannot start on " + TypeName() + " of '" + (object_ ? object_->Path() : "?") +
                     "': the object is inactive or destroyed");
        return {};
    }
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    world().routines().StopAll(this);
}

}  // namespace engine
