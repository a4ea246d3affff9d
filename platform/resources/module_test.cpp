// Modules: the program and two shared objects with resources under the same ids, loaded in
// one process, each keeping its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/resources/loader.h"
#include "platform/resources/testdata/module_ids.h"
#include "platform/resources/testdata/sample_ids.h"

namespace plat::res {
namespace {

using StringFn = int (*)(unsigned, char*, int);

class TwoModules : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = dlopen(NIMBA_TEST_MODULE_A, RTLD_NOW | RTLD_LOCAL);
    b_ = dlopen(NIMBA_TEST_MODULE_B, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(a_, nullptr) << dlerror();
    ASSERT_NE(b_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (a_) dlclose(a_);
    if (b_) dlclose(b_);
  }

  static std::string Caption(const Module& m) {
    DialogTemplate d;
    return SUCCEEDED(LoadDialog(m, IDD_MODULE, &d)) ? d.caption : "<none>";
  }

  void* a_ = nullptr;
  void* b_ = nullptr;
};

TEST_F(TwoModules, EachHandleReachesItsOwnResources) {
  Module a = ModuleFromHandle(a_);
  Module b = ModuleFromHandle(b_);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_EQ(FindString(a, IDS_MODULE_NAME), "module a");
  EXPECT_EQ(FindString(b, IDS_MODULE_NAME), "module b");
  EXPECT_EQ(Caption(a), "Dialog of module a");
  EXPECT_EQ(Caption(b), "Dialog of module b");
  // Neither module sees the program's resources, nor the program theirs.
  EXPECT_EQ(FindString(a, IDS_COMPANY), std::nullopt);
  EXPECT_EQ(FindString(MainModule(), IDS_MODULE_NAME), std::nullopt);
  EXPECT_EQ(FindString(MainModule(), IDS_COMPANY), "Veltrane Corporation");
}

TEST_F(TwoModules, CodeInsideAModuleFindsItsOwnResourcesThroughItsAddress) {
  // Each module links its own copy of the loader; ModuleOf(its own function) must still
  // answer with that module's table, not the other's or the program's.
  for (auto [handle, expected] : {std::pair{a_, "module a"}, std::pair{b_, "module b"}}) {
    auto fn = reinterpret_cast<StringFn>(dlsym(handle, "nimba_test_module_string"));
    ASSERT_NE(fn, nullptr);
    char buffer[32];
    EXPECT_EQ(fn(IDS_MODULE_NAME, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, expected);
    EXPECT_EQ(ModuleOf(reinterpret_cast<const void*>(fn)), ModuleFromHandle(handle));
  }
}

TEST_F(TwoModules, ModulesAreFoundByAddressAndByPath) {
  Module a = ModuleFromHandle(a_);
  EXPECT_EQ(FindLoadedModule(NIMBA_TEST_MODULE_A), a);
  EXPECT_EQ(FindString(FindLoadedModule(NIMBA_TEST_MODULE_B), IDS_MODULE_NAME), "module b");
  EXPECT_EQ(ModuleFileName(a), std::string(NIMBA_TEST_MODULE_A));

  static int in_program = 0;
  EXPECT_EQ(ModuleOf(&in_program), MainModule());
  EXPECT_EQ(FindLoadedModule(ModuleFileName(MainModule())), MainModule());
  EXPECT_FALSE(FindLoadedModule("/nonexistent/module.so"));
  EXPECT_FALSE(ModuleOf(nullptr));
}

TEST(Modules, AModuleWithoutResourcesSaysSo) {
  // The C library has no table of its own, and must not borrow the program's.
  Module libc = ModuleOf(reinterpret_cast<const void*>(&std::fopen));
  ASSERT_TRUE(libc);
  EXPECT_NE(libc, MainModule());
  EXPECT_TRUE(libc.table().empty());
  Menu menu;
  EXPECT_EQ(LoadMenu(libc, IDM_POLICY, &menu), HresultFromWin32(ERROR_RESOURCE_DATA_NOT_FOUND));
  char buffer[8];
  EXPECT_EQ(LoadString(libc, IDS_COMPANY, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

}  // namespace
}  // namespace plat::res
