#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

// "使用帮助": the service's use-help document from the API host the app talks to. Nothing in the
// app opens it yet. Only web pages load in it; a "tel:" link asks before calling.
class ZQVHelpCenterViewCtrl : public BaseViewController {
 public:
  static constexpr const char* kPath = "/app/10001/002";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadWebPageWithString(const std::string& address);
};
