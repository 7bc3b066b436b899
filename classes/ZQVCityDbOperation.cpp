/*
 * Keeps provinces, cities and schools in three SQLite tables and fetches the area tree and the
 * schools of an area from the service. Table operations get a locked connection from
 * city_db_detail and run their SQL with bound values; an empty lock turns into false, null or an
 * empty list. The province tree goes from the reply straight to the caller and is not written to
 * the tables. School replies are stored first, and the caller reads them back once its callback
 * runs.
 */
#include "classes/ZQVCityDbOperation.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <vector>

#include "accounts/ReferenceTable.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace city_db_detail {

// The connection with the table made; empty when the file cannot be opened.
SharedDatabase::Lock openWithTable(const char* table, const char* createSql) {
  // The returned lock keeps the database held for as long as the caller keeps it, so its scope
  // decides how long others wait.
  auto db = ZQVCityDbOperation::openDatabase();
  if (db) createTableIn(*db, table, createSql);
  return db;
}

// None of the three tables has a key or a unique constraint. Only the look in the addItemPhase
// methods keeps duplicates out; a direct addItem can store the same entry twice.
constexpr const char* kProvinceCreate = "CREATE TABLE PROVINCE_TABLE (provinceName text)";
// Here cityId holds an area code: loadPhasegrade writes the code it asked for into it, and
// getArray filters by it.
constexpr const char* kSchoolCreate = "CREATE TABLE SCHOOL_TABLE (cityId text,schoolId text,schoolName text)";
constexpr const char* kCityCreate = "CREATE TABLE CITY_TABLE (cityId text,cityName text,provinceName text)";

SharedDatabase::Lock provinces() { return openWithTable("PROVINCE_TABLE", kProvinceCreate); }
SharedDatabase::Lock cities() { return openWithTable("CITY_TABLE", kCityCreate); }
// Reads by area and look-ups by school stay quick however many schools are stored.
const std::vector<SqlIndex> kSchoolIndexes = {
    {"SCHOOL_TABLE_cityId", "CREATE INDEX IF NOT EXISTS SCHOOL_TABLE_cityId ON SCHOOL_TABLE (cityId)"},
    {"SCHOOL_TABLE_schoolId", "CREATE INDEX IF NOT EXISTS SCHOOL_TABLE_schoolId ON SCHOOL_TABLE (schoolId)"},
};

// Makes the school table, with its indexes, when it is missing; true when it made it. A table
// already there (made before it had them) gets the indexes it lacks.
bool makeSchoolTable(SqlConnection& db) {
  const bool made = createTableIn(db, "SCHOOL_TABLE", kSchoolCreate);
  // Must follow the creation of the table, since SQLite cannot index a table that does not exist.
  makeTableIndexes(db, "SCHOOL_TABLE", kSchoolIndexes, made);
  return made;
}

SharedDatabase::Lock schools() {
  auto db = ZQVCityDbOperation::openDatabase();
  if (db) makeSchoolTable(*db);
  return db;
}

// The values are positional, so their order must stay that of the fields in ZQVSchoolInfoModel.
ZQVSchoolInfoModel schoolFromRow(const TextRow& row) {
  return {columnText(row, "cityId"), columnText(row, "schoolId"), columnText(row, "schoolName")};
}

// The areas are left unfilled, because CITY_TABLE has no column for them.
std::shared_ptr<ZQVCityModel> cityFromRow(const TextRow& row) {
  auto city = std::make_shared<ZQVCityModel>();
  city->cityId = columnText(row, "cityId");
  city->cityName = columnText(row, "cityName");
  city->provinceName = columnText(row, "provinceName");
  return city;
}

// Turns a list of {area id: area name} objects into areas that also carry the names of their
// province and city. For example [{"12": "North"}, {}, 5] gives one area with id "12" and name
// "North". Anything but an array gives an empty list.
std::vector<std::shared_ptr<ZQVAreaModel>> areasOf(const sys::Json& list, const std::string& province,
                                                   const std::string& city) {
  std::vector<std::shared_ptr<ZQVAreaModel>> areas;
  if (!list.is_array()) return areas;
  for (const auto& entry : list) {
    // The test for an empty entry also guards the next step: std::prev on the end of an empty
    // object is not valid.
    if (!entry.is_object() || entry.empty()) continue;
    // An entry is expected to hold one pair; if it holds more, only the last in iteration order
    // counts.
    const auto last = std::prev(entry.end());
    auto area = std::make_shared<ZQVAreaModel>();
    area->provinceName = province;
    area->cityName = city;
    area->areaId = last.key();
    area->areaName = jsonText(last.value());
    areas.push_back(std::move(area));
  }
  return areas;
}

}  // namespace city_db_detail

