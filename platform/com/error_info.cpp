#include "platform/com/error_info.h"

#include <optional>
#include <utility>

namespace plat::com {
namespace {

thread_local std::optional<ErrorInfo> last_error;

}  // namespace

void SetErrorInfo(ErrorInfo info) { last_error = std::move(info); }

void ClearErrorInfo() { last_error.reset(); }

HRESULT GetErrorInfo(ErrorInfo* out) {
  if (!out) return E_POINTER;
  if (!last_error) return S_FALSE;
  *out = std::move(*last_error);
  last_error.reset();
  return S_OK;
}

}  // namespace plat::com
