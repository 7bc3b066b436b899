#pragma once
#include <memory>

namespace ui {
class Button;
}

// The right end of the article screens' bar (tag 997002): room for the favourite button, then the
// share button, both "news_detail_*" pictures wide.
struct ZQVSchoolBar {
  std::shared_ptr<ui::Button> area;
  std::shared_ptr<ui::Button> share;
  double favouriteWidth = 0;
  static ZQVSchoolBar make(long tag);
};
