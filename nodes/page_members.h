#pragma once
// The members the Object page lists: the users, groups and computers directly inside an OU,
// or, for the domain object, those directly inside its CN=Users and CN=Computers containers.
#include <string>
#include <vector>

#include "directory/ads_access.h"

struct ObjectMember {
  std::string name;  // the member's "name" attribute
  int image = 0;     // index into the member strip (MEMBER_IMAGE_USER, _GROUP, _COMPUTER)
  bool operator==(const ObjectMember&) const = default;
};

// Members in the directory's order; children of other classes (OUs, contacts, containers...)
// are left out. A container that cannot be read adds nothing.
void ListObjectMembers(const AdsObject& object, std::vector<ObjectMember>* members);
