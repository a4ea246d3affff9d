// Security filtering of a GPO in the embedded domain corp.example: the ACEs on the GPO object
// and its folder, the filter read back, and ADM file delegation.
#include "security/gpo_filter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "directory/ads_access.h"
#include "directory/gpo_store.h"
#include "platform/ads/object_security.h"
#include "platform/ads/store/create_domain.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_security.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/security/sddl.h"
#include "platform/security/well_known.h"
#include "security/account_lookup.h"
#include "security/adm_delegation.h"
#include "security/delegate_control.h"
#include "security/filter_members.h"
#include "tests/support/temp_dir.h"

namespace {

namespace sec = plat::sec;
namespace si = sec::security_info;
using namespace filter_state;

// The OU that SetUp fills with a user, a group and a computer; Filter and the candidate test read
// their accounts from here rather than from the Users container.
constexpr const char* kOuPath = "LDAP://DC1/OU=Sales,DC=corp,DC=example";
// An account SID outside the embedded CORP domain. It is planted on the GPO to show that removing
// "jdoe" matches by SID, not by name.
const sec::Sid kOtherJdoe = *sec::Sid::Parse("S-1-5-21-7-8-9-1105");  // OTHERDOM\jdoe

// Each test gets a fresh embedded domain, the Sales OU with jdoe, Sales Staff and KIOSK, a Readers
// group under Users, and a new GPO "Sales Policy". gpo_ is that GPO's directory path through DC1,
// and folder_ is its folder as DC1 serves it.
class GpoFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(plat::ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
    Make("LDAP://DC1/DC=corp,DC=example", u"organizationalUnit", "OU=Sales");
    Make(kOuPath, u"user", "CN=jdoe");
    Make(kOuPath, u"group", "CN=Sales Staff");
    Make(kOuPath, u"computer", "CN=KIOSK");
    Make("LDAP://DC1/CN=Users,DC=corp,DC=example", u"group", "CN=Readers");
    plat::com::ComPtr<plat::gp::IGroupPolicyObject> gpo;
    ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
    ASSERT_EQ(gpo->New(u"LDAP://DC1", u"Sales Policy", 0), S_OK);
    char16_t path[1024] = {};
    ASSERT_EQ(gpo->GetPath(path, 1024), S_OK);
    gpo_ = "LDAP://DC1/" + Narrow(path).substr(7);
    folder_ = GPOFolderThroughController(gpo_, "DC1");
    // An empty folder path would make every FileAcesOf check meaningless, so the test stops here.
    ASSERT_FALSE(folder_.empty());
  }

  // Binds the parent, creates a child of class `cls` named `rdn`, and commits it with SetInfo. An
  // assertion failure ends only this helper, not the calling test.
  static void Make(const std::string& parent_path, const char16_t* cls, const std::string& rdn) {
    AdsObject parent, child;
    ASSERT_EQ(AdsBind(parent_path, &parent), S_OK);
    ASSERT_EQ(parent->Create(cls, Wide(rdn), &child), S_OK);
    ASSERT_EQ(child->SetInfo(), S_OK);
  }
  // Resolves the name the same way the functions under test do. A failed lookup records a test
  // failure and yields an empty Sid so the test can go on.
  static sec::Sid SidOf(const std::string& name) {
    const auto account = ResolveAccount("DC1", name);
    EXPECT_TRUE(account.ok()) << account.status();
    return account ? account->sid : sec::Sid{};
  }
  // Reads owner, group and DACL of the GPO object afresh on each call. If the bind fails it
  // records the failure and returns an empty descriptor.
  sec::SecurityDescriptor Descriptor() const {
    AdsObject gpo;
    sec::SecurityDescriptor sd;
    EXPECT_EQ(AdsBind(gpo_, &gpo), S_OK);
    if (gpo) EXPECT_EQ(plat::ads::GetObjectSecurity(*gpo, si::kOwner | si::kGroup | si::kDacl, &sd), S_OK);
    return sd;
  }
  // Writes only the DACL (si::kDacl), so owner and group stay as they were; used to plant an ACE
  // before the code under test runs.
  void WriteDacl(const sec::Acl& dacl) const {
    AdsObject gpo;
    ASSERT_EQ(AdsBind(gpo_, &gpo), S_OK);
    sec::SecurityDescriptor sd;
    sd.dacl = dacl;
    ASSERT_EQ(plat::ads::SetObjectSecurity(*gpo, si::kDacl, sd), S_OK);
  }
  // The GPO object's ACEs of an account.
  std::vector<sec::Ace> AcesOf(const sec::Sid& sid) const {
    std::vector<sec::Ace> aces;
    const sec::SecurityDescriptor sd = Descriptor();
    // Takes the DACL as present; a GPO object read back here always has one in these tests.
    for (const sec::Ace& ace : sd.dacl->aces)
      if (ace.sid == sid) aces.push_back(ace);
    return aces;
  }
  // The ACEs of an account on a file or folder, as SDDL.
  static std::string FileAcesOf(const std::string& path, const sec::Sid& sid) {
    sec::SecurityDescriptor sd;
    EXPECT_EQ(plat::files::GetFileSecurity(path, si::kDacl, &sd), 0u) << path;
    sec::SecurityDescriptor only;
    // The DACL is created even when no ACE matches, so the text still starts with the two
    // characters that substr(2) removes.
    only.dacl.emplace();
    if (sd.dacl)
      for (const sec::Ace& ace : sd.dacl->aces)
        if (ace.sid == sid) only.dacl->aces.push_back(ace);
    std::string text;
    EXPECT_EQ(sec::FormatSddl(only, &text), S_OK);
    return text.substr(2);
  }
  // Reads the filter candidates of the Sales OU, then asks which of them the GPO filters now. A
  // failure in either step records a test failure and gives an empty list.
  std::vector<FilterMember> Filter() const {
    const auto candidates = ReadFilterCandidates(kOuPath);
    EXPECT_TRUE(candidates.ok()) << candidates.status();
    const auto filters = ReadCurrentFilters(gpo_, candidates.value_or({}));
    EXPECT_TRUE(filters.ok()) << filters.status();
    return filters.value_or({});
  }

