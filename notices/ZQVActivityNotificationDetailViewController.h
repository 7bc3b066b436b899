#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"

// One activity notice.
struct ZQVActivityNotificationModel {
  std::string activityId;
  std::string title;
  std::string content;
  // The notice of a reply's "data"; every missing field is empty.
  static std::shared_ptr<ZQVActivityNotificationModel> initDictionary(const sys::Json& data);
};

// The page of one activity notice.
class ZQVActivityNotificationDetailViewController : public BaseViewController {
 public:
  void setActivityModel(std::shared_ptr<ZQVActivityNotificationModel> model) { activityModel_ = std::move(model); }
  const std::shared_ptr<ZQVActivityNotificationModel>& activityModel() const { return activityModel_; }

  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<ZQVActivityNotificationModel> activityModel_;
};
