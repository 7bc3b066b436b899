/*
 * Answers what phone and app the program takes itself for, and hands out a lasting advertising
 * identifier. The profile and app details live in memory under one mutex and start with defaults,
 * so reads work before anything is set. The identifier lives in a file under a second mutex, so
 * its disk work never holds up a profile read.
 */
#include "sys/Device.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>

#include "sys/Crypto.h"
#include "sys/DurableFile.h"
#include "sys/Sandbox.h"

namespace sys {

namespace {
std::mutex gDeviceMutex;
DeviceProfile gProfile = DeviceProfile::iPhone6();
AppInfo gAppInfo;

std::mutex gIdentifierMutex;
constexpr const char* kAdvertisingIdentifierFile = "advertising-identifier";

// A random (version 4) UUID in the platform's upper-case form.
std::string makeUuid() {
  // Sixteen random bytes, of which six bits are then fixed: the version in byte 6 (0xab becomes
  // 0x4b) and the variant in byte 8 (0xff becomes 0xbf).
  std::string bytes = randomBytes(16);
  bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
  std::string hex = hexEncode(bytes);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// The check a stored identifier must pass: 32 hex digits of either case plus four dashes make 36
// characters. Empty passes too, since it stands for limited tracking.
bool isUuidOrEmpty(const std::string& text) {
  if (text.empty()) return true;
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string squash(const std::string& s) {
  std::string out;
  for (char c : s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
    // non-ASCII text can be.
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}
}  // namespace

const DeviceProfile& DeviceProfile::iPhone6Plus() {
  static const DeviceProfile p{"iPhone 6 Plus", "iPhone7,1", 414, 736, 3};
  return p;
}
const DeviceProfile& DeviceProfile::iPhone6() {
  static const DeviceProfile p{"iPhone 6", "iPhone7,2", 375, 667, 2};
  return p;
}
const DeviceProfile& DeviceProfile::iPhone5() {
  static const DeviceProfile p{"iPhone 5", "iPhone5,2", 320, 568, 2};
  return p;
}
const DeviceProfile& DeviceProfile::iPhone4() {
  static const DeviceProfile p{"iPhone 4", "iPhone3,1", 320, 480, 2};
  return p;
}

const std::vector<DeviceProfile>& DeviceProfile::all() {
  // The list holds copies, so a pointer from find() differs from the address of iPhone6() and its
  // siblings; compare profiles by their fields.
  static const std::vector<DeviceProfile> profiles{iPhone6Plus(), iPhone6(), iPhone5(), iPhone4()};
  return profiles;
}

const DeviceProfile* DeviceProfile::find(const std::string& key) {
  const std::string wanted = squash(key);
  for (const auto& p : all()) {
    // Names must match whole, so "iPhone 6" does not find the Plus. The cast to int drops the
    // decimals: 736.0 is compared as "736", not "736.000000".
    if (squash(p.name) == wanted || std::to_string(static_cast<int>(p.screenHeight)) == wanted) return &p;
  }
  return nullptr;
}

void Device::setProfile(const DeviceProfile& profile) {
  std::lock_guard lock(gDeviceMutex);
  gProfile = profile;
}

const DeviceProfile& Device::profile() {
  std::lock_guard lock(gDeviceMutex);
  return gProfile;
}

void Device::setAppInfo(const AppInfo& info) {
  std::lock_guard lock(gDeviceMutex);
  gAppInfo = info;
}

const AppInfo& Device::appInfo() {
  std::lock_guard lock(gDeviceMutex);
  return gAppInfo;
}

std::string Device::modelName(const std::string& machine) {
  static const std::map<std::string, std::string> names{
      {"iPhone1,1", "iPhone 2G"},     {"iPhone1,2", "iPhone 3G"},      {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4"},      {"iPhone3,2", "iPhone 4"},       {"iPhone3,3", "iPhone 4"},
      {"iPhone4,1", "iPhone 4S"},     {"iPhone5,1", "iPhone 5"},       {"iPhone5,2", "iPhone 5"},
      {"iPhone5,3", "iPhone 5c"},     {"iPhone5,4", "iPhone 5c"},      {"iPhone6,1", "iPhone 5s"},
      {"iPhone6,2", "iPhone 5s"},     {"iPhone7,1", "iPhone 6 Plus"},  {"iPhone7,2", "iPhone 6"},
      {"iPhone8,1", "iPhone 6s"},     {"iPhone8,2", "iPhone 6s Plus"}, {"iPhone8,4", "iPhone SE"},
      {"i386", "iPhone Simulator"},   {"x86_64", "iPhone Simulator"},
  };
  auto it = names.find(machine);
  return it == names.end() ? machine : it->second;
}

std::string Device::advertisingIdentifier() {
  std::lock_guard lock(gIdentifierMutex);
  DurableFile file(Sandbox::system() / kAdvertisingIdentifierFile);
  // A stored empty text is still a value, so it is returned as it is and no new identifier
  // replaces it. The lock spans load and save, so two threads on first use get the same UUID.
  if (auto stored = file.load(isUuidOrEmpty)) return *stored;
  std::string made = makeUuid();
  file.save(made);
  return made;
}

void Device::setAdvertisingIdentifier(const std::string& identifier) {
  std::lock_guard lock(gIdentifierMutex);
  DurableFile file(Sandbox::system() / kAdvertisingIdentifierFile);
  file.save(identifier);
}

}  // namespace sys
