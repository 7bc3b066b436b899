/*
 * Follows the device identifier through its two stores, the keychain and a mirror in the user
 * defaults. A read takes the mirror first, then the keychain, and makes a new identifier only when
 * neither has a usable one. The tests empty or spoil one store at a time and check which one
 * answers and whether the other is filled again.
 */
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "server/WQKeyChain.h"
#include "server/WQUserDataManager.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/Keychain.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

namespace {

class DeviceIdentifier : public ServerFixture {
 protected:
  std::optional<std::string> inKeychain() { return WQUserDataManager::checkUniqueIdentification(); }
  std::optional<std::string> inDefaults() {
    return sys::UserDefaults::standard().stringForKey("UniqueIdentificationToDefaults");
  }
};

TEST_F(DeviceIdentifier, FirstReadMakesOneAndKeepsItInBothPlaces) {
  auto id = WQUserDataManager::readUniqueIdentification();
  ASSERT_TRUE(id);
  EXPECT_TRUE(sys::regexMatches(*id, "[0-9a-f]{32}")) << *id;
  EXPECT_EQ(inDefaults(), id);
  EXPECT_EQ(inKeychain(), id);
}

TEST_F(DeviceIdentifier, LaterReadsComeFromTheMirror) {
  auto first = WQUserDataManager::readUniqueIdentification();
  // Removes the keychain item only; the mirror in the defaults stays and answers the next read.
  WQUserDataManager::deleteUniqueIdentification();
  EXPECT_EQ(WQUserDataManager::readUniqueIdentification(), first);
  EXPECT_FALSE(inKeychain());  // the keychain was not consulted, let alone rewritten
}

TEST_F(DeviceIdentifier, SurvivesAWipeOfTheAppData) {
  auto first = WQUserDataManager::readUniqueIdentification();
  // Writes the defaults out before the wipe, and the reload afterwards drops the values still in
  // memory, so the mirror is really gone and only the keychain can answer.
  sys::UserDefaults::standard().synchronize();
  sys::Sandbox::wipeAppData();
  sys::UserDefaults::standard().reload();
  EXPECT_FALSE(inDefaults());
  EXPECT_EQ(WQUserDataManager::readUniqueIdentification(), first);
  EXPECT_EQ(inDefaults(), first);
}

TEST_F(DeviceIdentifier, NoneWithoutAnAdvertisingIdentifier) {
  // Without an advertising identifier nothing is made or stored, so a later read can still succeed
  // once there is one.
  sys::Device::setAdvertisingIdentifier("");
  EXPECT_FALSE(WQUserDataManager::readUniqueIdentification());
  EXPECT_FALSE(inDefaults());
  EXPECT_FALSE(inKeychain());
  sys::Device::setAdvertisingIdentifier("6D92078A-8246-4BA4-AE5B-76104861E7DC");
  EXPECT_TRUE(WQUserDataManager::readUniqueIdentification());
}

TEST_F(DeviceIdentifier, BuildsWithOtherAppIdsKeepSeparateItems) {
  auto storeBuild = WQUserDataManager::readUniqueIdentification();
  sys::AppInfo inHouse;
  inHouse.bundleIdentifier = "com.vavo.parents-app";
  sys::Device::setAppInfo(inHouse);
  EXPECT_NE(WQUserDataManager::serviceName(), "");
  EXPECT_FALSE(inKeychain());
  // The mirror still holds the first build's identifier and would answer the read, so it has to go
  // before the second build can make its own.
  sys::UserDefaults::standard().removeObject("UniqueIdentificationToDefaults");
  auto other = WQUserDataManager::readUniqueIdentification();
  EXPECT_NE(other, storeBuild);
  sys::Device::setAppInfo(sys::AppInfo{});
  EXPECT_EQ(inKeychain(), storeBuild);
}

TEST_F(DeviceIdentifier, UnreadableItemIsReplaced) {
  const auto service = WQUserDataManager::serviceName();
  // The item sits where the reader looks, under the service name as both service and account, but
  // its bytes cannot be unarchived.
  sys::Keychain::set(service, service, "not an archive");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(inKeychain());
  const std::string log = testing::internal::GetCapturedStderr();
  // A match at position 0 means the log starts with this text; the length check below asks for
  // more than the prefix and its line end.
  EXPECT_EQ(log.rfind("Unarchive of " + service + " failed: ", 0), 0u) << log;
  EXPECT_GT(log.size(), ("Unarchive of " + service + " failed: \n").size()) << "the reason is given";
  auto id = WQUserDataManager::readUniqueIdentification();
  ASSERT_TRUE(id);
  EXPECT_EQ(inKeychain(), id);
}

}  // namespace
