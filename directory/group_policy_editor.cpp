#include "directory/group_policy_editor.h"

#include "platform/files/special_folders.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"

std::string GroupPolicyEditorCommandLine(std::string_view gpo_path) {
  std::string system;
  plat::files::GetSystemFolder(&system);
  // The path comes from the directory: quoted by the platform's rules, so that a quote or a
  // backslash in it can never end the argument early.
  return "\"" + system + "\\MMC.exe\" \"" + system + "\\gpedit.msc\" /s /gphint:4 /gpobject:" +
         plat::process::QuoteArgument(gpo_path, true);
}

plat::Status StartGroupPolicyEditor(std::string_view gpo_path) {
  plat::process::Process editor;
  const std::uint32_t error = plat::process::Process::Start(GroupPolicyEditorCommandLine(gpo_path), &editor);
  if (error != ERROR_SUCCESS)
    return plat::Fail(HresultFromWin32(error),
                      "The Group Policy editor (MMC.exe) cannot be started: " + plat::Win32Message(error));
  return plat::Ok();
}
