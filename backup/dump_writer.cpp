/*
 * Writes a GPO object, then every object its enumerator returns, into one dump text. The first
 * object whose attributes cannot be read, or a failed enumeration, ends the dump with an error and
 * returns no text.
 */
#include "backup/dump_writer.h"

#include "backup/dump_format.h"

namespace backup {
namespace {

plat::Status DumpObject(const AdsObject& object, std::string* text) {
  const std::string path = AdsPathOf(object);
  HRESULT hr = object->GetInfo();
  std::vector<plat::ads::PropertyEntry> attributes;
  if (SUCCEEDED(hr)) hr = object->GetPropertyList(&attributes);
  if (FAILED(hr)) return plat::Fail(hr, "Cannot read the attributes of " + path + ": " + plat::StatusMessage(hr));
  *text += DumpHeaderRecord(path, AdsClassOf(object));
  for (const plat::ads::PropertyEntry& attribute : attributes)
    if (std::optional<std::string> record = DumpAttributeRecord(attribute)) *text += *record;
  return plat::Ok();
}

}  // namespace

plat::Expected<std::string> DumpGpoObjects(const AdsObject& gpo) {
  std::string text;
  if (plat::Status s = DumpObject(gpo, &text); !s.ok()) return s;
  std::unique_ptr<plat::ads::ChildEnumerator> children;
  HRESULT hr = gpo->Enumerate(&children);
  AdsObject child;
  // Any result from Next other than S_OK ends the loop, but only a failing code is reported, so a
  // success code such as S_FALSE marks the end of the list.
  while (SUCCEEDED(hr) && (hr = children->Next(&child)) == S_OK)
    if (plat::Status s = DumpObject(child, &text); !s.ok()) return s;
  if (FAILED(hr))
    return plat::Fail(hr, "Cannot list the objects below " + AdsPathOf(gpo) + ": " + plat::StatusMessage(hr));
  return text;
}

}  // namespace backup
