#pragma once
// A fault in a resource script or in a file it names: where it is and why it stops the build.
#include <exception>
#include <string>

namespace plat::res {

struct ScriptError {
  std::string file;
  int line = 0;
  std::string reason;

  // "file:line: reason", the form compilers print and editors jump to.
  std::string ToString() const;
};

// Thrown inside the compiler and caught at its entry points; never leaves the library.
class ScriptException : public std::exception {
 public:
  explicit ScriptException(ScriptError error) : error_(std::move(error)), text_(error_.ToString()) {}
  const ScriptError& error() const { return error_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  ScriptError error_;
  std::string text_;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& reason);

}  // namespace plat::res
