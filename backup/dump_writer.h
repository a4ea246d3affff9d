#pragma once
// Writing a GPO's directory objects into the dump format of dump_format.h: the GPO object
// first, then each of its direct children (normally CN=Machine and CN=User) in the directory's
// order; objects further down are not written. Each object is its header and then its
// attributes, in the order of its property cache after a full read.
#include <string>

#include "directory/ads_access.h"
#include "platform/base/status_or.h"

namespace backup {

plat::Expected<std::string> DumpGpoObjects(const AdsObject& gpo);

}  // namespace backup
