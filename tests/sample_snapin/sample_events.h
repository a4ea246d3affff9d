#pragma once
// A private interface of the sample snap-in object through which tests read what the console
// called, in order ("Notify SHOW Folder A", "Command 100 Folder A", ...), and make one call
// fail.
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/com/unknown.h"

namespace sample {

struct ISampleEvents : plat::com::IUnknown {
  static constexpr plat::Guid kIid = plat::MakeGuid("{6C3F1A20-3B7E-4D51-9E0A-5A7D2C1000E0}");
  virtual const std::vector<std::string>& Events() = 0;
  virtual void ClearEvents() = 0;
  // The next call of this kind fails with 'status': a notification by its event name
  // ("QUERY_PASTE", "PASTE", "CUTORMOVE", ...) or "QueryDataObject" of the snap-in object.
  virtual void FailNext(const std::string& call, HRESULT status) = 0;

 protected:
  ~ISampleEvents() = default;
};

}  // namespace sample
