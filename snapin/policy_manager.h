#pragma once
// The policy manager: a creatable automation object offering operations on GPOs to scripts.
// Its interface declares no methods of its own; the operations are the object's. A failure is
// returned as DISP_E_EXCEPTION (or the code given) with the thread's error object
// (platform/com/error_info.h) saying what failed, the object's program id as its source.
#include <cstdint>
#include <string_view>

#include "platform/com/com_object.h"
#include "resources/guids.h"

struct INBPolicyManager : plat::com::IUnknown {
  static constexpr plat::Guid kIid = IID_INBPolicyManager;

 protected:
  ~INBPolicyManager() = default;
};

class CNBPolicyManager : public plat::com::ComObject<INBPolicyManager> {
 public:
  // As registered by the module's script for this class (NBPolicyManager.rgs).
  static constexpr const char* kProgId = "NIMBA2000.PolicyManager.1";

  // Replaces the GPO's User, Machine and Adm folders, in this order, by copies of those below
  // `source_folder`. The first failing step ends the operation; what was done stays done.
  HRESULT ReplaceGPOFolders(std::u16string_view source_folder, std::u16string_view gpo_path);

  // Hands a backup of the GPO into `backup_folder` to the backup engine (options: its flags).
  HRESULT BackUpGPO(std::u16string_view gpo_path, std::u16string_view backup_folder,
                    std::u16string_view comment, std::uint16_t options);

  // Leaves the error object (description, kProgId, code) and returns the code. A message
  // number is read from the module's string table; "Unknown Error" when it has no such string.
  static HRESULT ReportError(std::string_view description, HRESULT code = DISP_E_EXCEPTION);
  static HRESULT ReportError(std::uint32_t message_id, HRESULT code = DISP_E_EXCEPTION);
};
