// An answer other than success, raised anywhere inside a handler: the server answers `status` with an
// error body {"StatusCode": status, "Message": message}.
#pragma once

#include <stdexcept>
#include <string>

namespace devserver {

class HttpError : public std::runtime_error {
  public:
    HttpError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

}  // namespace devserver
