#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

// An article as the lists and pushes name it.
struct ZQVNewsModel {
  std::string contentId;
  std::string title;
};

// The article screen, opened for one content id.
class NewsDetailViewCtrl : public BaseViewController {
 public:
  static std::shared_ptr<NewsDetailViewCtrl> initWithContentId(long long contentId);
  long long contentId() const { return contentId_; }
  void setNewsModel(std::shared_ptr<ZQVNewsModel> model) { newsModel_ = std::move(model); }
  const std::shared_ptr<ZQVNewsModel>& newsModel() const { return newsModel_; }

  void viewWillAppear(bool animated) override;

 private:
  long long contentId_ = 0;
  std::shared_ptr<ZQVNewsModel> newsModel_;
};