  nimba::test::ScopedNimbaHome home_;
  std::string gpo_, folder_;
};

TEST_F(GpoFilterTest, AFilterIsReadApplyAndFolderReadAndLeavesWhateverTheCaseOfTheName) {
  const sec::Sid sales = SidOf("Sales Staff");
  const sec::SecurityDescriptor before = Descriptor();
  ASSERT_TRUE(AddFilter(gpo_, "DC1", "Sales Staff").ok());

  const sec::SecurityDescriptor after = Descriptor();
  EXPECT_EQ(after.owner, before.owner);
  // The new ACEs must be placed so that the DACL keeps its canonical order.
  EXPECT_TRUE(after.dacl->IsCanonical());
  const std::vector<sec::Ace> aces = AcesOf(sales);
  // Exactly two ACEs: the Read entry and the object ACE carrying the Apply Group Policy right.
  ASSERT_EQ(aces.size(), 2u);
  EXPECT_EQ(aces[0], sec::Ace::Allowed(sales, 0x20014));
  EXPECT_EQ(aces[1], sec::Ace::AllowedObject(sales, 0x100, plat::gp::kApplyGroupPolicyRight));
  // No inheritance flags: the Apply ACE applies to the GPO object only.
  EXPECT_EQ(aces[1].flags, 0);
  // OICI makes the folder's read-and-execute ACE reach the files and subfolders below it.
  EXPECT_EQ(FileAcesOf(folder_, sales), "(A;OICI;0x1200a9;;;" + sales.ToString() + ")");
  // Authenticated Users is listed first; a new GPO already applies to it.
  EXPECT_EQ(Filter(), (std::vector<FilterMember>{{"Authenticated Users", kGroup, sec::sids::kAuthenticatedUsers},
                                                 {"Sales Staff", kGroup, sales}}));

  // Differently cased and domain-qualified, the name still resolves to the same SID, so both ACEs
  // and the folder ACE go.
  ASSERT_TRUE(RemoveFilter(gpo_, "DC1", "corp\\sales staff").ok());
  EXPECT_TRUE(AcesOf(sales).empty());
  EXPECT_EQ(FileAcesOf(folder_, sales), "");
  // Only Authenticated Users remains in the filter.
  EXPECT_EQ(Filter().size(), 1u);
}

TEST_F(GpoFilterTest, RemovingAnAccountLeavesAnotherDomainsAccountOfTheSameName) {
  sec::Acl dacl = *Descriptor().dacl;
  // AddCanonical inserts the foreign account's Read ACE without breaking the DACL order.
  dacl.AddCanonical(sec::Ace::Allowed(kOtherJdoe, 0x20014));
  WriteDacl(dacl);
  ASSERT_TRUE(AddFilter(gpo_, "DC1", "jdoe").ok());
  ASSERT_TRUE(RemoveFilter(gpo_, "DC1", "jdoe").ok());
  EXPECT_TRUE(AcesOf(SidOf("jdoe")).empty());
  // The other domain's ACE is still the single one planted, though both accounts are called jdoe.
  EXPECT_EQ(AcesOf(kOtherJdoe).size(), 1u);
}

