#pragma once
// Test fixture: an embedded domain corp.example (controller DC1, flat name CORP) in a private
// state folder, with one object of each kind the picker tells apart below OU=Sales.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/bind.h"
#include "platform/ads/store/create_domain.h"
#include "platform/ui/dialogs/object_picker.h"
#include "tests/support/temp_dir.h"

namespace plat::ui::dialogs::test {

class PickerDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK)
        << error;
    std::shared_ptr<ads::DirectoryObject> domain;
    ASSERT_EQ(ads::Bind(u"LDAP://DC1", &domain), S_OK);
    Make(*domain, u"organizationalUnit", u"OU=Sales", {});
    ASSERT_EQ(ads::Bind(u"LDAP://DC1/OU=Sales,DC=corp,DC=example", &sales_), S_OK);
    Make(*sales_, u"user", u"CN=John Smith",
         {{u"sAMAccountName", u"jsmith"}, {u"userPrincipalName", u"jsmith@corp.example"}});
    Make(*sales_, u"user", u"CN=Sally Sun", {{u"sAMAccountName", u"ssun"}});
    Make(*sales_, u"user", u"CN=Hidden Service",
         {{u"sAMAccountName", u"svc-hidden"}, {u"showInAdvancedViewOnly", true}});
    // Traced through GroupKind: 0x80000002 is a global security group, 0x2 a global distribution
    // group, 0x80000004 a domain local security group and 0x80000008 a universal security group.
    Make(*sales_, u"group", u"CN=Sales (EU)", {{u"groupType", Type(0x80000002)}});
    Make(*sales_, u"group", u"CN=Sales Mail", {{u"groupType", Type(0x2)}});
    Make(*sales_, u"group", u"CN=Sales Locals", {{u"groupType", Type(0x80000004)}});
    Make(*sales_, u"group", u"CN=Sales Everywhere", {{u"groupType", Type(0x80000008)}});
    Make(*sales_, u"computer", u"CN=SALES-PC1", {});
    Make(*sales_, u"contact", u"CN=Sam Supplier", {});
  }

  // groupType is stored as a signed 32-bit value, so the security bit turns the value negative;
  // Classify casts it back to unsigned.
  static ads::Value Type(std::uint32_t bits) { return ads::Value(static_cast<std::int32_t>(bits)); }

  static void Make(ads::DirectoryObject& parent, std::u16string_view cls, std::u16string_view rdn,
                   const std::vector<std::pair<std::u16string, ads::Value>>& attributes) {
    std::shared_ptr<ads::DirectoryObject> object;
    // An ASSERT failure here returns from Make only; the failure is recorded and SetUp goes on to
    // create the remaining objects.
    ASSERT_EQ(parent.Create(cls, rdn, &object), S_OK);
    for (const auto& [name, value] : attributes) ASSERT_EQ(object->Put(name, value), S_OK);
    ASSERT_EQ(object->SetInfo(), S_OK);
  }

  // The picker set-up the ADM delegation dialog uses: users and security groups of the
  // controller's domain, several at a time.
  static PickerInit DelegationInit(std::uint32_t options = picker_options::kMultiSelect) {
    PickerScope scope;
    // Both the uplevel and the down-level joined domain are covered, with the scope's own
    // controller set to DC1.
    scope.types = picker_scope::kUplevelJoinedDomain | picker_scope::kDownlevelJoinedDomain;
    scope.uplevel.both_modes = 0x2A6;
    scope.downlevel = 0x80000007;
    scope.dc_name = u"DC1";
    return PickerInit{u"DC1", {scope}, options, {}};
  }

  nimba::test::ScopedNimbaHome home_;
  std::shared_ptr<ads::DirectoryObject> sales_;
};

}  // namespace plat::ui::dialogs::test
