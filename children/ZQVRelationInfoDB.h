#pragma once
#include <functional>
#include <string>
#include <vector>

// One kinship relation of a parent to a child.
struct ZQVRelationInfoModel {
  std::string relationId;  // "1" to "9"
  std::string relationName;
};

// The kinship relations: a built-in list of nine, and their table in the reference database.
class ZQVRelationInfoDB {
 public:
  // Makes the relation table when it is missing; true only when it made it.
  static bool create();
  // The nine relations in order: 爸爸, 妈妈, 爷爷, 奶奶, 外公, 外婆, 叔叔, 阿姨, 其他.
  static std::vector<ZQVRelationInfoModel> getArrayLoad(const std::function<void()>& load = {});
  // The relation of that id; "9" reads as "家长", an unknown id gives the list's last entry.
  static ZQVRelationInfoModel getShowItem(const std::string& relationId, const std::function<void()>& load = {});
};
