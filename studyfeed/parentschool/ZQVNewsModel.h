#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

struct ZQVContentTypeModel;

// One article of the parents' school as the lists, the favourites and the article screens hold it.
// Fields read from a reply keep the reply's text; "summary", "title" and "image" are taken only when
// they are texts (a number or null there is nothing to show and stays empty).
struct ZQVNewsModel {
  std::string contentId;
  std::string contentPart;
  std::string contentTitle;
  std::string imgUrl;
  std::string tag;
  std::string typeId;
  std::optional<std::string> typeName;
  bool isRead = false;
  std::optional<std::string> viewCount;
  std::string isTop;

  // Reads one article object; a missing "contentId" reads "(null)", as "%@" prints nothing.
  static std::shared_ptr<ZQVNewsModel> initNSDictionary(const sys::Json& dictionary);
  // Names the article's type from the list: the last entry with the same type id wins.
  void setTypeNameWithTypeList(const std::vector<std::shared_ptr<ZQVContentTypeModel>>& types);
  // The id as a 64-bit number; 0 without one.
  long long contentIdValue() const;
};
using ZQVNewsModelPtr = std::shared_ptr<ZQVNewsModel>;
