#pragma once
#include <functional>
#include <memory>

#include "foundation/BaseViewController.h"
#include "server/BMNetWorkBase.h"

namespace ui {
class ImageView;
}
namespace sys {
class Timer;
}

// Asks which picture the start page shows at the next launch ("/00/14").
class ZQVStartPageSettingRequest : public BMNetWorkBase {
 public:
  using ErrorOnly = std::function<void(const sys::Error& error)>;
  static std::shared_ptr<ZQVStartPageSettingRequest> startPageSettingRequestNetWork();
  void startPageSettingAction(Success success, ErrorOnly error, const sys::Json& params);
};

// The first root of the window: the launch picture (or, once the inspect-off flag is set, the
// start-page picture fetched at an earlier launch) for about three seconds. It hands the start-up
// work to the application delegate 0.1 s after loading and switches the root 3 s after that.
class ZQVStartPageViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void startImageShow();
  static void queStartPageImageUrl();
  void startSetting();
  void startPage();
  // The discovery-package question: once the service offers the package for version "1.0", the
  // inspect-off flag turns on for good. The welcome screen carries the same question.
  static void htmlDiscoveryVersionControl();

  // The launch picture for a device model name.
  static const char* launchImageName(const std::string& modelName);

  bool isPage() const { return isPage_; }
  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::ImageView>& netImageView() const { return netImageView_; }

 private:
  bool isPage_ = false;
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::ImageView> netImageView_;
};
