/*
 * Collects the users, groups and computers directly inside an object. For an OU these are its own
 * children; for any other class they are the children of its CN=Users, then CN=Computers,
 * containers. Each kept child is added with its member-strip image and name.
 */
#include "nodes/page_members.h"

#include <memory>

#include "platform/base/text.h"
#include "resources/resource.h"

namespace {

// The member image of a class, or -1 for a class the page does not list.
int MemberImageOf(std::string_view class_name) {
  if (plat::EqualsNoCase(class_name, "user")) return MEMBER_IMAGE_USER;
  if (plat::EqualsNoCase(class_name, "group")) return MEMBER_IMAGE_GROUP;
  if (plat::EqualsNoCase(class_name, "computer")) return MEMBER_IMAGE_COMPUTER;
  return -1;
}

void ListChildren(const AdsObject& container, std::vector<ObjectMember>* members) {
  std::unique_ptr<plat::ads::ChildEnumerator> children;
  // A container that cannot be enumerated adds nothing and reports no error.
  if (FAILED(container->Enumerate(&children)) || !children) return;
  AdsObject child;
  while (children->Next(&child) == S_OK) {
    const int image = MemberImageOf(AdsClassOf(child));
    if (image < 0) continue;
    ObjectMember member;
    member.image = image;
    // A child whose name cannot be read is still listed, with an empty name.
    if (FAILED(AdsGetString(child, "name", &member.name))) member.name.clear();
    members->push_back(std::move(member));
  }
}

}  // namespace

void ListObjectMembers(const AdsObject& object, std::vector<ObjectMember>* members) {
  if (!object || !members) return;
  if (plat::EqualsNoCase(AdsClassOf(object), "organizationalUnit")) {
    ListChildren(object, members);
    return;
  }
  // The domain object: its members live in the two default containers.
  for (const char16_t* name : {u"CN=Users", u"CN=Computers"}) {
    AdsObject container;
    if (SUCCEEDED(object->GetObject(u"container", name, &container)) && container)
      ListChildren(container, members);
  }
}
