/*
 * Registers the module's COM classes and type library by building registration scripts and handing
 * each, with the module path and a register or unregister action, to com::RunRegistrationScript.
 * RunModuleScript loads a script stored in the module's resources by id. RegisterStandardClass
 * parses the built-in template once and fills its %...% variables from a StandardClass.
 * RegisterTypeLibrary loads the type library and builds the script in code from its id, version,
 * help text and interfaces.
 */
#include "snapin/class_registration.h"

#include <map>

#include "platform/resources/loader.h"
#include "snapin/framework/module_resources.h"

using namespace plat;
using res::RegistrationKey;
using res::RegistrationValue;

namespace {

// The marshaler of interfaces described by a type library.
constexpr const char* kTypeLibraryMarshaler = "{00020424-0000-0000-C000-000000000046}";

// NoRemove keeps the shared CLSID key when unregistering, while ForceRemove deletes the class's
// key with everything below it. The version-independent progid points at the versioned one through
// CurVer.
constexpr const char* kStandardClassScript = R"(
HKCR
{
	%PROGID% = s '%DESCRIPTION%'
	{
		CLSID = s '%CLSID%'
	}
	%VIPROGID% = s '%DESCRIPTION%'
	{
		CLSID = s '%CLSID%'
		CurVer = s '%PROGID%'
	}
	NoRemove CLSID
	{
		ForceRemove %CLSID% = s '%DESCRIPTION%'
		{
			ProgID = s '%PROGID%'
			VersionIndependentProgID = s '%VIPROGID%'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s '%THREADING%'
			}
		}
	}
}
)";

// has_text separates a key with no default value from one whose default value is empty text:
// Key("0") writes no value, while TextKey(version, "") still writes an empty one.
RegistrationKey Key(std::string name, std::string text = {}, bool has_text = false) {
  RegistrationKey key;
  key.name = std::move(name);
  if (has_text) {
    RegistrationValue value;
    value.text = std::move(text);
    key.values.push_back(std::move(value));
  }
  return key;
}

RegistrationKey TextKey(std::string name, std::string text) { return Key(std::move(name), std::move(text), true); }

// The registry entries of a type library, as a registration script.
res::RegistrationScript TypeLibraryScript(const res::TypeLibrary& library) {
  const std::string libid = library.uuid.ToString();
  // For major version 1 and minor version 0 this gives "1.0", used both as a key name and as each
  // interface's Version value.
  const std::string version =
      std::to_string(library.major_version) + "." + std::to_string(library.minor_version);

  RegistrationKey locale = Key("0");
  // This yields TypeLib\{libid}\1.0\0\win32 = the module's path.
  locale.subkeys.push_back(TextKey("win32", "%MODULE%"));
  RegistrationKey versioned = TextKey(version, library.help);
  versioned.subkeys.push_back(std::move(locale));
  versioned.subkeys.push_back(TextKey("FLAGS", "0"));
  versioned.subkeys.push_back(TextKey("HELPDIR", "%HELPDIR%"));
  RegistrationKey library_key = Key(libid);
  library_key.force_remove = true;
  library_key.subkeys.push_back(std::move(versioned));
  RegistrationKey type_libs = Key("TypeLib");
  // NoRemove on TypeLib and Interface keeps those shared roots on unregistration; the force_remove
  // keys below them are the ones deleted whole.
  type_libs.no_remove = true;
  type_libs.subkeys.push_back(std::move(library_key));

  RegistrationKey interfaces = Key("Interface");
  interfaces.no_remove = true;
  for (const res::TypeInterface& described : library.interfaces) {
    RegistrationKey entry = TextKey(described.uuid.ToString(), described.name);
    entry.force_remove = true;
    // Every interface is marshaled through the type library marshaler and names its library and
    // version under TypeLib.
    entry.subkeys.push_back(TextKey("ProxyStubClsid32", kTypeLibraryMarshaler));
    RegistrationKey owner = TextKey("TypeLib", libid);
    RegistrationValue version_value;
    version_value.name = "Version";
    version_value.text = version;
    owner.values.push_back(std::move(version_value));
    entry.subkeys.push_back(std::move(owner));
    interfaces.subkeys.push_back(std::move(entry));
  }

  res::RegistrationScript script;
  res::RegistrationRoot root;
  root.root = res::RegistryRoot::kClassesRoot;
  root.keys.push_back(std::move(type_libs));
  // The Interface root is added only when the library describes at least one interface.
  if (!interfaces.subkeys.empty()) root.keys.push_back(std::move(interfaces));
  script.roots.push_back(std::move(root));
  return script;
}

}  // namespace

HRESULT RunModuleScript(std::uint32_t id, const std::filesystem::path& module, com::Registration action) {
  res::RegistrationScript script;
  const HRESULT hr = res::LoadRegistrationScript(SnapInModule(), id, &script);
  // A script that cannot be loaded returns the loader's status without running anything.
  return FAILED(hr) ? hr : com::RunRegistrationScript(script, module, action);
}

HRESULT RegisterStandardClass(const StandardClass& entry, const std::filesystem::path& module,
                              com::Registration action) {
  // The template is parsed once per process. A parse error leaves roots empty, so every call then
  // returns E_UNEXPECTED.
  static const res::RegistrationScript script = [] {
    res::RegistrationScript parsed;
    res::ScriptError error;
    res::ParseRegistrationScript(kStandardClassScript, "standard class", &parsed, &error);
    return parsed;
  }();
  if (script.roots.empty()) return E_UNEXPECTED;
  const std::map<std::string, std::string> variables{
      {"CLSID", entry.clsid.ToString()},
      {"PROGID", entry.prog_id},
      {"VIPROGID", entry.version_independent_prog_id},
      {"DESCRIPTION", entry.description},
      {"THREADING", entry.threading_model},
  };
  return com::RunRegistrationScript(script, module, action, variables);
}

HRESULT RegisterTypeLibrary(const std::filesystem::path& module, com::Registration action) {
  res::TypeLibrary library;
  const HRESULT hr = res::LoadTypeLibrary(SnapInModule(), &library);
  if (FAILED(hr)) return hr;
  return com::RunRegistrationScript(TypeLibraryScript(library), module, action,
                                   {{"HELPDIR", module.parent_path().string()}});
}
