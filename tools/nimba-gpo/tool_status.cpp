#include "tools/nimba-gpo/tool_status.h"

namespace nimba::gpo {

Status Failed(const std::string& doing, HRESULT hr) { return Failed(doing, Status(hr)); }

Status Failed(const std::string& doing, const Status& status) {
  std::string message = status.Message();
  // The platform's texts end in a full stop; the line goes on with the code.
  while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
  return plat::Fail(status.code(), doing + ": " + message + " (" + plat::FormatStatus(status.code()) + ")");
}

int ExitStatus(const Status& status) {
  if (status.ok()) return 0;
  return status.code() == kStatusUsage ? 2 : 1;
}

}  // namespace nimba::gpo
