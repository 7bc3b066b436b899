#include "studyfeed/parentschool/ZQVNewsTypeModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace news_type_model_detail {
std::string describedField(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object() || !dictionary.contains(key)) return "(null)";
  return sys::describe(dictionary[key]);
}
}  // namespace news_type_model_detail

std::shared_ptr<ZQVNewsTypeModel> ZQVNewsTypeModel::initNSDictionary(const sys::Json& dictionary) {
  using news_type_model_detail::describedField;
  auto model = std::make_shared<ZQVNewsTypeModel>();
  model->typeId = describedField(dictionary, "typeId");
  model->typeName = describedField(dictionary, "typeName");
  model->title = describedField(dictionary, "title");
  model->contentId = describedField(dictionary, "contentId");
  model->count = describedField(dictionary, "count");
  model->contentDate = describedField(dictionary, "contentDate");
  model->image = describedField(dictionary, "image");
  return model;
}
