#pragma once
#include <optional>
#include <string>

// The installation's identifier: made once, kept in the keychain (which outlives the app's data)
// and mirrored in the settings store, from which every later request reads it.
class WQUserDataManager {
 public:
  // The identifier (32 lower-case hex digits), or nothing when none can be made.
  static std::optional<std::string> readUniqueIdentification();
  static std::optional<std::string> uniqueIdentificationToDefaults();
  static void saveUniqueIdentificationToDefaults(const std::string& identifier);
  // The identifier held in the keychain item.
  static std::optional<std::string> checkUniqueIdentification();
  // Makes a new identifier and writes it to the keychain; nothing when the advertising identifier is empty.
  static void saveUniqueIdentification();
  static void deleteUniqueIdentification();

  // The keychain item's service name and the key of the identifier inside it.
  static std::string serviceName();
  static std::string itemKey();
};
