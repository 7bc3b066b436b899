#pragma once
#include <memory>
#include <string>

#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace verbo_test {

// The shown button whose title reads `title`, the topmost when several do.
inline std::shared_ptr<ui::Button> buttonTitled(const test::UiEnvironment& env, const std::string& title) {
  std::shared_ptr<ui::Button> found;
  for (auto& button : env.findAllOf<ui::Button>())
    if (button->currentTitle() == title) found = button;
  return found;
}

inline std::string pictureOf(const ui::ImageView& view) { return view.image() ? view.image()->name() : ""; }

}  // namespace verbo_test
