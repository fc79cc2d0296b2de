// Decodes answer bodies. A body that does not decode gives the empty value of the expected type and
// one error line in the log, whatever the client's log switch says.
#pragma once

#include <exception>
#include <string>

#include "backend/wire/ResponseResolver.h"
#include "engine/io/Log.h"

namespace backend::wire {

class PliqSerializer {
  public:
    template <class T>
    static Answer<T> Deserialize(const Bytes& bytes, const ResponseResolver& resolver) {
        try {
            return resolver.GetFormatter<T>()->Deserialize(bytes);
        } catch (const std::exception& e) {
            engine::Log::Error("Failed to PliqSerializer Deserialize " + TypeName<T>() + " error: $" +
                               e.what());
        }
        return Answer<T>{};
    }
};

}  // namespace backend::wire
