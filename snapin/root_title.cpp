/*
 * Joins the lowered controller name and the unchanged domain into the root's bracketed title.
 */
#include "snapin/root_title.h"

#include "platform/base/text.h"

std::u16string RootTitle(std::u16string_view controller, std::u16string_view domain) {
  return u"NIMBA 2000 QRV Administrator [" + plat::ToLower(controller) + u"." + std::u16string(domain) + u"]";
}
