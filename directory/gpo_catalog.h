#pragma once
// The GPOs of one domain, as read through a controller: every child of the policies container,
// in enumeration order, each with a usage counter shared by the link nodes made for it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CGpoCatalog {
 public:
  // Reads the catalog again through `controller`; true when the enumeration ran to its end.
  bool Load(std::string_view controller);
  // The counter of the first GPO whose path equals `path` without regard to case, or null.
  std::shared_ptr<std::int32_t> Lookup(std::string_view path) const;
  void CopyPaths(std::vector<std::string>* into) const;
  // Adds a GPO (a new one, created through this catalog's controller) with a counter of 0.
  void Add(std::string path);

  const std::string& controller() const { return controller_; }
  const std::vector<std::string>& paths() const { return paths_; }
  const std::vector<std::shared_ptr<std::int32_t>>& counters() const { return counters_; }
  bool loaded() const { return loaded_; }

 private:
  std::string controller_;
  std::vector<std::string> paths_;
  std::vector<std::shared_ptr<std::int32_t>> counters_;
  bool loaded_ = false;
};
