/*
 * Checks that sys::Keychain stores items by service and account in one file outside the app's own
 * data, with a backup copy beside it. The advertising identifier of sys::Device is tested here
 * too, as it must outlive a wipe in the same way. Both depend on the current sandbox, which the
 * environment member prepares for each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/core/Environment.h"
#include "sys/Device.h"
#include "sys/Keychain.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace {

namespace fs = std::filesystem;
using sys::Keychain;

// Gives the permission bits alone, or 0 when the file cannot be read, so a missing file fails a
// comparison with 0600.
unsigned modeOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

class KeychainTest : public ::testing::Test {
 protected:
  test::Environment env;
  // Must stay below env: members are initialised in order, and the path depends on the sandbox.
  fs::path file = sys::Sandbox::system() / Keychain::fileName();
};

TEST_F(KeychainTest, ItemsAreAddedUpdatedReadAndDeleted) {
  // The length is given because the first byte is zero and would otherwise end the text.
  const std::string bytes("\x00\x01\xfe{\"k\":1}", 10);
  EXPECT_FALSE(Keychain::get("svc", "acct"));
  ASSERT_TRUE(Keychain::set("svc", "acct", "first"));
  ASSERT_TRUE(Keychain::set("svc", "other", bytes));
  ASSERT_TRUE(Keychain::set("svc2", "acct", "elsewhere"));
  ASSERT_TRUE(Keychain::set("svc", "acct", "second"));  // replaces, does not add

  EXPECT_EQ(Keychain::get("svc", "acct"), "second");
  EXPECT_EQ(Keychain::get("svc", "other"), bytes);
  EXPECT_EQ(Keychain::get("svc2", "acct"), "elsewhere");

  EXPECT_TRUE(Keychain::remove("svc", "acct"));
  EXPECT_FALSE(Keychain::remove("svc", "acct"));
  EXPECT_FALSE(Keychain::get("svc", "acct"));
  EXPECT_EQ(Keychain::get("svc", "other"), bytes);
}

TEST_F(KeychainTest, ItemsSurviveAWipeOfTheAppsDataAndOnlyTheOwnerCanReadThem) {
  ASSERT_TRUE(Keychain::set("device", "device", "identifier"));
  ASSERT_TRUE(Keychain::set("device", "device", "identifier 2"));  // a second save leaves a backup
  sys::Sandbox::wipeAppData();
  EXPECT_EQ(Keychain::get("device", "device"), "identifier 2");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(file.string() + ".bak"), 0600u);
}

TEST_F(KeychainTest, ADamagedFileFallsBackToTheLastGoodCopy) {
  ASSERT_TRUE(Keychain::set("svc", "acct", "one"));
  ASSERT_TRUE(Keychain::set("svc", "acct", "two"));
  // Five bytes are left of the file holding "two". The backup dates from before that save, so
  // "one" comes back and the latest value is lost.
  fs::resize_file(file, 5);
  EXPECT_EQ(Keychain::get("svc", "acct"), "one");
}

TEST_F(KeychainTest, AdvertisingIdentifierIsMadeOnceAndKept) {
  const std::string id = sys::Device::advertisingIdentifier();
  // The fixed 4 and the [89AB] are the version and variant marks of a random UUID.
  EXPECT_TRUE(sys::regexMatches(id, "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")) << id;
  EXPECT_EQ(sys::Device::advertisingIdentifier(), id);
  sys::Sandbox::wipeAppData();
  EXPECT_EQ(sys::Device::advertisingIdentifier(), id);

  // An empty identifier is a value to keep, not a reason to make a new one.
  sys::Device::setAdvertisingIdentifier("");  // tracking limited
  EXPECT_EQ(sys::Device::advertisingIdentifier(), "");
}

TEST_F(KeychainTest, EachSandboxHasItsOwnAdvertisingIdentifier) {
  const std::string first = sys::Device::advertisingIdentifier();
  // The new folder holds no stored identifier, so another is made.
  sys::Sandbox::setUp(env.root() / "another-device", {});
  EXPECT_NE(sys::Device::advertisingIdentifier(), first);
}

}  // namespace
