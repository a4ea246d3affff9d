/*
 * Exercises Process and FindProgram against a temporary state folder in which shell scripts serve
 * as the programs. platform.conf maps MMC.EXE to an argument-echoing script, fail to an exit-code
 * script, and ghost to a path that does not exist. The tests check that a system-folder command
 * line reaches the mapped script with its arguments intact. They also cover exit codes and signal
 * deaths, Wait timeouts, and background reaping of a forgotten child. Finally, they check the
 * errors for programs that cannot be found or run, and the built-in mapping of mmc.
 */
#include "platform/process/process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/status.h"
#include "platform/files/special_folders.h"
#include "platform/process/command_line.h"
#include "platform/process/program_table.h"
#include "tests/support/temp_dir.h"

namespace plat::process {
namespace {

namespace fs = std::filesystem;

// A state folder whose program table maps "mmc" to a script that writes its arguments, one a
// line, to $ARGS_OUT, and "fail" to a script that exits with the status in its first argument.
class ProcessTest : public ::testing::Test {
 protected:
  // home_ is declared before out_env_, so it already exists when its path is used here.
  ProcessTest() : out_env_("ARGS_OUT", (home_.path() / "args.txt").string()) {
    Script("echo-args", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ARGS_OUT\"\n");
    Script("exit-with", "exit \"$1\"\n");
    // The keys differ in case and suffix from the names used on the command lines, so matching
    // without case and without .exe is exercised too.
    std::ofstream(home_.path() / "platform.conf")
        << "[Programs]\r\n"
        << "MMC.EXE = " << (home_.path() / "echo-args").string() << "\r\n"
        << "fail = " << (home_.path() / "exit-with").string() << "\r\n"
        << "ghost = " << (home_.path() / "no-such-program").string() << "\r\n";
    files::GetSystemFolder(&system_);
  }

  void Script(const std::string& name, const std::string& body) {
    fs::path p = home_.path() / name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    // Without execute permission, the table lookup would not find these scripts.
    fs::permissions(p, fs::perms::owner_all);
  }

  std::vector<std::string> WrittenArgs() {
    std::ifstream in(home_.path() / "args.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  nimba::test::ScopedNimbaHome home_;
  nimba::test::ScopedEnv out_env_;
  std::string system_;
};

TEST_F(ProcessTest, StartsTheEditorCommandLineThroughTheProgramTable) {
  // The last component holds a blank, which must survive inside the quoted argument.
  const std::string gpo = "LDAP://DC1/CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,"
                          "CN=System,DC=corp example,DC=com";
  const std::string line = "\"" + system_ + "\\MMC.exe\" \"" + system_ +
                           "\\gpedit.msc\" /s /gphint:4 /gpobject:\"" + gpo + "\"";
  Process process;
  ASSERT_EQ(Process::Start(line, &process), ERROR_SUCCESS);
  ASSERT_EQ(process.Wait(), ERROR_SUCCESS);
  EXPECT_EQ(process.ExitCode(), 0u);
  // The script prints "$@", which leaves out the program itself, so the list starts with the
  // console file.
  EXPECT_EQ(WrittenArgs(), std::vector<std::string>({system_ + "\\gpedit.msc", "/s", "/gphint:4",
                                                     "/gpobject:" + gpo}));
}

TEST_F(ProcessTest, ReportsExitCodes) {
  struct Case {
    std::string line;
    std::uint32_t code;
  } cases[] = {
      {"fail 0", 0},
      {"FAIL.exe 7", 7},
      {"\"" + system_ + "/Fail\" 255", 255},
      {"/bin/sh -c \"kill -9 $$\"", 128 + 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Process process;
    ASSERT_EQ(Process::Start(c.line, &process), ERROR_SUCCESS);
    EXPECT_EQ(process.Wait(10000), ERROR_SUCCESS);
    EXPECT_EQ(process.ExitCode(), c.code);
  }
}

TEST_F(ProcessTest, WaitTimesOutWhileTheProgramRuns) {
  Process process;
  ASSERT_EQ(Process::Start("/bin/sleep 5", &process), ERROR_SUCCESS);
  // 20 ms is far short of the 5 s sleep, so the wait must time out.
  EXPECT_EQ(process.Wait(20), ERROR_TIMEOUT);
  EXPECT_EQ(process.ExitCode(), kStillActive);
  ::kill(process.id(), SIGTERM);
  EXPECT_EQ(process.Wait(), ERROR_SUCCESS);
  EXPECT_EQ(process.ExitCode(), 128u + SIGTERM);
}

TEST_F(ProcessTest, AForgottenProcessLeavesNoZombie) {
  pid_t pid;
  {
    Process process;
    ASSERT_EQ(Process::Start("/bin/sleep 0.05", &process), ERROR_SUCCESS);
    pid = process.id();
  }
  // Until it is reaped, an ended child still answers signal 0.
  for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) ::usleep(10000);
  EXPECT_EQ(::kill(pid, 0), -1);
}

TEST_F(ProcessTest, UnknownProgramsAreNotFound) {
  struct Case {
    std::string line;
    std::uint32_t error;
  } cases[] = {
      {"notepad.exe file.txt", ERROR_FILE_NOT_FOUND},
      {"\"" + system_ + "\\regedit.exe\"", ERROR_FILE_NOT_FOUND},
      {"ghost", ERROR_FILE_NOT_FOUND},
      {"/no/such/program", ERROR_PATH_NOT_FOUND},
      {(home_.path() / "platform.conf").string(), ERROR_ACCESS_DENIED},
      {"", ERROR_INVALID_PARAMETER},
  };
  // Covers an unknown bare name, an unmapped system-folder program, a mapped path that does not
  // exist, a missing path outside the system folder, a file that is not executable, and an empty
  // line.
  for (const Case& c : cases) {
    Process process;
    EXPECT_EQ(Process::Start(c.line, &process), c.error) << c.line;
  }
}

TEST_F(ProcessTest, BuiltInTableMapsTheConsole) {
  // An empty state folder leaves only the built-in table, and PATH points at the test folder, so
  // mconsole is looked for there.
  nimba::test::ScopedNimbaHome empty;
  nimba::test::ScopedEnv path("PATH", home_.path().string());
  std::filesystem::path found;
  EXPECT_EQ(FindProgram("mmc.exe", &found), ERROR_FILE_NOT_FOUND);  // no console host yet
  Script("mconsole", "exit 0\n");
  ASSERT_EQ(FindProgram("MMC", &found), ERROR_SUCCESS);
  EXPECT_EQ(found, home_.path() / "mconsole");
}

}  // namespace
}  // namespace plat::process
