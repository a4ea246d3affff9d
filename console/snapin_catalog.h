#pragma once
// The stand-alone snap-ins registered on this machine, and what their About objects say.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/status.h"

namespace mconsole {

struct RegisteredSnapin {
  plat::Guid clsid;
  std::string name;                   // NameString, else the key's default value, else the id
  std::optional<plat::Guid> about;    // the About object's class
  std::vector<plat::Guid> node_types;
  bool standalone = false;
};

struct SnapinAboutInfo {
  std::string description, provider, version;
  std::vector<std::uint8_t> icon;
  std::vector<std::uint8_t> small_image, small_open_image, large_image;
  std::uint32_t mask = 0;
};

// Every snap-in under the snap-ins key, in registry order (stand-alone or not).
std::vector<RegisteredSnapin> ReadRegisteredSnapins();
std::optional<RegisteredSnapin> FindRegisteredSnapin(const plat::Guid& clsid);
// Creates the About object and reads it; a failing call leaves its field empty and the
// first failure is returned (S_OK when all answered).
HRESULT ReadAboutInfo(const plat::Guid& about_clsid, SnapinAboutInfo* info);

}  // namespace mconsole
