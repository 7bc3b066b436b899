/*
 * Turns a JSON array of class dictionaries into id and name pairs, leaving the reading of an entry
 * to initWithDic.
 */
#include "notices/ZQVSendMsgClassList.h"

#include "accounts/ReferenceTable.h"
#include "sys/Json.h"

void ZQVSendMsgClassList::initWithDic(const sys::Json& dictionary) {
  if (!dictionary.is_object()) return;
  for (const auto& [key, field] : {std::pair{"classId", &ZQVSendMsgClassList::classId},
                                   std::pair{"className", &ZQVSendMsgClassList::className}}) {
    auto it = dictionary.find(key);
    if (it != dictionary.end() && !it->is_null()) this->*field = jsonText(*it);
  }
}

std::vector<std::shared_ptr<ZQVSendMsgClassList>> ZQVSendMsgClassList::getListArray(const sys::Json& dictionaries) {
  std::vector<std::shared_ptr<ZQVSendMsgClassList>> pairs;
  if (!dictionaries.is_array()) return pairs;
  for (const auto& dictionary : dictionaries) {
    auto pair = std::make_shared<ZQVSendMsgClassList>();
    // An entry that is not an object still yields a pair, with both texts empty, so the result is
    // as long as the array.
    pair->initWithDic(dictionary);
    pairs.push_back(pair);
  }
  return pairs;
}
