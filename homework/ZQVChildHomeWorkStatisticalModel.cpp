/*
 * Reads a child's homework counts from JSON through a table of keys and member pointers. Bit i of
 * unset_ belongs to row i of the table, and fillUp uses the bits still set to choose which fields
 * get "0".
 */
#include "homework/ZQVChildHomeWorkStatisticalModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace child_statistical_model_detail {

using Field = std::string ZQVChildHomeWorkStatisticalModel::*;
struct KeyedField {
  const char* key;
  Field field;
};
// A further row also needs its bit in the initial value of unset_, now 0xF for four rows.
constexpr KeyedField kFields[] = {{"finishedCount", &ZQVChildHomeWorkStatisticalModel::finishedCount},
                                  {"expiredCount", &ZQVChildHomeWorkStatisticalModel::expiredCount},
                                  {"waitingToFishCount", &ZQVChildHomeWorkStatisticalModel::waitingToFishCount},
                                  {"studentUserId", &ZQVChildHomeWorkStatisticalModel::studentUserId}};

}  // namespace child_statistical_model_detail

using child_statistical_model_detail::kFields;

std::shared_ptr<ZQVChildHomeWorkStatisticalModel> ZQVChildHomeWorkStatisticalModel::initWithDictionary(
    const sys::Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto model = std::make_shared<ZQVChildHomeWorkStatisticalModel>();
  for (unsigned i = 0; i < std::size(kFields); ++i) {
    auto it = dictionary.find(kFields[i].key);
    if (it == dictionary.end()) continue;
    (*model).*kFields[i].field = it->is_string() ? it->get<std::string>() : sys::describe(*it);
    // A reply with only "expiredCount" clears bit 1, turning 0xF into 0xD, and fillUp then fills
    // rows 0, 2 and 3. A key given with empty text stays empty.
    model->unset_ &= ~(1u << i);
  }
  model->fillUp();
  return model;
}

void ZQVChildHomeWorkStatisticalModel::fillUp() {
  for (unsigned i = 0; i < std::size(kFields); ++i)
    if ((unset_ & (1u << i)) && ((*this).*kFields[i].field).empty()) (*this).*kFields[i].field = std::string(1, '0');
  unset_ = 0;
}
