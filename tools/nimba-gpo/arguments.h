#pragma once
// The arguments verbs share: a GPO, named by its GUID in braces or by its display name, and a
// container (the domain or an OU), named by its distinguished name or by the path of OU names
// below the domain.
#include <string>
#include <string_view>
#include <vector>

#include "directory/ads_access.h"
#include "directory/link_list.h"
#include "platform/ads/core/dn.h"
#include "tools/nimba-gpo/tool_status.h"

namespace nimba::gpo {

class Session;

struct GpoTarget {
  std::string guid;  // "{31B2F340-016D-11D2-945F-00C04FB984F9}", the GPO's cn
  std::string name;  // its displayName
  plat::ads::Dn dn;
  std::string path;  // through the session's controller, as the catalog holds it
  AdsObject object;
};

// "{GUID}" (any letter case) is the GPO of that GUID; any other text, or braces around what is
// not a GUID, is a display name, matched as the directory matches displayName (without regard
// to case). A name that two GPOs share is an error that lists their GUIDs.
Status ResolveGpo(Session& session, std::string_view argument, GpoTarget* out);

// The GPO at an ADs path of the session's domain (as the catalog holds them).
Status ResolveGpoPath(Session& session, const std::string& path, GpoTarget* out);

struct ContainerTarget {
  plat::ads::Dn dn;
  std::string path;       // through the session's controller
  std::string canonical;  // "corp.example/Headquarters/Sales", as output shows containers
  AdsObject object;
};

// A text holding "=" is a distinguished name, which must lie in the session's domain. Any other
// text is a path of OU names below the domain, separated by "/" ("Headquarters/Sales"); it may
// start with the domain's DNS name, which alone names the domain itself. The object must be
// the domain or an OU.
Status ResolveContainer(Session& session, std::string_view argument, ContainerTarget* out);

// "corp.example/Headquarters/Sales" for a name of the session's domain; the DN itself when
// it cannot be translated.
std::string CanonicalNameOf(const plat::ads::Dn& dn);
// The same for an ADs path ("LDAP://DC1/OU=Sales,..."); the path itself when it does not parse.
std::string CanonicalNameOfPath(const std::string& path);

// The link a container's list (as ReadLinksForPage gives it) holds for the GPO of `guid`: its
// entries whose path names CN={guid}, without regard to letter case.
std::vector<LinkEntry> LinksTo(const std::vector<LinkEntry>& entries, std::string_view guid);

}  // namespace nimba::gpo
