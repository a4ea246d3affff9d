/*
 * Applies a registration script, a tree of keys and values under registry roots, writing it to
 * register and removing it to unregister. RunRegistrationScript works on a copy, checking every
 * root and expanding variables, MODULE among them, in all names and string texts before any write,
 * so a bad script changes nothing. Run walks each root; on registering, the first failure stops it
 * and the script is then removed again quietly, while removing carries on and keeps the first
 * failure. Context fills the caller's detail with the failing key's path and the system message.
 */
#include "platform/com/registration.h"

#include <new>

#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"

namespace plat::com {
namespace {

using res::RegistrationKey;
using res::RegistrationScript;
using res::RegistrationValue;

struct Context {
  std::string* detail;

  // Formats the path, a colon and the message, and converts the Win32 code to an HRESULT, so every
  // failure says where it happened.
  HRESULT Fail(const std::string& where, std::uint32_t error) {
    if (detail) *detail = where + ": " + Win32Message(error);
    return HresultFromWin32(error);
  }
};

// Maps a script root to the registry's handle and its printed name; false for a root this system
// lacks.
bool RootKey(res::RegistryRoot root, reg::HKEY* key, std::string* name) {
  switch (root) {
    case res::RegistryRoot::kClassesRoot:
      *key = reg::HKEY_CLASSES_ROOT, *name = "HKEY_CLASSES_ROOT";
      return true;
    case res::RegistryRoot::kCurrentUser:
      *key = reg::HKEY_CURRENT_USER, *name = "HKEY_CURRENT_USER";
      return true;
    case res::RegistryRoot::kLocalMachine:
      *key = reg::HKEY_LOCAL_MACHINE, *name = "HKEY_LOCAL_MACHINE";
      return true;
    default:
      return false;
  }
}

// Replaces the variables in every name and text of the key's tree.
bool Expand(RegistrationKey& key, const std::map<std::string, std::string>& variables,
            std::string* unknown) {
  auto expand = [&](std::string& text) {
    std::string out;
    if (!res::ExpandRegistrationText(text, variables, &out, unknown)) return false;
    text = std::move(out);
    return true;
  };
  if (!expand(key.name)) return false;
  for (auto& v : key.values) {
    if (!expand(v.name)) return false;
    // Only string values are expanded; DWORD and binary data are taken as they are.
    if (v.kind == RegistrationValue::Kind::kString && !expand(v.text)) return false;
  }
  for (auto& sub : key.subkeys)
    if (!Expand(sub, variables, unknown)) return false;
  return true;
}

std::uint32_t SetScriptValue(reg::HKEY key, const RegistrationValue& v) {
  switch (v.kind) {
    case RegistrationValue::Kind::kString:
      return reg::SetString(key, v.name, v.text);
    case RegistrationValue::Kind::kDword:
      return reg::SetDword(key, v.name, v.dword);
    case RegistrationValue::Kind::kBinary:
      return reg::SetValue(key, v.name, reg::REG_BINARY, v.binary.data(),
                           static_cast<std::uint32_t>(v.binary.size()));
  }
  return ERROR_INVALID_PARAMETER;
}

// A key or value that is not there counts as already removed.
bool Missing(std::uint32_t error) { return error == ERROR_FILE_NOT_FOUND; }

HRESULT WriteKey(Context& ctx, reg::HKEY parent, const RegistrationKey& k,
                 const std::string& path) {
  const std::string where = path + "\\" + k.name;
  // A force_remove key is wiped before it is written again, so nothing from an earlier
  // registration stays under it; a delete_key entry is only deleted.
  if (k.delete_key || k.force_remove) {
    std::uint32_t error = reg::DeleteTree(parent, k.name);
    if (error && !Missing(error)) return ctx.Fail(where, error);
    if (k.delete_key) return S_OK;
  }
  reg::HKEY key = nullptr;
  std::uint32_t error =
      reg::CreateKey(parent, k.name, "", 0, reg::KEY_ALL_ACCESS, &key, nullptr);
  if (error) return ctx.Fail(where, error);
  HRESULT hr = S_OK;
  for (const auto& v : k.values) {
    if ((error = SetScriptValue(key, v))) {
      hr = ctx.Fail(where + " value '" + v.name + "'", error);
      break;
    }
  }
  // Subkeys are written only while everything before them succeeded; the first failure ends the
  // walk and is returned.
  for (std::size_t i = 0; SUCCEEDED(hr) && i < k.subkeys.size(); ++i)
    hr = WriteKey(ctx, key, k.subkeys[i], where);
  reg::CloseKey(key);
  return hr;
}

// Removes what the script's key stands for; carries on past failures and reports the first.
HRESULT RemoveKey(Context& ctx, reg::HKEY parent, const RegistrationKey& k,
                  const std::string& path) {
  const std::string where = path + "\\" + k.name;
  // A delete_key entry only removed something on registration, so there is nothing to undo.
  if (k.delete_key) return S_OK;
  if (k.force_remove) {
    std::uint32_t error = reg::DeleteTree(parent, k.name);
    return error && !Missing(error) ? ctx.Fail(where, error) : S_OK;
  }
  reg::HKEY key = nullptr;
  std::uint32_t error = reg::OpenKey(parent, k.name, reg::KEY_ALL_ACCESS, &key);
  if (Missing(error)) return S_OK;
  if (error) return ctx.Fail(where, error);
  HRESULT first = S_OK;
  auto note = [&](HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  };
  // Children go first so that the emptiness check below sees what they left.
  for (const auto& sub : k.subkeys) note(RemoveKey(ctx, key, sub, where));
  // A no_remove key stays, but the values the script wrote into it are deleted.
  if (k.no_remove) {
    for (const auto& v : k.values) {
      error = reg::DeleteValue(key, v.name);
      if (error && !Missing(error)) note(ctx.Fail(where + " value '" + v.name + "'", error));
    }
  }
  reg::KeyInfo info;
  error = reg::QueryInfoKey(key, &info);
  reg::CloseKey(key);
  if (error) {
    note(ctx.Fail(where, error));
  } else if (!k.no_remove && info.sub_keys == 0) {
    error = reg::DeleteKey(parent, k.name);
    if (error && !Missing(error)) note(ctx.Fail(where, error));
  }
  return first;
}

HRESULT Run(Context& ctx, const RegistrationScript& script, Registration action) {
  HRESULT first = S_OK;
  for (const auto& root : script.roots) {
    reg::HKEY key = nullptr;
    std::string name;
    RootKey(root.root, &key, &name);
    for (const auto& k : root.keys) {
      if (action == Registration::kRegister) {
        // Registering stops at the first failing key; unregistering goes on through every key and
        // keeps the first failure.
        if (HRESULT hr = WriteKey(ctx, key, k, name); FAILED(hr)) return hr;
      } else if (HRESULT hr = RemoveKey(ctx, key, k, name); FAILED(hr) && SUCCEEDED(first)) {
        first = hr;
      }
    }
  }
  return first;
}

}  // namespace

HRESULT RunRegistrationScript(const res::RegistrationScript& script,
                              const std::filesystem::path& module_path, Registration action,
                              const std::map<std::string, std::string>& variables,
                              std::string* detail) {
  try {
    auto all = variables;
    // emplace leaves a MODULE the caller passed in place, so the caller's value wins.
    all.emplace("MODULE", module_path.string());
    RegistrationScript resolved = script;
    for (auto& root : resolved.roots) {
      reg::HKEY key = nullptr;
      std::string name;
      if (!RootKey(root.root, &key, &name)) {
        if (detail) *detail = "the registry has no such root in this system";
        return E_INVALIDARG;
      }
      for (auto& k : root.keys) {
        std::string unknown;
        if (!Expand(k, all, &unknown)) {
          if (detail)
            *detail = (unknown == "%" ? "a lone % in key " : "unknown variable %" + unknown +
                                                               "% in key ") + k.name;
          return E_INVALIDARG;
        }
      }
    }
    Context ctx{detail};
    HRESULT hr = Run(ctx, resolved, action);
    // A failed registration is undone by removing what the script describes, which also takes away
    // the keys already written.
    if (FAILED(hr) && action == Registration::kRegister) {
      Context quiet{nullptr};  // the first failure is the one to report
      Run(quiet, resolved, Registration::kUnregister);
    }
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace plat::com
