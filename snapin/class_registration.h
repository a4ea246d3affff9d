#pragma once
// Registration of the module's classes: the classes with a registration script of their own,
// a class registered the standard way (program identifiers and the class key from a
// description), and the module's type library.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/guid.h"
#include "platform/com/registration.h"

// Runs the module's registration script `id`.
HRESULT RunModuleScript(std::uint32_t id, const std::filesystem::path& module, plat::com::Registration action);

// HKCR\<progid> = description with CLSID, HKCR\<version-independent progid> the same with
// CurVer, and HKCR\CLSID\{clsid} = description with ProgID, VersionIndependentProgID and
// InprocServer32 = the module with ThreadingModel.
struct StandardClass {
  plat::Guid clsid;
  std::string prog_id;
  std::string version_independent_prog_id;
  std::string description;
  std::string threading_model;
};
HRESULT RegisterStandardClass(const StandardClass& entry, const std::filesystem::path& module,
                              plat::com::Registration action);

// The module's type library (TYPELIB resource 1): HKCR\TypeLib\{libid}\<version> with the
// module's path and folder, and HKCR\Interface\{iid} for each of its interfaces.
HRESULT RegisterTypeLibrary(const std::filesystem::path& module, plat::com::Registration action);