TEST_F(GpoFilterTest, DelegatingGivesOneEditAceAndTheFolderAndAPlainFilterTakesItBack) {
  // The ADM file exists before GrantFolderEdit runs, so there is a file to delegate.
  ASSERT_TRUE(plat::files::WriteFile(folder_ + "\\Adm\\corpdesk.adm", "x") == 0);
  const sec::Sid sales = SidOf("Sales Staff");
  ASSERT_TRUE(AddFilter(gpo_, "DC1", "Sales Staff").ok());

  // GrantEdit finds the account's earlier ACEs by SID, whatever the case of the name.
  ASSERT_TRUE(GrantEdit(gpo_, "DC1", "CORP\\SALES STAFF").ok());
  // The two filter ACEs are replaced by one edit ACE rather than added to.
  EXPECT_EQ(AcesOf(sales), (std::vector<sec::Ace>{sec::Ace::Allowed(sales, 0x2003F, 3)}));
  ASSERT_TRUE(GrantFolderEdit(gpo_, "DC1", "Sales Staff").ok());
  EXPECT_EQ(FileAcesOf(folder_, sales), "(A;OICI;0x1201bf;;;" + sales.ToString() + ")");
  // The ADM file gets its own ACE, without inheritance flags, in addition to what the folder
  // passes down.
  EXPECT_EQ(FileAcesOf(folder_ + "\\Adm\\corpdesk.adm", sales), "(A;;0x1200bd;;;" + sales.ToString() + ")");
  // Index 1 because Authenticated Users stays at index 0.
  EXPECT_EQ(Filter()[1], (FilterMember{"Sales Staff", kDelegatedGroup, sales}));

  // Toggled back to a plain member: the edit ACE goes, Read and Apply come.
  ASSERT_TRUE(ApplyFilterChange(gpo_, "DC1", {"Sales Staff", kDelegatedGroup, kGroup}).ok());
  EXPECT_EQ(AcesOf(sales).size(), 2u);
  EXPECT_EQ(Filter()[1], (FilterMember{"Sales Staff", kGroup, sales}));
  EXPECT_EQ(FileAcesOf(folder_, sales), "(A;OICI;0x1200a9;;;" + sales.ToString() + ")");
  // Going back to a plain member withdraws the ADM file delegation too.
  EXPECT_EQ(FileAcesOf(folder_ + "\\Adm\\corpdesk.adm", sales), "");
}

TEST_F(GpoFilterTest, AFailureNamesTheAccountAndTheGpoAndChangesNothing) {
  const sec::SecurityDescriptor before = Descriptor();
  // "nobody" does not resolve, so AddFilter fails before it writes anything.
  const plat::Status unknown = AddFilter(gpo_, "DC1", "nobody");
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.Message().find("\"nobody\""), std::string::npos) << unknown.Message();
  // The message quotes the GPO by its display name, not by its path.
  EXPECT_NE(unknown.Message().find("\"Sales Policy\""), std::string::npos) << unknown.Message();
  EXPECT_EQ(Descriptor(), before);

  // A GPO path that SetUp never created. Each operation must fail on it and still quote the
  // account.
  const std::string gone = "LDAP://DC1/CN={00000000-0000-0000-0000-000000000001},CN=Policies,CN=System,DC=corp,DC=example";
  // All four calls run when the list is built, before the loop checks any status.
  for (const plat::Status& s : {AddFilter(gone, "DC1", "jdoe"), RemoveFilter(gone, "DC1", "jdoe"),
                                GrantEdit(gone, "DC1", "jdoe"), GrantFolderEdit(gone, "DC1", "jdoe")}) {
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.Message().find("\"jdoe\""), std::string::npos) << s.Message();
  }
}

TEST_F(GpoFilterTest, CandidatesAreAuthenticatedUsersThenTheAccountsOfTheOuOrOfUsersAndComputers) {
  const auto ou = ReadFilterCandidates(kOuPath);
  ASSERT_TRUE(ou.ok()) << ou.status();
  std::vector<std::pair<std::string, int>> names;
  // Each candidate is paired with its state; a computer appears under its account name ending in
  // "$".
  for (const FilterMember& m : *ou) names.emplace_back(m.name, m.state);
  EXPECT_EQ(names, (std::vector<std::pair<std::string, int>>{
                       {"Authenticated Users", kGroup}, {"jdoe", kUser}, {"Sales Staff", kGroup}, {"KIOSK$", kComputer}}));

  // For the domain root, candidates come from the default containers, so Readers and Domain Admins
  // appear and the OU's jdoe does not.
  const auto domain = ReadFilterCandidates("LDAP://DC1/DC=corp,DC=example");
  ASSERT_TRUE(domain.ok()) << domain.status();
  const auto has = [&](const std::string& name, int state) {
    return std::any_of(domain->begin(), domain->end(),
                       [&](const FilterMember& m) { return m.name == name && m.state == state; });
  };
  EXPECT_EQ(domain->front().name, "Authenticated Users");
  EXPECT_TRUE(has("Readers", kGroup));
  EXPECT_TRUE(has("Domain Admins", kGroup));
  EXPECT_FALSE(has("jdoe", kUser)) << "not in the Users container";
}

