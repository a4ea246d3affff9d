#pragma once
// The policy manager: a creatable automation object offering operations on GPOs to scripts.
// Its interface declares no methods of its own yet.
#include "platform/com/com_object.h"
#include "resources/guids.h"

struct INBPolicyManager : plat::com::IUnknown {
  static constexpr plat::Guid kIid = IID_INBPolicyManager;

 protected:
  ~INBPolicyManager() = default;
};

class CNBPolicyManager : public plat::com::ComObject<INBPolicyManager> {};
