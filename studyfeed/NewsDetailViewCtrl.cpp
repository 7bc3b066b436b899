/*
 * Creates the article screen for a content id and refreshes its navigation bar on each appearance,
 * falling back to "详情" without a title.
 */
#include "studyfeed/NewsDetailViewCtrl.h"

std::shared_ptr<NewsDetailViewCtrl> NewsDetailViewCtrl::initWithContentId(long long contentId) {
  auto screen = std::make_shared<NewsDetailViewCtrl>();
  screen->contentId_ = contentId;
  return screen;
}

void NewsDetailViewCtrl::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(newsModel_ && !newsModel_->title.empty() ? newsModel_->title : "详情");
  setNavBarBackItem();
}
