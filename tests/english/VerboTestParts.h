#pragma once
#include <memory>
#include <string>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "english/VerboStyle.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace verbo_test {

// The first shown button (in drawing order) whose title reads `title`.
inline std::shared_ptr<ui::Button> buttonTitled(const test::UiEnvironment& env, const std::string& title) {
  for (auto& button : env.findAllOf<ui::Button>())
    if (button->currentTitle() == title) return button;
  return nullptr;
}

inline std::string pictureOf(const ui::ImageView& view) { return view.image() ? view.image()->name() : ""; }

// A child with one class of `grade` (none when empty).
inline std::shared_ptr<ZQVUserInfoModel> child(const std::string& userId, const std::string& grade = "",
                                               const std::string& name = "小明") {
  auto record = std::make_shared<ZQVUserInfoModel>();
  record->userId = userId;
  record->realName = name;
  if (!grade.empty()) {
    auto schoolClass = std::make_shared<ZQVClassInfoModel>();
    schoolClass->grade = grade;
    schoolClass->schoolName = "实验小学";
    schoolClass->className = "三年级2班";
    record->classes.push_back(schoolClass);
  }
  return record;
}

// A textbook of a grade and volume as the service sends one.
inline sys::Json textbookJson(const std::string& bookId, int grade, int term, const std::string& flag = "0") {
  return {{"bookId", bookId}, {"grade", std::to_string(grade)}, {"term", std::to_string(term)},
          {"name", "英语" + bookId}, {"image", ""}, {"selectedFlag", flag}, {"unitCount", "8"},
          {"unitCountLearned", "3"}};
}

}  // namespace verbo_test
