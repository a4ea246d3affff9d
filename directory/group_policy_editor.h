#pragma once
// The Group Policy editor opened on one GPO, as a console process of its own. Its command line:
//   "<system folder>\MMC.exe" "<system folder>\gpedit.msc" /s /gphint:4 /gpobject:"<GPO path>"
// The platform's program table says which local program MMC.exe stands for.
#include <string>
#include <string_view>

#include "platform/base/status_or.h"

std::string GroupPolicyEditorCommandLine(std::string_view gpo_path);

// Starts the editor without waiting for it. A program that cannot be started is a failure that
// says why.
plat::Status StartGroupPolicyEditor(std::string_view gpo_path);
