#pragma once
// The on-disk form of a hive: a header (magic, format version, payload size, CRC-32 of the
// payload) and the key tree depth first. Volatile keys are left out.
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/key_tree.h"

namespace plat::reg::detail {

std::string SerializeHive(const Key& root);

// Parses a hive file's bytes into a new tree (hive pointers unset). On failure returns null and
// says what is wrong in *problem.
std::shared_ptr<Key> ParseHive(std::string_view bytes, std::string* problem);

}  // namespace plat::reg::detail
