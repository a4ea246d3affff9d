#pragma once
// Runs a module's registration script (a REGISTRY resource) against the registry.
//
// Registering, key by key in script order: a Delete key is deleted with everything below it and
// not written; a ForceRemove key is deleted whole and then written afresh; any other key is
// created or opened and its values set. Unregistering: Delete keys are left alone; ForceRemove
// keys are deleted whole; NoRemove keys stay (their sub-keys are processed, and the values the
// script names in them are removed); any other key is removed once its scripted sub-keys are
// gone, unless other sub-keys remain in it.
//
// Texts, key names and value names may use %NAME% variables; %MODULE% is the module's path.
// Every variable is resolved before anything is written: an unknown one gives E_INVALIDARG and
// changes nothing. When a write fails part way, what the script wrote so far is removed again
// (as by unregistering) and the registry's error is returned as a status code.
#include <filesystem>
#include <map>
#include <string>

#include "platform/base/status.h"
#include "platform/resources/registration_script.h"

namespace plat::com {

enum class Registration { kRegister, kUnregister };

// `detail`, when given, receives the key and the reason of a failure. Roots other than
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE give E_INVALIDARG.
HRESULT RunRegistrationScript(const res::RegistrationScript& script,
                              const std::filesystem::path& module_path, Registration action,
                              const std::map<std::string, std::string>& variables = {},
                              std::string* detail = nullptr);

}  // namespace plat::com
