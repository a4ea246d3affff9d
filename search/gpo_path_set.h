#pragma once
// An ordered list of GPO paths ("LDAP://..."), as the search combines them. Two paths denote the
// same GPO when they carry the same GUID: the 36 characters after the first "{", compared
// without regard to case (a path without a GUID stands for itself).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GpoPathSet {
 public:
  GpoPathSet() = default;
  GpoPathSet(std::initializer_list<std::string> paths);

  // Appends a path, whether or not the set holds its GPO already.
  void Append(std::string path);
  bool Contains(std::string_view path) const;
  // A := A OR B: every path of B whose GPO A does not hold yet is appended, in B's order.
  void Union(const GpoPathSet& other);
  // A := A AND B: A becomes the paths of B whose GPO A holds, in B's order.
  void Intersect(const GpoPathSet& other);
  // Keeps the first path of each GPO, in order.
  void Distinct();
  void Clear();

  const std::vector<std::string>& paths() const { return paths_; }
  std::size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }

  // What identifies a path's GPO: its GUID in upper case, or the whole path in upper case.
  static std::string GpoKey(std::string_view path);

 private:
  void Push(std::string path, std::string key);

  std::vector<std::string> paths_;
  std::vector<std::string> keys_;                    // beside each path
  std::unordered_map<std::string, std::size_t> counts_;  // paths held per key
};
