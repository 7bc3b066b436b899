/*
 * Serves the nine kinship relations from a list written in the code, finds one by id, and creates
 * a table for them that neither the list nor the lookup reads.
 */
#include "children/ZQVRelationInfoDB.h"

#include "classes/ReferenceTable.h"

bool ZQVRelationInfoDB::create() {
  return createReferenceTable("RELATIONINFO_TABLE",
                              "CREATE TABLE RELATIONINFO_TABLE (relationId text,relationName text)");
}

std::vector<ZQVRelationInfoModel> ZQVRelationInfoDB::getArrayLoad(const std::function<void()>&) {
  return {{"1", "爸爸"}, {"2", "妈妈"}, {"3", "爷爷"}, {"4", "奶奶"}, {"5", "外公"},
          {"6", "外婆"}, {"7", "叔叔"}, {"8", "阿姨"}, {"9", "其他"}};
}

ZQVRelationInfoModel ZQVRelationInfoDB::getShowItem(const std::string& relationId, const std::function<void()>&) {
  const auto list = getArrayLoad();
  for (const auto& relation : list) {
    if (relation.relationId != relationId) continue;
    if (relationId == "9") return {"9", "家长"};
    return relation;
  }
  // An unknown or empty id ends here with {"9", "其他"}, while a real "9" has already returned as
  // "家长" above.
  return list.back();
}
