#pragma once
// The GPO's property pages: General (its summary and the two switches that disable its
// computer or user settings) and Security (who may do what with it).
#include <cstdint>
#include <memory>

#include "platform/com/com_ptr.h"
#include "platform/ui/property_page.h"

namespace plat::gp {

class GroupPolicyObject;

namespace general_page {
inline constexpr std::uint32_t kTemplateId = 5101;
inline constexpr std::uint32_t kName = 5111;
inline constexpr std::uint32_t kCreated = 5112;
inline constexpr std::uint32_t kModified = 5113;
inline constexpr std::uint32_t kRevisions = 5114;
inline constexpr std::uint32_t kDomain = 5115;
inline constexpr std::uint32_t kUniqueName = 5116;
inline constexpr std::uint32_t kDisableComputer = 5117;
inline constexpr std::uint32_t kDisableUser = 5118;
}  // namespace general_page

namespace security_page {
inline constexpr std::uint32_t kTemplateId = 5102;
inline constexpr std::uint32_t kTrustees = 5121;
inline constexpr std::uint32_t kPermissionsLabel = 5122;
inline constexpr std::uint32_t kPermissions = 5123;
inline constexpr std::uint32_t kAccountName = 5124;
inline constexpr std::uint32_t kAdd = 5125;
inline constexpr std::uint32_t kRemove = 5126;
}  // namespace security_page

// The caption of the pages' message boxes.
inline constexpr const char* kPagesCaption = "Group Policy";

std::unique_ptr<ui::PropertyPage> MakeGeneralPage(com::ComPtr<GroupPolicyObject> gpo);
std::unique_ptr<ui::PropertyPage> MakeSecurityPage(com::ComPtr<GroupPolicyObject> gpo);

}  // namespace plat::gp
