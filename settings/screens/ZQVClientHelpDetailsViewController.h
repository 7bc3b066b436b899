#pragma once
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVShareFinishReceiver.h"
#include "ui/WebView.h"

class ZQVClientHelpBotVIew;

// The answer to one frequent question, a page of the service on its default API host, with the
// help bar below and a share item on the bar. The share texts are read from the page once it has
// loaded: the first h2 as title, the first p as text, both as plain text.
class ZQVClientHelpDetailsViewController : public BaseViewController,
                                           public ui::WebViewDelegate,
                                           public ZQVShareFinishReceiver {
 public:
  std::string helpId;
  std::string helpTitle;
  std::string helpContent;

  // "http://<default API host>/08/2?feedbackQuestionId=<id, percent-encoded>".
  static std::string pageAddress(const std::string& helpId);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadWebPageWithString(const std::string& address);
  void navRightBtn();
  void socialBtnAction();
  // A share finished; the platform's code is not needed.
  void socialFinish(const std::string& code) override;

  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const sys::Error& error) override;

  const std::shared_ptr<ZQVClientHelpBotVIew>& clientHelpBotView();
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::optional<std::string>& shareTitle() const { return shareTitle_; }
  const std::optional<std::string>& shareContent() const { return shareContent_; }

 private:
  std::shared_ptr<ZQVClientHelpBotVIew> clientHelpBotView_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::WebView> callWebView_;
  std::shared_ptr<void> social_;
  std::optional<std::string> shareTitle_;
  std::optional<std::string> shareContent_;
};