// --- Provinces and the area tree ---

bool ZQVProvinceTableDB::create() {
  auto db = ZQVCityDbOperation::openDatabase();
  return db && createTableIn(*db, "PROVINCE_TABLE", city_db_detail::kProvinceCreate);
}

// The lock taken here is held until addItem returns, so no other holder of it can insert between
// the look and the insert. addItem takes the lock again on the same thread, so the lock has to
// allow that.
bool ZQVProvinceTableDB::addItemPhase(const ZQVProvinceModel& model) {
  auto db = city_db_detail::provinces();
  if (!db) return false;
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored =
      referenceRowExists(*db, "SELECT COUNT(*) FROM PROVINCE_TABLE WHERE provinceName = ?", {model.provinceName});
  // The look has three outcomes: empty when it failed, true when the row exists, false when it is
  // absent. The first two both return false, so a caller cannot tell them apart.
  if (!stored || *stored) return false;
  return addItem(model);
}

bool ZQVProvinceTableDB::addItem(const ZQVProvinceModel& model) {
  auto db = city_db_detail::provinces();
  return db && execSql(*db, "INSERT INTO PROVINCE_TABLE (provinceName) VALUES (?)", {model.provinceName});
}

bool ZQVProvinceTableDB::updateItem(const ZQVProvinceModel& model) {
  auto db = city_db_detail::provinces();
  return db && execSql(*db, "UPDATE PROVINCE_TABLE SET provinceName = ? WHERE provinceName = ?",
                       {model.provinceName, model.provinceName});
}

// Null means either that the name is not stored or that the database did not open. If the name is
// stored more than once, the last row returned is used.
std::shared_ptr<ZQVProvinceModel> ZQVProvinceTableDB::getOneItem1(const std::string& provinceName) {
  auto db = city_db_detail::provinces();
  if (!db) return nullptr;
  const auto rows = queryTextRows(*db, "SELECT * FROM PROVINCE_TABLE WHERE provinceName = ?", {provinceName});
  if (rows.empty()) return nullptr;
  auto province = std::make_shared<ZQVProvinceModel>();
  province->provinceName = columnText(rows.back(), "provinceName");
  return province;
}

std::shared_ptr<ZQVProvinceModel> ZQVProvinceTableDB::getOneItem(const std::string& provinceName,
                                                                 std::function<void()>) {
  return getOneItem1(provinceName);
}

// An empty list can also mean that the database could not be opened.
ZQVProvinceList ZQVProvinceTableDB::getArrayLoadBlock(std::function<void()>) {
  ZQVProvinceList list;
  auto db = city_db_detail::provinces();
  if (!db) return list;
  for (const auto& row : queryTextRows(*db, "SELECT * FROM PROVINCE_TABLE")) {
    auto province = std::make_shared<ZQVProvinceModel>();
    province->provinceName = columnText(row, "provinceName");
    list.push_back(std::move(province));
  }
  return list;
}

// The data maps each province name to a list of objects, each mapping city names to area lists.
// {"P": [{"C": [{"12": "North"}]}]} gives province P with city C and its one area, while {"P":
// [{"C": []}]} gives an empty tree.
ZQVProvinceList ZQVProvinceTableDB::provincesFromData(const sys::Json& data) {
  ZQVProvinceList tree;
  if (!data.is_object()) return tree;
  for (const auto& [provinceName, cityList] : data.items()) {
    auto province = std::make_shared<ZQVProvinceModel>();
    province->provinceName = provinceName;
    if (cityList.is_array()) {
      for (const auto& cityMap : cityList) {
        if (!cityMap.is_object()) continue;
        for (const auto& [cityName, areaList] : cityMap.items()) {
          // The reply identifies a city by its name alone, so cityId is not set on these models.
          auto city = std::make_shared<ZQVCityModel>();
          city->provinceName = provinceName;
          city->cityName = cityName;
          city->areas = city_db_detail::areasOf(areaList, provinceName, cityName);
          if (!city->areas.empty()) province->citys.push_back(std::move(city));
        }
      }
    }
    // Pruning runs from the bottom up: a city without areas was not added, so a province whose
    // cities all lack areas is empty by now and is dropped too.
    if (!province->citys.empty()) tree.push_back(std::move(province));
  }
  return tree;
}

