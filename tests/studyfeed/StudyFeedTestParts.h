/*
 * Turns JSON dictionaries into feed items for the tests, and reads labels and presses buttons for
 * them.
 */
#pragma once
// Small helpers the study-feed tests share.
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"

namespace studyfeed_test {

inline std::shared_ptr<ZQVStudyDynamicModel> itemOf(const sys::Json& dictionary) {
  return ZQVStudyDynamicModel::studyDynamicWithDic(dictionary);
}

// `base` with the keys of `changes` replaced.
inline sys::Json with(sys::Json base, const sys::Json& changes) {
  // The replacement is shallow: a nested array or object is swapped whole, and a key that base
  // lacks is added.
  for (const auto& [key, value] : changes.items()) base[key] = value;
  return base;
}

// Attributed text wins over plain text when a label has it.
inline std::string shownText(const ui::Label& label) {
  return label.attributedText() ? label.attributedText()->string() : label.text();
}

inline void tapButton(ui::Button& button) { button.sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }

}  // namespace studyfeed_test
