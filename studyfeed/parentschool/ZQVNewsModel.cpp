/*
 * Turns one article object of a reply into a model and later names its type. Two readers set the
 * tolerance for each field: one accepts a value of any kind and keeps its text, the other accepts
 * strings only. The type name is not part of the article, so it stays unset until
 * setTypeNameWithTypeList() finds it by the type id.
 */
#include "studyfeed/parentschool/ZQVNewsModel.h"

#include "studyfeed/parentschool/ZQVContentTypeModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace news_model_detail {

// Tells a missing key from a present one; a key holding null still counts as present.
std::optional<sys::Json> valueOf(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object() || !dictionary.contains(key)) return std::nullopt;
  return dictionary[key];
}

// "%@" of a present value; nothing for a missing one.
std::optional<std::string> describedOf(const sys::Json& dictionary, const char* key) {
  auto value = valueOf(dictionary, key);
  if (!value) return std::nullopt;
  return sys::describe(*value);
}

// A title sent as the number 42 yields nothing here, whereas describedOf() would give "42".
std::optional<std::string> textOf(const sys::Json& dictionary, const char* key) {
  auto value = valueOf(dictionary, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace news_model_detail

std::shared_ptr<ZQVNewsModel> ZQVNewsModel::initNSDictionary(const sys::Json& dictionary) {
  using namespace news_model_detail;
  auto model = std::make_shared<ZQVNewsModel>();
  model->contentId = sys::describeOptional(valueOf(dictionary, "contentId"));
  model->contentPart = textOf(dictionary, "summary").value_or("");
  model->contentTitle = textOf(dictionary, "title").value_or("");
  model->imgUrl = textOf(dictionary, "image").value_or("");
  model->tag = describedOf(dictionary, "tag").value_or("");
  model->typeId = describedOf(dictionary, "typeId").value_or("");
  // Stays optional, so that a missing count can be told from a sent one; the list cell shows "0"
  // for it.
  model->viewCount = describedOf(dictionary, "viewCount");
  model->isTop = describedOf(dictionary, "isTop").value_or("0");
  return model;
}

void ZQVNewsModel::setTypeNameWithTypeList(const std::vector<std::shared_ptr<ZQVContentTypeModel>>& types) {
  // Without a match the name keeps its earlier value. Null entries are skipped.
  for (const auto& type : types)
    if (type && type->typeId == typeId) typeName = type->typeName;
}

// Gives ids a numeric order for finding the newest article; the "(null)" of a missing id becomes 0
// and ranks below any positive one.
long long ZQVNewsModel::contentIdValue() const { return sys::integerValue(contentId); }
