#include "app/ZQVUpdateView.h"

std::shared_ptr<ZQVUpdateView> ZQVUpdateView::sharedUpdateView() {
  static auto view = std::make_shared<ZQVUpdateView>();
  return view;
}
