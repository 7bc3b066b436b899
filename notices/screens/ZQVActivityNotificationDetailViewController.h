#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVShareFinishReceiver.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "ui/WebView.h"

// The web page of one activity notice. Its address carries the signed-in user, enciphered, so the
// service knows who looks. When the activity may be shared, the right item opens the share panel
// with the plain page address (the user parameter never leaves the app).
class ZQVActivityNotificationDetailViewController : public BaseViewController,
                                                   public ui::WebViewDelegate,
                                                   public ZQVShareFinishReceiver {
 public:
  void setActivityModel(std::shared_ptr<ZQVActivityNotificationModel> model) { activityModel_ = std::move(model); }
  const std::shared_ptr<ZQVActivityNotificationModel>& activityModel() const { return activityModel_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<void>& social() const { return social_; }

  // The page address: the activity's address with "zorvi" = the DES hex of {"uid":"<userId>"};
  // "&" joins it when the address already has a query. Empty when the cipher fails.
  static std::string pageAddress(const std::string& url, const std::string& userId);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Loads a page into a new web view; only http and https addresses load.
  void loadWebPageWithString(const std::string& address);
  // Opens the share panel.
  void rightItemAction() override;
  void socialFinish(const std::string& code) override;

  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const sys::Error& error) override;

 private:
  std::shared_ptr<ZQVActivityNotificationModel> activityModel_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<void> social_;
};
