#pragma once
// Modules: the program itself or a shared object loaded with dlopen, each with its own
// resource table. A Module names one loaded object by its base address (as instance handles
// do) and carries the table found in that very object, so two modules in one process never
// see each other's resources, whichever copy of this library asks.
//
// Finding the table: the generated source of a module exports the symbol kTableSymbol; the
// loader asks the dynamic linker for it in the module's own handle and accepts it only when
// the symbol lies inside that module (a dependency's table is not the module's). A program
// exports the symbol through the link option nimba_add_resources adds.
#include <cstdint>
#include <span>
#include <string>

namespace plat::res {

class Module {
 public:
  Module() = default;  // no module

  explicit operator bool() const { return base_ != nullptr; }
  const void* base() const { return base_; }
  // The module's compiled resource table; empty when the module has none.
  std::span<const std::uint8_t> table() const { return table_; }

  bool operator==(const Module& other) const { return base_ == other.base_; }

 private:
  friend Module ModuleAtBase(const void* base);
  Module(const void* base, std::span<const std::uint8_t> table) : base_(base), table_(table) {}

  const void* base_ = nullptr;
  std::span<const std::uint8_t> table_;
};

// The module that contains `address` (a function or object of it); no module when the
// address belongs to no loaded object. A module finds its own resources with
// ModuleOf(reinterpret_cast<const void*>(&SomeFunctionOfIt)).
Module ModuleOf(const void* address);
// The main program.
Module MainModule();
// The module behind a handle returned by dlopen.
Module ModuleFromHandle(void* dl_handle);
// A module already loaded in the process, by its file path (the program's own path included).
Module FindLoadedModule(const std::string& path);

// The full path of the module's file ("" for no module).
std::string ModuleFileName(const Module& module);

}  // namespace plat::res
