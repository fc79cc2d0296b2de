#include "backend/services/PliqUser.h"

#include "engine/io/Log.h"

namespace backend {

void PliqUser::SetUserProperty(const std::string& name, const std::string& value) {
    (void)value;
    engine::Log::Debug("Pliq: user property '" + name + "' not sent (no property upload yet)");
}

}  // namespace backend
