#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// One article category of the parents' school ("/001/02/8"). Every field is the "%@" text of the
// reply's value, so a missing key reads "(null)" (the tab reads such a count or id as 0).
struct ZQVNewsTypeModel {
  std::string typeId;
  std::string typeName;
  std::string title;
  std::string contentId;
  std::string count;
  std::string contentDate;
  std::string image;

  static std::shared_ptr<ZQVNewsTypeModel> initNSDictionary(const sys::Json& dictionary);
};
using ZQVNewsTypeModelPtr = std::shared_ptr<ZQVNewsTypeModel>;
