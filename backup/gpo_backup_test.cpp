/*
 * Runs the backup engine against the demo domain from BackupDomainTest and its store folder. The
 * helpers back up a live path with the engine, find a store entry by GUID, and read the raw index.
 * The tests cover reading live fields and revisions, a full round trip of every demo GPO, import
 * into another GPO, replacement of an earlier backup, backups without settings, failed backups,
 * removal, and refusal of forged index fields, hostile dump records and foreign GPO folders. Each
 * refusal is checked by comparing the directory and folder trees before and after.
 */
#include "backup/gpo_backup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "backup/backup_test_domain.h"
#include "backup/index_file.h"
#include "directory/gpo_catalog.h"
#include "directory/gpo_store.h"
#include "directory/link_list.h"
#include "platform/base/time_text.h"
#include "platform/grouppolicy/gpo_version.h"

namespace backup::testing {
namespace {

using nimba::demo::DemoGpoName;
namespace demo = nimba::demo;

class GpoBackupTest : public BackupDomainTest {
 protected:
  // The helper fails the expectation when the path does not bind, and backs up into store_ with
  // settings unless told otherwise.
  plat::Status BackUp(const std::string& path, std::string comment = "", std::uint16_t options = kBackupSettings) {
    CnbaGPOBackUp gpo(path, store_, "DC1");
    EXPECT_TRUE(gpo.valid()) << path;
    gpo.set_comment(std::move(comment));
    return gpo.Backup(store_, options);
  }
  // The store's entry of a GUID.
  std::unique_ptr<CnbaGPOBackUp> Entry(const std::string& guid) {
    auto entries = ReadStoreEntries(store_, "DC1");
    if (!entries) return nullptr;
    for (auto& entry : *entries)
      if (entry->guid() == guid) return std::move(entry);
    return nullptr;
  }
  // The raw index text, used to check that a failed or refused operation left the index byte for
  // byte as it was.
  std::string IndexText() const { return Read(std::filesystem::path(store_) / "gpos.inx"); }
};

TEST_F(GpoBackupTest, ALiveGpoReadsItsFieldsAndRevisions) {
  const std::string path = GpoPath(demo::kBranchOffices);
  CnbaGPOBackUp gpo(path, store_, "DC1");
  ASSERT_TRUE(gpo.valid());
  EXPECT_EQ(gpo.name(), "Branch Office Policy");
  EXPECT_EQ(gpo.guid(), demo::kBranchOffices.id.ToString());
  EXPECT_EQ(gpo.domain(), "corp.example");
  EXPECT_FALSE(gpo.time().empty());
  AdsObject object;
  ASSERT_EQ(AdsBind(path, &object), S_OK);
  // versionNumber is set after construction, so the expected text proves that RevisionsText reads
  // the live value and not version_.
  ASSERT_EQ(AdsPutInt(object, "versionNumber", static_cast<std::int32_t>(plat::gp::MakeVersion(5, 3))), S_OK);
  EXPECT_EQ(gpo.RevisionsText(), "3 (Computer), 5 (User)");

  // A well-formed GUID that names no GPO in the directory does not bind, so the candidate is not
  // valid.
  EXPECT_FALSE(CnbaGPOBackUp(GpoPath("{00000000-0000-0000-0000-000000000001}"), store_, "DC1").valid());
}

TEST_F(GpoBackupTest, EveryDemoGpoRoundTripsThroughTheStore) {
  CGpoCatalog catalog;
  ASSERT_TRUE(catalog.Load("DC1"));
  // The demo domain has eight GPOs, and each must back up and come back as its own entry.
  ASSERT_EQ(catalog.paths().size(), 8u);
  for (const std::string& path : catalog.paths()) ASSERT_TRUE(BackUp(path, "nightly").ok()) << path;

  auto entries = ReadStoreEntries(store_, "DC1");
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 8u);
  std::map<std::string, Tree> backed_up;
  std::map<std::string, std::uint32_t> versions;
  for (const auto& entry : *entries) {
    const std::string path = GpoPath(entry->guid());
    EXPECT_EQ(entry->name(), Attribute(path, "displayName"));
    EXPECT_EQ(entry->comment(), "nightly");
    EXPECT_EQ(entry->version(), Attribute(path, "versionNumber"));
    EXPECT_FALSE(entry->time().empty());
    EXPECT_TRUE(entry->SettingsPresent());
    EXPECT_FALSE(entry->LinksPresent());
    // Right after the backup, the stored GPO folder is identical to the live one.
    EXPECT_EQ(ReadTree(EntryFolder(entry->guid()) / "GPO"), ReadTree(LiveFolder(entry->guid()))) << entry->name();
    backed_up[entry->guid()] = ReadTree(LiveFolder(entry->guid()));
    versions[entry->guid()] = Version(path);
  }

