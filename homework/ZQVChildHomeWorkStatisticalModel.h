#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// The homework counts of one child: one element of "/001/10/1"'s "data", or the "data" object of a
// page of "/001/12/2" and "/001/12/3". Every field is a text; one the reply did not give is "0".
class ZQVChildHomeWorkStatisticalModel {
 public:
  // Nothing when `dictionary` is not an object.
  static std::shared_ptr<ZQVChildHomeWorkStatisticalModel> initWithDictionary(const sys::Json& dictionary);
  // Sets every field that is still unset to "0"; a field with a value keeps it.
  void fillUp();

  std::string finishedCount;
  std::string expiredCount;
  std::string waitingToFishCount;  // from the reply key of the same name
  std::string studentUserId;

 private:
  unsigned unset_ = 0xF;
};
