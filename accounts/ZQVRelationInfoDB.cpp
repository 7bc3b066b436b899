/*
 * Answers kinship look-ups from a fixed list and, apart from that, writes relations to a database
 * table. A look-up without a match falls back on the list's last entry, so it returns a relation
 * for any input. Each write opens the database itself and returns false when that fails. A refresh
 * goes from a serial queue to the request, then its reply is parsed and stored before the
 * completion is queued on the main loop.
 */
#include "accounts/ZQVRelationInfoDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "accounts/ReferenceTable.h"
#include "accounts/requests/ZQVKinshipListRequest.h"
#include "server/ZQVUserInfoOperation.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace relation_info_db_detail {

std::shared_ptr<sys::DispatchQueue> kinshipQueue() {
  // Made once and then shared, so the refreshes are started one after another.
  static auto queue = sys::DispatchQueue::serial("MSG_LIST_QUEUE1");
  return queue;
}

}  // namespace relation_info_db_detail

void ZQVRelationInfoModel::fillUp() {
  if (!relationName.isSet()) relationName = "0";
}

bool ZQVRelationInfoDB::create() {
  return createReferenceTable("RELATIONINFO_TABLE",
                              "CREATE TABLE RELATIONINFO_TABLE (relationId text,relationName text)");
}

// The order matters: look-ups take the first match and fall back on the last entry. A new relation
// belongs before "其他", or it would become the fallback itself.
std::vector<ZQVRelationInfoModel> ZQVRelationInfoDB::kinshipListRequest() {
  return {{"1", "爸爸"}, {"2", "妈妈"}, {"3", "爷爷"}, {"4", "奶奶"}, {"5", "外公"},
          {"6", "外婆"}, {"7", "叔叔"}, {"8", "阿姨"}, {"9", "其他"}};
}

std::vector<ZQVRelationInfoModel> ZQVRelationInfoDB::getArray() { return kinshipListRequest(); }

std::vector<ZQVRelationInfoModel> ZQVRelationInfoDB::getArrayLoad(const std::function<void()>&) {
  return kinshipListRequest();
}

ZQVRelationInfoModel ZQVRelationInfoDB::getItem1(const std::string& relationId) {
  const auto list = kinshipListRequest();
  for (const auto& relation : list) {
    if (relation.relationId == relationId) return relation;
  }
  // An unknown id such as "12" gets the entry "9". A caller that needs a real match must compare
  // the returned id with the one it asked for.
  return list.back();
}

ZQVRelationInfoModel ZQVRelationInfoDB::getItem(const std::string& relationId, const std::function<void()>&) {
  return getItem1(relationId);
}

ZQVRelationInfoModel ZQVRelationInfoDB::getShowItem(const std::string& relationId, const std::function<void()>&) {
  auto relation = getItem1(relationId);
  // Tests the id asked for, not the one found: "9" reads as "家长", but an unknown "12" falls back
  // to the same entry and still reads as "其他".
  if (relationId == "9") relation.relationName = "家长";
  return relation;
}

ZQVRelationInfoModel ZQVRelationInfoDB::getOneItem(const std::string& relationName, const std::function<void()>&) {
  const auto list = kinshipListRequest();
  for (const auto& relation : list) {
    if (relation.relationName == relationName) return relation;
  }
  return list.back();
}

bool ZQVRelationInfoDB::addItem(const std::optional<ZQVRelationInfoModel>& model) {
  if (!model) return false;
  // Defaults go into a copy, so the caller's model keeps its name unset.
  auto filled = *model;
  filled.fillUp();
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "INSERT INTO RELATIONINFO_TABLE (relationId,relationName) VALUES (?,?)",
                       {filled.relationId, filled.relationName});
}

bool ZQVRelationInfoDB::updateItem(const std::optional<ZQVRelationInfoModel>& model) {
  if (!model) return false;
  auto filled = *model;
  filled.fillUp();
  auto db = ZQVUserInfoOperation::openDatabase();
  // The arguments follow the order of the placeholders: name first, then id, the reverse of the
  // insert.
  return db && execSql(*db, "UPDATE RELATIONINFO_TABLE SET relationName = ? WHERE relationId = ?",
                       {filled.relationName, filled.relationId});
}

bool ZQVRelationInfoDB::addItemSubject(const ZQVRelationInfoModel& model) {
  // The fallback makes this comparison necessary. "3" comes back as "3" and is updated; "12" comes
  // back as "9", does not match and is inserted.
  if (getItem1(model.relationId).relationId == model.relationId) return updateItem(model);
  return addItem(model);
}

bool ZQVRelationInfoDB::deleteItem(const std::string& relationId) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "DELETE FROM RELATIONINFO_TABLE WHERE relationId = ?", {relationId});
}

std::vector<ZQVRelationInfoModel> ZQVRelationInfoDB::relationsFromData(const sys::Json& data) {
  std::vector<ZQVRelationInfoModel> relations;
  // A reply without "data" arrives here as null and gives no relations.
  if (!data.is_object()) return relations;
  for (const auto& [id, name] : data.items()) relations.push_back({id, KnownText(jsonText(name))});
  return relations;
}

void ZQVRelationInfoDB::loadPhaseStudying(std::function<void()> completion) {
  relation_info_db_detail::kinshipQueue()->async([completion = std::move(completion)] {
    auto request = ZQVKinshipListRequest::kinshipListRequestNetWork();
    // The success and failure callbacks hold the request, which keeps it alive for as long as they
    // are kept themselves.
    request->kinshipListAction(
        [request, completion](const sys::Json& reply) {
          const auto relations = relationsFromData(reply.value("data", sys::Json()));
          if (auto db = ZQVUserInfoOperation::openDatabase()) {
            inTransaction(*db, [&] {
              for (const auto& relation : relations) addItemSubject(relation);
            });
          }
          // Stands outside the database check, so the completion is queued even when the database
          // could not be opened; it does not prove that anything was stored.
          runOnMainLater(completion);
        },
        [request](const sys::Error&) {}, [](const sys::Json&) {}, nullptr);
  });
}