  // Afterwards: one GPO renamed and its settings changed, two deleted (one of them linked).
  const std::string changed = demo::kBranchOffices.id.ToString();
  const std::string unlinked = demo::kKioskPilot.id.ToString();
  const std::string linked = demo::kSalesBrowser.id.ToString();
  AdsObject object;
  ASSERT_EQ(AdsBind(GpoPath(changed), &object), S_OK);
  ASSERT_EQ(AdsPutString(object, "displayName", "Renamed"), S_OK);
  Write(LiveFolder(changed) / "Machine" / "extra.txt", "new");
  std::filesystem::remove_all(LiveFolder(changed) / "Adm");
  // The live version is taken after the rename, because restoring a GPO that still exists raises
  // the live version, not the stored one.
  const std::uint32_t changed_live = Version(GpoPath(changed));
  // The Sales OU's gPLink is captured before the linked GPO is deleted, so it can be compared
  // after the restore.
  const std::string sales_links = Attribute("LDAP://DC1/OU=Sales,OU=Headquarters,DC=corp,DC=example", "gPLink");
  DeleteGpo(GpoPath(unlinked));
  DeleteGpo(GpoPath(linked));

  for (const std::string& guid : {changed, unlinked, linked}) {
    auto entry = Entry(guid);
    ASSERT_TRUE(entry);
    const plat::Status restored = entry->Restore(kBackupSettings, {"DC1"}, "DC1", kSingleTarget);
    ASSERT_TRUE(restored.ok()) << restored.Message();
    const std::string path = GpoPath(guid);
    EXPECT_EQ(Attribute(path, "cn"), guid);
    EXPECT_EQ(Attribute(path, "displayName"), entry->name());
    EXPECT_EQ(Attribute(path, "gPCFileSysPath"), "\\\\corp.example\\sysvol\\corp.example\\Policies\\" + guid);
    // Both revisions raised: of the live GPO when it was there, else of the stored GPT.INI.
    const std::uint32_t base = guid == changed ? changed_live : versions[guid];
    EXPECT_EQ(Version(path), RaisedVersion(base)) << entry->name();
    // The folder is the backup's, only the version in GPT.INI differs.
    Tree live = ReadTree(LiveFolder(guid));
    Tree expected = backed_up[guid];
    EXPECT_NE(live["GPT.INI"].find("Version=" + std::to_string(RaisedVersion(base))), std::string::npos);
    // GPT.INI is dropped from both trees because only its version line may differ; every other
    // file must equal the backed-up copy, including the removed Adm folder and without extra.txt.
    live.erase("GPT.INI");
    expected.erase("GPT.INI");
    EXPECT_EQ(live, expected) << entry->name();
    // The Machine container of each GPO exists again, including for the deleted ones.
    EXPECT_EQ(Attribute("LDAP://DC1/CN=Machine,CN=" + guid + ",CN=Policies,CN=System,DC=corp,DC=example", "cn"),
              "Machine");
  }
  // Links are not a restore's business: the Sales OU still links the GPO, which is there again.
  EXPECT_EQ(Attribute("LDAP://DC1/OU=Sales,OU=Headquarters,DC=corp,DC=example", "gPLink"), sales_links);
}

TEST_F(GpoBackupTest, ImportReplacesTheSettingsOfAnotherGpoAndKeepsItsIdentity) {
  const std::string source = demo::kHeadquartersUsers.id.ToString();
  const std::string target = demo::kKioskPilot.id.ToString();
  ASSERT_TRUE(BackUp(GpoPath(source)).ok());
  // A stale template in the target's Adm folder must be gone afterwards, because Adm is compared
  // exactly with the stored copy.
  Write(LiveFolder(target) / "Adm" / "kiosk.adm", "old template");
  const std::string target_gpt = Read(LiveFolder(target) / "GPT.INI");
  const std::uint32_t target_version = Version(GpoPath(target));

  auto entry = Entry(source);
  ASSERT_TRUE(entry);
  const plat::Status imported = entry->Import(GpoPath(target));
  ASSERT_TRUE(imported.ok()) << imported.Message();
  EXPECT_EQ(Attribute(GpoPath(target), "displayName"), "Kiosk Lockdown (Pilot)");
  EXPECT_EQ(Attribute(GpoPath(target), "cn"), target);
  EXPECT_EQ(Version(GpoPath(target)), RaisedVersion(target_version));
  // The target's versionNumber is raised, but its GPT.INI is left byte for byte.
  EXPECT_EQ(Read(LiveFolder(target) / "GPT.INI"), target_gpt);
  const Tree stored = ReadTree(EntryFolder(source) / "GPO");
  for (const char* section : {"User", "Machine", "Adm"}) {
    Tree expected;
    for (const auto& [name, content] : stored)
      if (name.rfind(std::string(section) + "/", 0) == 0) expected[name.substr(std::strlen(section) + 1)] = content;
    EXPECT_EQ(ReadTree(LiveFolder(target) / section), expected) << section;
  }
}

TEST_F(GpoBackupTest, BackingUpAgainReplacesTheCopyWhole) {
  const std::string guid = demo::kBranchOffices.id.ToString();
  // The file exists only for the first backup; an equal tree after the second proves the copy was
  // replaced rather than merged.
  Write(LiveFolder(guid) / "User" / "gone.txt", "soon gone");
  ASSERT_TRUE(BackUp(GpoPath(guid), "first").ok());
  std::filesystem::remove(LiveFolder(guid) / "User" / "gone.txt");
  ASSERT_TRUE(BackUp(GpoPath(guid), "second").ok());
  EXPECT_EQ(ReadTree(EntryFolder(guid) / "GPO"), ReadTree(LiveFolder(guid)));
  // No staging folder may be left beside the entry after a successful swap.
  EXPECT_FALSE(std::filesystem::exists(EntryFolder(guid).string() + ".partial"));
  auto entries = ReadStoreEntries(store_, "DC1");
  // The second backup's line replaces the first instead of adding another.
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0]->comment(), "second");
}

