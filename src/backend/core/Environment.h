// The backend client's small vocabularies; the integer values are sent and stored.
#pragma once

#include <string>

namespace backend {

enum class Environment { Production = 0, Development = 1 };
enum class RequestContentType { Json = 0, MessagePack = 1 };
enum class Platform { ANDROID = 1, IOS = 2, WEBGL = 3 };

struct StatusCode {
    static constexpr long long Maintain = 600;
};

inline std::string EnvironmentName(Environment e) {
    return e == Environment::Development ? "Development" : "Production";
}

}  // namespace backend
