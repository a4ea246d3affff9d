/*
 * Keeps one error object per thread: a report replaces it, taking it moves it out and clears it,
 * and ReportStatus turns a failed status into such a report.
 */
#include "platform/com/error_info.h"

#include <optional>
#include <utility>

#include "platform/base/text.h"

namespace plat::com {
namespace {

thread_local std::optional<ErrorInfo> last_error;

}  // namespace

void SetErrorInfo(ErrorInfo info) { last_error = std::move(info); }

void ClearErrorInfo() { last_error.reset(); }

HRESULT GetErrorInfo(ErrorInfo* out) {
  if (!out) return E_POINTER;
  // Nothing to take: *out is left untouched.
  if (!last_error) return S_FALSE;
  *out = std::move(*last_error);
  last_error.reset();
  return S_OK;
}

HRESULT ReportStatus(const Status& status, std::u16string source) {
  if (!status.ok()) SetErrorInfo({Utf8ToUtf16(status.Message()), std::move(source), status.code()});
  return status.code();
}

}  // namespace plat::com
