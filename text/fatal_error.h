#pragma once

#include <stdexcept>
#include <string>

namespace velor {

// Thrown only to stop the run: a report file that cannot be written, a
// characteristic impedance that is not a number. The front end catches it,
// shows the message and exits with a non-zero status.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velor
