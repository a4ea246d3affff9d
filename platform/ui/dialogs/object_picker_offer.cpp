/*
 * Turns a picker scope into a PickerOffer: the filter kinds and the well-known principal SIDs the
 * dialog may list. SearchedScope finds the first scope covering a joined domain, and PickerServer
 * picks the controller to open. OfferOf takes the up-level path when the scope has the up-level
 * joined-domain bit and the down-level path otherwise. It then adds the well-known kind whenever
 * any principal is offered.
 */
#include "platform/ui/dialogs/object_picker_offer.h"

#include <algorithm>

#include "platform/ads/core/directory_config.h"
#include "platform/base/text.h"
#include "platform/security/well_known.h"

namespace plat::ui::dialogs {
namespace {

namespace f = picker_filter;
namespace dl = picker_downlevel;

constexpr std::uint32_t kJoinedDomain =
    picker_scope::kUplevelJoinedDomain | picker_scope::kDownlevelJoinedDomain;

struct NamedPrincipal {
  std::uint32_t downlevel;
  sec::Sid sid;
};

// The well-known principals a picker can offer, each with the down-level flag that names it
// (0: offered only with all of them).
constexpr NamedPrincipal kPrincipals[] = {
    {dl::kAnonymous, sec::sids::kAnonymous},
    {dl::kAuthenticatedUser, sec::sids::kAuthenticatedUsers},
    {dl::kBatch, sec::Sid(5, {3})},
    {dl::kCreatorGroup, sec::sids::kCreatorGroup},
    {dl::kCreatorOwner, sec::sids::kCreatorOwner},
    {dl::kDialup, sec::Sid(5, {1})},
    {0, sec::sids::kEnterpriseDomainControllers},
    {dl::kWorld, sec::sids::kEveryone},
    {dl::kInteractive, sec::sids::kInteractive},
    {dl::kLocalService, sec::sids::kLocalService},
    {dl::kNetwork, sec::sids::kNetwork},
    {dl::kNetworkService, sec::sids::kNetworkService},
    {0, sec::Sid(5, {1000})},  // Other Organization
    {0, sec::Sid(5, {8})},     // PROXY
    {dl::kRemoteLogon, sec::Sid(5, {14})},
    {0, sec::Sid(5, {12})},  // RESTRICTED
    {0, sec::sids::kPrincipalSelf},
    {dl::kService, sec::Sid(5, {6})},
    {dl::kSystem, sec::sids::kLocalSystem},
    {dl::kTerminalServer, sec::Sid(5, {13})},
    {0, sec::Sid(5, {15})},  // This Organization
};

// Down-level flags carry the high bit; only the low bits name kinds.
bool HasDownlevel(std::uint32_t flags, std::uint32_t flag) {
  // Masking the high bit stops every down-level flag from matching every other. kUsers and
  // kComputers share 0x80000000 but no low bit, so testing kComputers against flags holding only
  // kUsers gives 0.
  return (flags & flag & 0x7FFFFFFFu) != 0;
}

PickerOffer UplevelOffer(const PickerScope& scope, bool mixed_mode) {
  // Both-mode bits always apply, and one mode-specific set is added on top, e.g. mixed_mode_only
  // when the domain is mixed.
  const std::uint32_t flags =
      scope.uplevel.both_modes |
      (mixed_mode ? scope.uplevel.mixed_mode_only : scope.uplevel.native_mode_only);
  PickerOffer offer;
  // Only kind bits survive here. The advanced-view bit is read separately below, and the
  // well-known kind is added by OfferOf once principals are listed.
  offer.kinds = flags & (f::kUsers | f::kAnyGroup | f::kContacts | f::kComputers);
  // A mixed-mode domain has no universal security groups.
  if (mixed_mode) offer.kinds &= ~f::kUniversalGroupsSe;
  offer.advanced_view = (flags & f::kIncludeAdvancedView) != 0;
  if (flags & f::kWellKnownPrincipals)
    for (const NamedPrincipal& p : kPrincipals) offer.well_known.push_back(p.sid);
  // A scope carrying both joined-domain bits is reported as up-level.
  offer.scope_type = (scope.types & picker_scope::kUplevelJoinedDomain)
                         ? picker_scope::kUplevelJoinedDomain
                         : picker_scope::kDownlevelJoinedDomain;
  return offer;
}

PickerOffer DownlevelOffer(const PickerScope& scope) {
  const std::uint32_t flags = scope.downlevel;
  PickerOffer offer;
  if (HasDownlevel(flags, dl::kUsers)) offer.kinds |= f::kUsers;
  if (HasDownlevel(flags, dl::kLocalGroups)) {
    // Local groups map to domain-local security groups, plus built-in groups unless
    // kExcludeBuiltinGroups is set.
    offer.kinds |= f::kDomainLocalGroupsSe;
    if (!HasDownlevel(flags, dl::kExcludeBuiltinGroups)) offer.kinds |= f::kBuiltinGroups;
  }
  if (HasDownlevel(flags, dl::kGlobalGroups)) offer.kinds |= f::kGlobalGroupsSe;
  if (HasDownlevel(flags, dl::kComputers)) offer.kinds |= f::kComputers;
  // kAllWellKnownSids offers every table entry. Otherwise only entries whose own flag is set are
  // offered, so entries with 0 need kAllWellKnownSids.
  const bool all = HasDownlevel(flags, dl::kAllWellKnownSids);
  for (const NamedPrincipal& p : kPrincipals)
    if (all || (p.downlevel != 0 && HasDownlevel(flags, p.downlevel)))
      offer.well_known.push_back(p.sid);
  offer.scope_type = picker_scope::kDownlevelJoinedDomain;
  return offer;
}

}  // namespace

const PickerScope* SearchedScope(const PickerInit& init) {
  // The first match wins even when later scopes also cover a joined domain. Null when none does,
  // which PickObjects reports as E_INVALIDARG.
  const auto found = std::find_if(init.scopes.begin(), init.scopes.end(), [](const PickerScope& s) {
    return (s.types & kJoinedDomain) != 0;
  });
  return found == init.scopes.end() ? nullptr : &*found;
}

std::string PickerServer(const PickerInit& init, const PickerScope& scope) {
  // The scope's controller takes precedence over the target computer. Leading backslashes are
  // stripped, so \\DC1 becomes DC1.
  std::u16string_view name = !scope.dc_name.empty() ? scope.dc_name : init.target_computer;
  while (!name.empty() && name.front() == u'\\') name.remove_prefix(1);
  if (!name.empty()) return Utf16ToUtf8(name);
  // With no name given, the default domain's controller is used, or its DNS name when it has no
  // controller. Without a default domain, the result is an empty string.
  const ads::DirectoryConfig config = ads::DirectoryConfig::Load();
  const ads::DomainConfig* own = config.DefaultDomain();
  if (!own) return {};
  return own->controller.empty() ? own->dns_name : own->controller;
}

PickerOffer OfferOf(const PickerScope& scope, bool mixed_mode) {
  PickerOffer offer = (scope.types & picker_scope::kUplevelJoinedDomain)
                          ? UplevelOffer(scope, mixed_mode)
                          : DownlevelOffer(scope);
  // Any listed principal turns on the well-known kind, so the dialog shows its check box and
  // TitleFor names it.
  if (!offer.well_known.empty()) offer.kinds |= f::kWellKnownPrincipals;
  return offer;
}

}  // namespace plat::ui::dialogs
