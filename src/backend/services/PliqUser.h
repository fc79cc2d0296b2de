// User properties on the backend. The client core sets one (the attribution id "pliqid"); the
// property upload itself comes with the user-data work, and until then a property set here is only
// noted in the debug log.
#pragma once

#include <string>

namespace backend {

class PliqUser {
  public:
    static void SetUserProperty(const std::string& name, const std::string& value);
};

}  // namespace backend