void ZQVProvinceTableDB::loadPhasegrade(std::function<void(std::optional<ZQVProvinceList>)> loadBlock) {
  // Both callbacks capture the request, which keeps it alive after this function has returned.
  auto request = CityListRequest::cityListRequestNetWork();
  auto failed = [request, loadBlock](const sys::Error&) {
    if (loadBlock) loadBlock(std::nullopt);
  };
  auto answered = [request, loadBlock](const sys::Json& reply) {
    if (loadBlock) loadBlock(provincesFromData(reply.value("data", sys::Json())));
  };
  // A stored reply arrives within the call. One without a province is not final: the service is
  // asked for a better one.
  auto withinCall = std::make_shared<bool>(true);
  // The flags live on the heap because the callback may run after this function has returned, when
  // plain locals would be gone.
  auto storedWasEmpty = std::make_shared<bool>(false);
  request->cityAreaListAction(
      [withinCall, storedWasEmpty, answered](const sys::Json& reply) {
        // Only an empty tree that arrives within the call is held back. One that arrives later is
        // passed on as an empty list, which differs from the nullopt of a failure.
        if (*withinCall && provincesFromData(reply.value("data", sys::Json())).empty()) {
          *storedWasEmpty = true;
          return;
        }
        answered(reply);
      },
      failed, nullptr);
  *withinCall = false;
  // Runs after the first action has returned, not inside its callback. With a stored reply whose
  // data is {}, loadBlock has not run yet; it gets the result of this refresh, even if that is
  // empty again.
  if (*storedWasEmpty) request->cityAreaRefreshAction(answered, failed, nullptr);
}

// --- Schools ---

bool ZQVSchoolTableDB::create() {
  auto db = ZQVCityDbOperation::openDatabase();
  return db && city_db_detail::makeSchoolTable(*db);
}

// The id alone decides: a school stored under one area code is not added again under a second one.
bool ZQVSchoolTableDB::addItemPhase(const ZQVSchoolInfoModel& model) {
  auto db = city_db_detail::schools();
  if (!db) return false;
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored = referenceRowExists(*db, "SELECT COUNT(*) FROM SCHOOL_TABLE WHERE schoolId = ?", {model.schoolId});
  if (!stored || *stored) return false;
  return addItem(model);
}

bool ZQVSchoolTableDB::addItem(const ZQVSchoolInfoModel& model) {
  auto db = city_db_detail::schools();
  return db && execSql(*db, "INSERT INTO SCHOOL_TABLE (cityId,schoolId,schoolName) VALUES (?,?,?)",
                       {model.cityId, model.schoolId, model.schoolName});
}

// schoolId finds the row and stays as it is; the area code and the name are overwritten, so this
// can move a school to another area.
bool ZQVSchoolTableDB::updateItem(const ZQVSchoolInfoModel& model) {
  auto db = city_db_detail::schools();
  return db && execSql(*db, "UPDATE SCHOOL_TABLE SET cityId = ?, schoolName = ? WHERE schoolId = ?",
                       {model.cityId, model.schoolName, model.schoolId});
}

std::optional<ZQVSchoolInfoModel> ZQVSchoolTableDB::getOneItem1(const std::string& schoolId) {
  auto db = city_db_detail::schools();
  if (!db) return std::nullopt;
  const auto rows = queryTextRows(*db, "SELECT * FROM SCHOOL_TABLE WHERE schoolId = ?", {schoolId});
  if (rows.empty()) return std::nullopt;
  return city_db_detail::schoolFromRow(rows.back());
}

std::optional<ZQVSchoolInfoModel> ZQVSchoolTableDB::getOneItem(const std::string& schoolId, std::function<void()>) {
  return getOneItem1(schoolId);
}