TEST_F(GpoFilterTest, OneAccountAtATimeWritesOnlyWhatChanges) {
  struct Step {
    const char* account;
    FilterRequest request;
    FilterChange expected;
  };
  // Each expected change is {name, state before, state after}. Equal states, as in the second
  // "jdoe" add or the second Authenticated Users removal, mean there was nothing to write.
  const Step steps[] = {
      {"jdoe", FilterRequest::kAdd, {"jdoe", kNone, kUser}},
      {"jdoe", FilterRequest::kAdd, {"jdoe", kUser, kUser}},
      {"jdoe", FilterRequest::kDelegate, {"jdoe", kUser, kDelegatedUser}},
      {"KIOSK$", FilterRequest::kAdd, {"KIOSK$", kNone, kComputer}},
      {"Authenticated Users", FilterRequest::kRemove, {"Authenticated Users", kGroup, kNone}},
      {"Authenticated Users", FilterRequest::kRemove, {"Authenticated Users", kNone, kNone}},
  };
  for (const Step& step : steps) {
    const auto change = SetAccountFilter(gpo_, "DC1", step.account, step.request);
    ASSERT_TRUE(change.ok()) << step.account << ": " << change.status();
    EXPECT_EQ(*change, step.expected) << step.account;
  }
  // After the steps, Authenticated Users is gone and only the two accounts the steps added remain.
  EXPECT_EQ(Filter(), (std::vector<FilterMember>{{"jdoe", kDelegatedUser, SidOf("jdoe")},
                                                 {"KIOSK$", kComputer, SidOf("KIOSK$")}}));
  const auto computer = SetAccountFilter(gpo_, "DC1", "KIOSK$", FilterRequest::kDelegate);
  // Delegation is refused for a computer account.
  EXPECT_FALSE(computer.ok()) << "a computer cannot edit a GPO";
}

TEST_F(GpoFilterTest, AdmFilesListTheirDelegatesButNotTheAdministratorsNorMereReaders) {
  const auto folder = AdmFolderOf(gpo_, "DC1");
  ASSERT_TRUE(folder.ok()) << folder.status();
  // The ADM folder path ends in a separator so file names can be appended directly.
  EXPECT_EQ(*folder, folder_ + "\\ADM\\");
  // A new GPO has no ADM files. The "<failed>" fallback tells a failed listing apart from an empty
  // one.
  EXPECT_EQ(ListAdmFiles(*folder).value_or({"<failed>"}), std::vector<std::string>{});

  ASSERT_EQ(plat::files::WriteFile(*folder + "corpdesk.adm", "x"), 0u);
  // A subfolder is not listed; ListAdmFiles returns files only.
  ASSERT_EQ(plat::files::CreateFolder(*folder + "Old"), 0u);
  EXPECT_EQ(ListAdmFiles(*folder).value_or({}), std::vector<std::string>{"corpdesk.adm"});

  const std::string file = *folder + "corpdesk.adm";
  const CnbaDelegateControl control;
  ASSERT_TRUE(control.DelegateFileByName("DC1", file, "Sales Staff").ok());
  ASSERT_TRUE(control.DelegateFileByName("DC1", file, "CORP\\jdoe").ok());
  // Readers and Domain Admins get plain allowed ACEs, not delegations, so ListAdmDelegates must
  // leave them out.
  ASSERT_TRUE(control.AddAllowedAceByName("DC1", file, "Readers", 0x1200A9, 0).ok());
  ASSERT_TRUE(control.AddAllowedAceByName("DC1", file, "Domain Admins", 0x1F01FF, 0).ok());
  const auto delegates = ListAdmDelegates("DC1", file);
  ASSERT_TRUE(delegates.ok()) << delegates.status();
  std::vector<std::pair<std::string, bool>> listed;
  for (const AdmDelegate& d : *delegates) listed.emplace_back(d.account.name, d.is_user);
  // Only the two delegates are listed, in the order they were added, with is_user telling the user
  // from the group.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, bool>>{{"Sales Staff", false}, {"jdoe", true}}));
  EXPECT_EQ(FileAcesOf(file, sec::sids::kAuthenticatedUsers), "");

  const auto removed = control.UndelegateFileByName("DC1", file, "Sales Staff");
  ASSERT_TRUE(removed.ok()) << removed.status();
  // Undelegating Sales Staff reports one delegation removed.
  EXPECT_EQ(*removed, 1);
}

}  // namespace
