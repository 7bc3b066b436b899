#pragma once
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVShareFinishReceiver.h"
#include "ui/WebView.h"

class CategoryDetailRequest;

// One parents'-school article as the website's own page, with a share button in the bar. The back
// item walks the page's history before it leaves. Links inside the page to another article of the
// website make later shares name that article. Only web pages load.
class ZQVDiscoverDetailsViewController : public BaseViewController,
                                         public ui::WebViewDelegate,
                                         public ZQVShareFinishReceiver {
 public:
  static constexpr const char* kTitle = "文章详情";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;
  void removeViewAddData() override;

  // The page's address: the website's article page with the id, app id, device id and version.
  virtual std::string webViewUrl() const;
  // Share area in the bar (tag kRightTag): the whole area starts sharing.
  void navRightBtn();
  virtual void socialBtnAction();
  void socialShowShareList(const std::string& text, const std::string& title, const std::string& url);
  // A finished share: the share report of the page's article when signed in, and "分享成功".
  void socialFinish(const std::string& shareType) override;

  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;

  const std::string& contentId() const { return contentId_; }
  void setContentId(const std::string& id) { contentId_ = id; }
  const std::string& shareTitle() const { return shareTitle_; }
  void setShareTitle(const std::string& text) { shareTitle_ = text; }
  const std::string& shareContent() const { return shareContent_; }
  void setShareContent(const std::string& text) { shareContent_ = text; }
  const std::string& version() const { return version_; }
  void setVersion(const std::string& text) { version_ = text; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<void>& social() const { return social_; }
  const std::shared_ptr<CategoryDetailRequest>& categoryDetailRequest() const { return categoryDetailRequest_; }

 private:
  std::string contentId_;
  std::string shareTitle_;
  std::string shareContent_;
  std::string version_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<void> social_;
  std::shared_ptr<CategoryDetailRequest> categoryDetailRequest_;
};

// A child's composition as the website's composition-sharing page.
class ZQVCompositionDetailsViewController : public ZQVDiscoverDetailsViewController {
 public:
  static constexpr const char* kTitle = "作文详情";

  void viewWillAppear(bool animated) override;
  std::string webViewUrl() const override;
  void socialBtnAction() override;
  // A finished share: "分享成功". The share report names articles; a composition is none.
  void socialFinish(const std::string& shareType) override;
  // Lets go of the four texts only.
  void removeViewAddData() override;

  std::string shareCompositionId, shareCompositionTitle, shareCompositionContent, shareCompositionType;
};
