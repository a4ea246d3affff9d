#pragma once
// A failure that keeps its reason on the way up.
//
// `Status` is a platform status code with a one-line reason in words; `Expected<T>` is a value
// or such a status, for calls that return something. Both are [[nodiscard]]: a failure cannot
// be dropped by accident.
//
// How to use them:
//
//   plat::Status SaveThing(const Thing& t) {
//     if (!Writable(t)) return plat::Fail(E_ACCESSDENIED, "The folder " + t.folder + " is read-only.");
//     return plat::Ok();
//   }
//   plat::Expected<Thing> LoadThing(std::string_view name) {
//     if (name.empty()) return plat::Fail(E_INVALIDARG, "No name was given.");
//     return Thing{...};
//   }
//
//   plat::Expected<Thing> thing = LoadThing(name);
//   if (!thing) return thing.status();         // pass the failure on, reason and all
//   Use(*thing);
//   if (plat::Status s = SaveThing(*thing); !s.ok()) ShowError(s.Message());
//
// - Inside the system's engines, tools and dialogs a call returns `Status` or `Expected<T>`.
//   An interface method (one the console or another module calls) returns the bare code with
//   `.code()`; platform/com keeps the reason for its caller (`com::ReportStatus`).
// - A reason is one sentence for the user, with what was being done and on what ("Cannot open
//   the GPO folder \\corp\sysvol\...: Access is denied."). `Message()` is the reason, or the
//   code's own text when none was given, so every failure has words to show.
// - A plain HRESULT converts to a status with no reason (`return hr;`), so code that only has a
//   code can pass it on; `bool` does not convert, so a success flag is never taken for a code.
#include <cassert>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/status.h"

namespace plat {

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(HRESULT code) : code_(code) {}  // NOLINT: a bare code is a status without a reason
  Status(HRESULT code, std::string reason) : code_(code), reason_(std::move(reason)) {}
  Status(bool) = delete;

  bool ok() const { return SUCCEEDED(code_); }
  HRESULT code() const { return code_; }
  // The reason as given, possibly empty.
  const std::string& reason() const { return reason_; }
  // The text for the user: the reason, else the code's own text.
  std::string Message() const { return reason_.empty() ? StatusMessage(code_) : reason_; }

 private:
  HRESULT code_ = S_OK;
  std::string reason_;
};

inline Status Ok() { return Status(); }
inline Status Fail(HRESULT code, std::string reason) { return Status(code, std::move(reason)); }

inline std::ostream& operator<<(std::ostream& out, const Status& s) {
  out << FormatStatus(s.code());
  if (!s.reason().empty()) out << " (" << s.reason() << ")";
  return out;
}

// A value, or the status that says why there is none.
template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // A failure; a success code without a value is a programming error.
  Expected(Status failure) : status_(std::move(failure)) {  // NOLINT
    assert(!status_.ok());
    if (status_.ok()) status_ = Status(E_UNEXPECTED, "A call succeeded without a result.");
  }
  // A bare failure code, unless T itself could be made from a number.
  Expected(HRESULT code) requires(!std::is_convertible_v<HRESULT, T>)  // NOLINT
      : Expected(Status(code)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // S_OK with a value, else the failure.
  const Status& status() const { return status_; }
  HRESULT code() const { return status_.code(); }
  std::string Message() const { return status_.Message(); }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T value_or(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  T value_or(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace plat
