#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// One content type (article category name) of the discovery data.
struct ZQVContentTypeModel {
  std::string typeId;
  std::string typeName;

  // Numbers become their decimal text; a missing key the empty text.
  static std::shared_ptr<ZQVContentTypeModel> initWithDictionary(const sys::Json& dictionary);
};