TEST_F(GpoBackupTest, WithoutSettingsOnlyTheIndexLineIsWritten) {
  const std::string guid = demo::kBranchOffices.id.ToString();
  ASSERT_TRUE(BackUp(GpoPath(guid), "", 0).ok());
  // Options 0 write no entry folder at all.
  EXPECT_FALSE(std::filesystem::exists(EntryFolder(guid)));
  auto entry = Entry(guid);
  ASSERT_TRUE(entry);
  // An empty comment reads back from the index as this text.
  EXPECT_EQ(entry->comment(), "GPO Backup Info");
  EXPECT_FALSE(entry->SettingsPresent());
  // Nothing to restore the folder from: the live folder is left alone.
  const Tree live = ReadTree(LiveFolder(guid));
  // Restore and import both need the stored settings, so both fail without touching the live
  // folder.
  EXPECT_FALSE(entry->Restore(kBackupSettings, {"DC1"}, "DC1", kSingleTarget).ok());
  EXPECT_FALSE(entry->Import(GpoPath(demo::kKioskPilot)).ok());
  EXPECT_EQ(ReadTree(LiveFolder(guid)), live);
}

TEST_F(GpoBackupTest, AFailedBackupKeepsTheEarlierOneAndItsLine) {
  const std::string guid = demo::kBranchOffices.id.ToString();
  ASSERT_TRUE(BackUp(GpoPath(guid), "good").ok());
  const Tree earlier = ReadTree(EntryFolder(guid));
  const std::string index = IndexText();

  // The GPO's folder no longer opens, then its gPCFileSysPath is gone.
  std::filesystem::rename(LiveFolder(guid), LiveFolder(guid).string() + ".moved");
  plat::Status failed = BackUp(GpoPath(guid), "bad");
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.Message().find("Policies"), std::string::npos) << failed.Message();
  AdsObject object;
  ASSERT_EQ(AdsBind(GpoPath(guid), &object), S_OK);
  // Clearing gPCFileSysPath hits the earlier check that the GPO names a folder.
  ASSERT_EQ(object->PutEx(plat::ads::PutControl::kClear, u"gPCFileSysPath", {}), S_OK);
  ASSERT_EQ(object->SetInfo(), S_OK);
  failed = BackUp(GpoPath(guid), "bad");
  EXPECT_FALSE(failed.ok());
  EXPECT_NE(failed.Message().find("gPCFileSysPath"), std::string::npos) << failed.Message();

  // After both failures the earlier entry folder and the index are unchanged.
  EXPECT_EQ(ReadTree(EntryFolder(guid)), earlier);
  EXPECT_EQ(IndexText(), index);
}

