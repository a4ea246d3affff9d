#pragma once
// Type libraries (the TYPELIB resource), compiled from a small description language:
//
//   [ uuid(...), version(1.0), helpstring("Sample 1.0 Type Library") ]
//   library SampleLib
//   {
//     importlib("stdole2.tlb");
//     [ object, uuid(...), dual, oleautomation, helpstring("ISample Interface") ]
//     interface ISample : IDispatch
//     {
//       [id(1), helpstring("Counts")] HRESULT Count([out, retval] long* count);
//     };
//     [ uuid(...), helpstring("Sample Class") ]
//     coclass Sample { [default] interface ISample; };
//   };
//
// Interfaces may also stand before the library (with `import "oaidl.idl";`); a library entry
// `interface ISample;` then names one. Method parameters are kept as written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/resources/script_error.h"

namespace plat::res {

struct TypeMethod {
  enum class Kind { kMethod, kPropGet, kPropPut, kPropPutRef };
  std::string name;
  Kind kind = Kind::kMethod;
  std::optional<std::int32_t> dispid;   // [id(n)]
  std::string help;
  std::string return_type;              // "HRESULT"
  std::vector<std::string> params;      // "[out, retval] long* count"
  bool operator==(const TypeMethod&) const = default;
};

struct TypeInterface {
  std::string name;
  Guid uuid;
  std::string help;
  std::string base;                     // "IUnknown", "IDispatch" or a described interface
  bool dual = false;
  bool oleautomation = false;
  bool hidden = false;
  bool nonextensible = false;
  std::vector<TypeMethod> methods;
  bool operator==(const TypeInterface&) const = default;
};

struct CoclassInterface {
  std::string name;
  bool is_default = false;
  bool is_source = false;
  bool operator==(const CoclassInterface&) const = default;
};

struct TypeCoclass {
  std::string name;
  Guid uuid;
  std::string help;
  std::vector<CoclassInterface> interfaces;
  bool operator==(const TypeCoclass&) const = default;
};

struct TypeLibrary {
  std::string name;
  Guid uuid;
  std::uint16_t major_version = 0;
  std::uint16_t minor_version = 0;
  std::uint32_t lcid = 0;
  std::string help;
  std::vector<std::string> imports;           // importlib("...") file names
  std::vector<TypeInterface> interfaces;      // in description order
  std::vector<TypeCoclass> coclasses;
  bool operator==(const TypeLibrary&) const = default;

  const TypeInterface* FindInterface(std::string_view name) const;
  const TypeCoclass* FindCoclass(const Guid& clsid) const;
};

bool ParseTypeLibrary(std::string_view text, const std::string& file_name, TypeLibrary* out,
                      ScriptError* error);

}  // namespace plat::res
