#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

// A class's id and name as a pair of texts.
class ZQVSendMsgClassList {
 public:
  std::string classId;
  std::string className;

  // Takes every non-null value of the dictionary under its own key (ids given as numbers as text).
  void initWithDic(const sys::Json& dictionary);
  // One pair per dictionary, in order.
  static std::vector<std::shared_ptr<ZQVSendMsgClassList>> getListArray(const sys::Json& dictionaries);
};