TEST_F(GpoBackupTest, RemoveDeletesTheFolderAndOnlyThatBackupsLines) {
  const std::string branch = demo::kBranchOffices.id.ToString();
  const std::string kiosk = demo::kKioskPilot.id.ToString();
  ASSERT_TRUE(BackUp(GpoPath(branch)).ok());
  ASSERT_TRUE(BackUp(GpoPath(kiosk)).ok());
  auto entry = Entry(branch);
  ASSERT_TRUE(entry->Remove().ok());
  EXPECT_FALSE(std::filesystem::exists(EntryFolder(branch)));
  EXPECT_TRUE(std::filesystem::exists(EntryFolder(kiosk)));
  EXPECT_FALSE(Entry(branch));
  // A folder deleted by hand: the line still goes.
  std::filesystem::remove_all(EntryFolder(kiosk));
  ASSERT_TRUE(Entry(kiosk)->Remove().ok());
  EXPECT_EQ(IndexText(), "");
}

TEST_F(GpoBackupTest, HostileIndexFieldsAreRefusedAndNothingOutsideIsTouched) {
  // Folders a forged line would reach: beside the store, and another domain's backup.
  const std::filesystem::path victim = home_.path() / "victim";
  // These two bait folders must still hold their files after every forged line has been tried.
  Write(victim / "keep.txt", "keep");
  Write(std::filesystem::path(store_) / "other.example" / "{A}" / "keep.txt", "keep");
  const std::string guid = demo::kKioskPilot.id.ToString();
  const std::string lines[] = {
      guid + "$&#%x$&#%..\\..$&#%1$&#%t$&#%c",
      guid + "$&#%x$&#%..$&#%1$&#%t$&#%c",
      "..\\victim$&#%x$&#%corp.example$&#%1$&#%t$&#%c",
      "{A}\\..\\..\\..\\victim$&#%x$&#%other.example$&#%1$&#%t$&#%c",
      "{A},CN=Users$&#%x$&#%corp.example$&#%1$&#%t$&#%c",
      guid + "$&#%x$&#%/$&#%1$&#%t$&#%c",
  };
  const Tree live = ReadTree(LiveFolder(guid));
  for (const std::string& line : lines) {
    // Each forged line is the index's only line while its entry's operations run.
    Write(std::filesystem::path(store_) / "gpos.inx", line + "\r\n");
    CnbaGPOBackUp entry(ParseIndexLine(line), store_, "DC1");
    // Remove, restore and import must all be refused with E_INVALIDARG, without writing anything.
    for (const plat::Status& s : {entry.Remove(), entry.Restore(kBackupSettings, {"DC1"}, "DC1", kSingleTarget),
                                  entry.Import(GpoPath(guid))}) {
      EXPECT_FALSE(s.ok()) << line;
      EXPECT_EQ(s.code(), E_INVALIDARG) << line << ": " << s.Message();
    }
    EXPECT_FALSE(entry.SettingsPresent());
    // The index is untouched, so Remove was refused before rewriting any line.
    EXPECT_EQ(Read(std::filesystem::path(store_) / "gpos.inx"), line + "\r\n");
  }
  EXPECT_EQ(Read(victim / "keep.txt"), "keep");
  EXPECT_EQ(Read(std::filesystem::path(store_) / "other.example" / "{A}" / "keep.txt"), "keep");
  EXPECT_EQ(ReadTree(LiveFolder(guid)), live);
}

