/*
 * Tests how a module is found by name, either among those linked into the program or as a file in
 * one of two folders. The tests reach a module's int through module<int>(), and call loadModule()
 * bare where the failure itself is checked.
 */
#include "platform/modules/module_loader.h"

#include <gtest/gtest.h>

namespace zk::modules {
namespace {

int linkedAnswer = 7;
void* linkedEntry() { return &linkedAnswer; }

TEST(ModuleLoaderTest, AnswersALinkedModuleWithoutTheDiskAndOnce) {
  registerLinkedModule("zk_test_linked", &linkedEntry);
  int& first = module<int>("zk_test_linked", QStringLiteral("The test"));
  // Addresses are compared, not values: the caller has to get linkedAnswer itself, and the second
  // request the same object again.
  EXPECT_EQ(&first, &linkedAnswer);
  EXPECT_EQ(&module<int>("zk_test_linked", QStringLiteral("The test")), &first);
}

TEST(ModuleLoaderTest, LoadsAModuleFileFromTheProgramsModulesFolder) {
  // The fixture's file is built into modules/ beside this test program.
  EXPECT_EQ(module<int>("zk_test_fixture", QStringLiteral("The fixture")), 4217);
}

TEST(ModuleLoaderTest, AMissingModuleIsAnErrorNamingWhatIsMissing) {
  try {
    loadModule("zk_no_such_module", QStringLiteral("The scanner"));
    FAIL() << "a missing module loaded";
  } catch (const ModuleUnavailableException& e) {
    EXPECT_EQ(e.code(), "MODULE_UNAVAILABLE");
    EXPECT_EQ(e.module(), "zk_no_such_module");
    EXPECT_EQ(e.message(), "The scanner is not available: a part of ZorviKavro is missing (zk_no_such_module). "
                           "Please reinstall ZorviKavro.");
  }
  // Still missing when asked again: a failure is not remembered as a module.
  EXPECT_THROW(loadModule("zk_no_such_module", QStringLiteral("The scanner")), ModuleUnavailableException);
}

TEST(ModuleLoaderTest, LooksBesideTheProgramThenInTheInstalledLibraryFolder) {
  // The order is part of the result. Only the endings are compared, because what stands before
  // them depends on where the program lies.
  const QStringList folders = moduleFolders();
  ASSERT_EQ(folders.size(), 2);
  EXPECT_TRUE(folders[0].endsWith(QStringLiteral("/modules")));
  EXPECT_TRUE(folders[1].endsWith(QStringLiteral("/lib/zorvikavro/modules")));
}

}  // namespace
}  // namespace zk::modules