std::vector<ZQVSchoolInfoModel> ZQVSchoolTableDB::getArray(const std::string& areaCode,
                                                           std::function<void()> loadBlock) {
  std::vector<ZQVSchoolInfoModel> list;
  // The lock lives only as long as this if statement, so it is released before a load is started
  // below.
  if (auto db = city_db_detail::schools()) {
    for (const auto& row : queryTextRows(*db, "SELECT * FROM SCHOOL_TABLE WHERE cityId = ?", {areaCode}))
      list.push_back(city_db_detail::schoolFromRow(row));
  }
  // The empty list is still returned at once; the caller reads again when loadBlock runs. When
  // rows were found, loadBlock is not called. A block that calls getArray again with itself starts
  // another load if the area still has no schools.
  if (list.empty()) loadPhasegrade(areaCode, std::move(loadBlock));
  return list;
}

void ZQVSchoolTableDB::loadPhasegrade(const std::string& areaCode, std::function<void()> loadBlock) {
  auto queue = sys::DispatchQueue::serial("SCHOOL_LIST_QUEUE3");
  // The request is set up on the queue, so the caller does not wait for it.
  queue->async([areaCode, loadBlock = std::move(loadBlock)] {
    auto request = ZQVSchoolListRequest::schoolListRequestNetWork();
    request->schoolCityListAction(
        [request, areaCode, loadBlock](const sys::Json& reply) {
          const sys::Json data = reply.value("data", sys::Json());
          if (data.is_object()) {
            if (auto db = city_db_detail::schools()) {
              // One transaction spares SQLite a commit per school. addItemPhase opens the database
              // anew for each entry but gets the same shared connection, so its inserts belong to
              // this transaction.
              inTransaction(*db, [&] {
                for (const auto& [id, name] : data.items()) addItemPhase({areaCode, id, jsonText(name)});
              });
            }
          }
          // Placed after the block that holds the lock, so the new rows are stored when loadBlock
          // reads them. It also runs when the data was no object and nothing was stored.
          runOnMainLater(loadBlock);
        },
        [request, loadBlock](const sys::Error&) { runOnMainLater(loadBlock); }, [](const sys::Json&) {},
        {{"areaCode", areaCode}});
  });
}

// --- Cities ---

bool ZQVCityTableDB::create() {
  auto db = ZQVCityDbOperation::openDatabase();
  return db && createTableIn(*db, "CITY_TABLE", city_db_detail::kCityCreate);
}

// Cities are told apart by cityId, so it must be set; the models built by provincesFromData do not
// have it.
bool ZQVCityTableDB::addItemPhase(const ZQVCityModel& model) {
  auto db = city_db_detail::cities();
  if (!db) return false;
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored = referenceRowExists(*db, "SELECT COUNT(*) FROM CITY_TABLE WHERE cityId = ?", {model.cityId});
  if (!stored || *stored) return false;
  return addItem(model);
}

bool ZQVCityTableDB::addItem(const ZQVCityModel& model) {
  auto db = city_db_detail::cities();
  return db && execSql(*db, "INSERT INTO CITY_TABLE (provinceName,cityId,cityName) VALUES (?,?,?)",
                       {model.provinceName, model.cityId, model.cityName});
}

bool ZQVCityTableDB::updateItem(const ZQVCityModel& model) {
  auto db = city_db_detail::cities();
  return db && execSql(*db, "UPDATE CITY_TABLE SET provinceName = ?,cityName = ? WHERE cityId = ?",
                       {model.provinceName, model.cityName, model.cityId});
}

std::shared_ptr<ZQVCityModel> ZQVCityTableDB::getOneItem1(const std::string& cityId) {
  auto db = city_db_detail::cities();
  if (!db) return nullptr;
  const auto rows = queryTextRows(*db, "SELECT * FROM CITY_TABLE WHERE cityId = ?", {cityId});
  return rows.empty() ? nullptr : city_db_detail::cityFromRow(rows.back());
}

// Matches the province name exactly as stored. The cities come without their areas.
std::vector<std::shared_ptr<ZQVCityModel>> ZQVCityTableDB::getArray(const std::string& provinceName) {
  std::vector<std::shared_ptr<ZQVCityModel>> list;
  auto db = city_db_detail::cities();
  if (!db) return list;
  for (const auto& row : queryTextRows(*db, "SELECT * FROM CITY_TABLE WHERE provinceName = ?", {provinceName}))
    list.push_back(city_db_detail::cityFromRow(row));
  return list;
}
