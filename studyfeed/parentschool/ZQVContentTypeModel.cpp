/*
 * Turns one JSON value into a content type; anything but an object gives a model with both texts
 * empty, so callers never get null.
 */
#include "studyfeed/parentschool/ZQVContentTypeModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

std::shared_ptr<ZQVContentTypeModel> ZQVContentTypeModel::initWithDictionary(const sys::Json& dictionary) {
  auto model = std::make_shared<ZQVContentTypeModel>();
  if (!dictionary.is_object()) return model;
  if (dictionary.contains("typeId")) model->typeId = sys::describe(dictionary["typeId"]);
  if (dictionary.contains("typeName")) model->typeName = sys::describe(dictionary["typeName"]);
  return model;
}
