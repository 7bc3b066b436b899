#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classes/ZQVProvinceModel.h"
#include "classes/ZQVSchoolInfoModel.h"
#include "server/SharedDatabase.h"
#include "sys/JsonFwd.h"

inline constexpr char kCityDatabaseName[] = "citydatabase";

// The city database "citydatabase.db" in Documents (provinces, cities, schools), one shared
// connection. Each table operation makes its table first when it is missing.
class ZQVCityDbOperation : public ResourceDatabaseOpener<kCityDatabaseName> {};

using ZQVProvinceList = std::vector<std::shared_ptr<ZQVProvinceModel>>;

// PROVINCE_TABLE (provinceName) and the area tree of "/00/8/0".
class ZQVProvinceTableDB {
 public:
  static bool create();
  // Inserts only a province known not to be stored yet (not when the look for it fails).
  static bool addItemPhase(const ZQVProvinceModel& model);
  static bool addItem(const ZQVProvinceModel& model);
  static bool updateItem(const ZQVProvinceModel& model);
  static std::shared_ptr<ZQVProvinceModel> getOneItem1(const std::string& provinceName);
  static std::shared_ptr<ZQVProvinceModel> getOneItem(const std::string& provinceName, std::function<void()> loadBlock);
  static ZQVProvinceList getArrayLoadBlock(std::function<void()> loadBlock);
  // The area tree: provinces with their cities with their areas. The service is asked once; a
  // stored tree is answered at once, before this returns. Nothing on failure. A stored tree that
  // holds no province is asked for again.
  static void loadPhasegrade(std::function<void(std::optional<ZQVProvinceList>)> loadBlock);
  // Builds the tree from the reply's "data"; entries of any other shape are skipped, and cities
  // without areas and provinces without cities are left out.
  static ZQVProvinceList provincesFromData(const sys::Json& data);
};

// SCHOOL_TABLE (cityId: the area code the school was fetched for, schoolId, schoolName).
class ZQVSchoolTableDB {
 public:
  static bool create();
  // Inserts only a school whose id is known not to be stored yet (not when the look for it fails); a
  // stored school never changes.
  static bool addItemPhase(const ZQVSchoolInfoModel& model);
  static bool addItem(const ZQVSchoolInfoModel& model);
  static bool updateItem(const ZQVSchoolInfoModel& model);
  static std::optional<ZQVSchoolInfoModel> getOneItem1(const std::string& schoolId);
  static std::optional<ZQVSchoolInfoModel> getOneItem(const std::string& schoolId, std::function<void()> loadBlock);
  // The schools of an area; none stored starts a refresh whose `loadBlock` runs on the main loop.
  static std::vector<ZQVSchoolInfoModel> getArray(const std::string& areaCode, std::function<void()> loadBlock);
  // "/001/03/7" {"areaCode"}; `loadBlock` runs on the main loop after success and after failure.
  static void loadPhasegrade(const std::string& areaCode, std::function<void()> loadBlock);
};

// CITY_TABLE (cityId, cityName, provinceName).
class ZQVCityTableDB {
 public:
  static bool create();
  // Inserts only a city whose id is known not to be stored yet (not when the look for it fails).
  static bool addItemPhase(const ZQVCityModel& model);
  static bool addItem(const ZQVCityModel& model);
  static bool updateItem(const ZQVCityModel& model);
  static std::shared_ptr<ZQVCityModel> getOneItem1(const std::string& cityId);
  static std::vector<std::shared_ptr<ZQVCityModel>> getArray(const std::string& provinceName);
};