TEST_F(GpoBackupTest, AHostileDumpHeaderIsRefusedBeforeAnythingChanges) {
  const std::string guid = demo::kKioskPilot.id.ToString();
  ASSERT_TRUE(BackUp(GpoPath(guid)).ok());
  const std::filesystem::path dump = EntryFolder(guid) / "gpoprop.dat";
  const std::string good = Read(dump);
  const std::string outside[] = {
      // A new object elsewhere, and an existing one.
      "LDAP://DC1/CN=Planted,CN=Users,DC=corp,DC=example%#~@user~%!^\r\n",
      "LDAP://DC1/OU=Sales,OU=Headquarters,DC=corp,DC=example%#~@organizationalUnit~%!^\r\n"
      "description%#~@3%#~@1%#~@owned%#~@~%!^\r\n",
      // Another GPO, and the policies container above this one.
      "LDAP://DC1/CN=" + demo::kBranchOffices.id.ToString() +
          ",CN=Policies,CN=System,DC=corp,DC=example%#~@groupPolicyContainer~%!^\r\ndisplayName%#~@3%#~@1%#~@owned%#~@~%!^\r\n",
      "LDAP://DC1/CN=Policies,CN=System,DC=corp,DC=example%#~@container~%!^\r\n",
      "LDAP://DC1/DC=corp,DC=example%#~@domainDNS~%!^\r\n",
      // The GPO's own GUID, but elsewhere: import would put the target's GUID in its place.
      "LDAP://DC1/CN=Machine,CN=" + guid + ",CN=Users,DC=corp,DC=example%#~@user~%!^\r\n",
  };
  const std::string branch_name = Attribute(GpoPath(demo::kBranchOffices), "displayName");
  const std::string sales = "LDAP://DC1/OU=Sales,OU=Headquarters,DC=corp,DC=example";
  const std::string sales_description = Attribute(sales, "description");
  AdsObject gpo;
  ASSERT_EQ(AdsBind(GpoPath(guid), &gpo), S_OK);
  ASSERT_EQ(AdsPutString(gpo, "displayName", "Live name"), S_OK);
  const std::uint32_t version = Version(GpoPath(guid));
  Write(LiveFolder(guid) / "User" / "live.txt", "live");
  const Tree live = ReadTree(LiveFolder(guid));
  for (const std::string& records : outside) {
    // Each hostile record is appended to an otherwise valid dump of the same GPO.
    Write(dump, good + records);
    auto entry = Entry(guid);
    const plat::Status restored = entry->Restore(kBackupSettings, {"DC1"}, "DC1", kSingleTarget);
    // Restore must refuse with access denied before it changes anything, which the checks after
    // the loop prove for the directory and the live folder.
    EXPECT_EQ(restored.code(), E_ACCESSDENIED) << records << restored.Message();
    EXPECT_NE(restored.Message().find("outside the GPO"), std::string::npos) << restored.Message();
    // Import opens no object for a header without the source GPO's GUID, and refuses the rest.
    const plat::Status imported = entry->Import(GpoPath(demo::kHeadquartersUsers));
    // Import is checked only for records that carry the source GPO's GUID, the only ones it would
    // open.
    if (records.find(guid) != std::string::npos) EXPECT_EQ(imported.code(), E_ACCESSDENIED) << records;
  }
  // The planted object never came into being, and no Machine object appeared under Users for
  // either GUID.
  EXPECT_EQ(Attribute("LDAP://DC1/CN=Planted,CN=Users,DC=corp,DC=example", "cn"), "<none>");
  EXPECT_EQ(Attribute(sales, "description"), sales_description);
  EXPECT_EQ(Attribute("LDAP://DC1/CN=Machine,CN=" + guid + ",CN=Users,DC=corp,DC=example", "cn"), "<none>");
  EXPECT_EQ(Attribute("LDAP://DC1/CN=Machine,CN=" + demo::kHeadquartersUsers.id.ToString() +
                          ",CN=Users,DC=corp,DC=example", "cn"),
            "<none>");
  EXPECT_EQ(Attribute(GpoPath(demo::kBranchOffices), "displayName"), branch_name);
  // The GPO keeps the name set after the backup, its version and its folder, so no restore got as
  // far as writing.
  EXPECT_EQ(Attribute(GpoPath(guid), "displayName"), "Live name");
  EXPECT_EQ(Version(GpoPath(guid)), version);
  EXPECT_EQ(ReadTree(LiveFolder(guid)), live);
}

TEST_F(GpoBackupTest, AGpoFolderOutsideItsOwnIsNeverReplaced) {
  const std::string guid = demo::kKioskPilot.id.ToString();
  ASSERT_TRUE(BackUp(GpoPath(guid)).ok());
  // The directory now names another GPO's folder, then the whole share.
  const std::string other = demo::kBranchOffices.id.ToString();
  const Tree others = ReadTree(LiveFolder(other));
  // Points gPCFileSysPath first at another GPO's folder, then at the share root.
  for (const std::string& folder : {"\\\\corp.example\\sysvol\\corp.example\\Policies\\" + other,
                                   std::string("\\\\corp.example\\sysvol")}) {
    AdsObject gpo;
    ASSERT_EQ(AdsBind(GpoPath(guid), &gpo), S_OK);
    ASSERT_EQ(AdsPutString(gpo, "gPCFileSysPath", folder), S_OK);
    const plat::Status restored = Entry(guid)->Restore(kBackupSettings, {"DC1"}, "DC1", kSingleTarget);
    EXPECT_FALSE(restored.ok());
    EXPECT_NE(restored.Message().find("not the GPO's own folder"), std::string::npos) << restored.Message();
  }
  // The other GPO's folder is byte for byte as it was.
  EXPECT_EQ(ReadTree(LiveFolder(other)), others);
}

}  // namespace
}  // namespace backup::testing
