#include "platform/resources/script_error.h"

namespace plat::res {

std::string ScriptError::ToString() const {
  // Line 0: the fault concerns the file as a whole (it cannot be opened, for instance).
  if (line <= 0) return file + ": " + reason;
  return file + ":" + std::to_string(line) + ": " + reason;
}

void Fail(const std::string& file, int line, const std::string& reason) {
  throw ScriptException(ScriptError{file, line, reason});
}

}  // namespace plat::res
