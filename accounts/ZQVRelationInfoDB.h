#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/KnownText.h"
#include "sys/JsonFwd.h"

// One kinship relation of a parent to a child.
struct ZQVRelationInfoModel {
  std::string relationId{};  // "1" to "9" in the built-in list
  KnownText relationName{};
  // Before a table write: an unset name becomes "0"; a name given, the empty one included, stays.
  void fillUp();
};

// The kinship relations. Every look-up answers from a built-in list of nine, made afresh per call:
// 爸爸, 妈妈, 爷爷, 奶奶, 外公, 外婆, 叔叔, 阿姨, 其他 ("1" to "9"). RELATIONINFO_TABLE in the
// user-info database is made at start-up and refreshed from "/04/4", but no look-up reads it.
class ZQVRelationInfoDB {
 public:
  // Makes the table when it is missing; true only when it made it.
  static bool create();
  static std::vector<ZQVRelationInfoModel> kinshipListRequest();
  static std::vector<ZQVRelationInfoModel> getArray();
  static std::vector<ZQVRelationInfoModel> getArrayLoad(const std::function<void()>& load = {});
  // The first relation of that id; else the last one ("9", "其他").
  static ZQVRelationInfoModel getItem1(const std::string& relationId);
  static ZQVRelationInfoModel getItem(const std::string& relationId, const std::function<void()>& load = {});
  // As getItem, but "9" reads as "家长".
  static ZQVRelationInfoModel getShowItem(const std::string& relationId, const std::function<void()>& load = {});
  // The first relation of that name; else the last one.
  static ZQVRelationInfoModel getOneItem(const std::string& relationName, const std::function<void()>& load = {});

  static bool addItem(const std::optional<ZQVRelationInfoModel>& model);
  static bool updateItem(const std::optional<ZQVRelationInfoModel>& model);
  // Update when the built-in list knows the id, else insert.
  static bool addItemSubject(const ZQVRelationInfoModel& model);
  static bool deleteItem(const std::string& relationId);
  // "/04/4" from the queue "MSG_LIST_QUEUE1": every relation of the reply goes through
  // addItemSubject, then `completion` runs on the main loop. A failure runs nothing.
  static void loadPhaseStudying(std::function<void()> completion);
  // The relations of a "/04/4" reply's "data", in the reply's order.
  static std::vector<ZQVRelationInfoModel> relationsFromData(const sys::Json& data);
};
