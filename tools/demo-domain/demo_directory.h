#pragma once
// Writing the demo's own objects into the embedded directory of corp.example. They are
// imported rather than added, so that each keeps a GUID derived from its name and a fixed
// creation time: two demo domains hold the same objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"
#include "platform/base/guid.h"
#include "platform/base/status.h"

namespace plat::ads::store {
class DirectoryStore;
}

namespace nimba::demo {

// When the demo's objects were made, as the directory writes times.
inline constexpr const char* kDemoCreationTime = "20240108090000.0Z";

// The objectGUID of a demo object: a name-based GUID of its distinguished name (compared
// without regard to case), so it does not depend on the order objects are made in.
plat::Guid DemoObjectGuid(std::string_view dn);

class DemoDirectory {
 public:
  // The directory of the demo domain, which must exist.
  static HRESULT Open(std::unique_ptr<DemoDirectory>* out, std::string* error);

  // Adds an object below the domain: `relative_dn` is its name without the domain's
  // ("OU=Sales,OU=Headquarters"). The directory adds what it maintains (SIDs, account types,
  // the class's default security descriptor).
  HRESULT Add(std::string_view relative_dn, std::vector<std::string> classes,
              std::vector<plat::ads::Attribute> attributes, std::string* error);

  // "OU=Sales,OU=Headquarters" -> "OU=Sales,OU=Headquarters,DC=corp,DC=example".
  static std::string FullDn(std::string_view relative_dn);

 private:
  explicit DemoDirectory(std::shared_ptr<plat::ads::store::DirectoryStore> store)
      : store_(std::move(store)) {}
  std::shared_ptr<plat::ads::store::DirectoryStore> store_;
};

}  // namespace nimba::demo
