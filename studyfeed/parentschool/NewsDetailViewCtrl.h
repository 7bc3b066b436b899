#pragma once
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVShareFinishReceiver.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "sys/JsonFwd.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class CategoryDetailRequest;

// One article's detail ("/001/02/7"): texts as they came, missing ones empty ("summary" and "tag"
// stay missing).
struct ZQVNewsDetailModel {
  std::string contentId, title, content, image, typeId, source, contentDate;
  std::optional<std::string> summary, tag;
  static std::shared_ptr<ZQVNewsDetailModel> initNSDictionary(const sys::Json& data);
};

// The article inside the app: title and date as labels over the body drawn from a page of our own,
// with a favourite and a share button in the bar. The body keeps its markup but loses scripts,
// handlers and script addresses, and the source is escaped; only that page and web pages load.
// Scrolling first slides the title out of sight, then scrolls the article.
class NewsDetailViewCtrl : public BaseViewController,
                           public ui::WebViewDelegate,
                           public ui::ScrollViewDelegate,
                           public ZQVShareFinishReceiver {
 public:
  static constexpr const char* kTitle = "文章详情";
  static constexpr const char* kAddedNotice = "收藏成功";
  static constexpr const char* kRemovedNotice = "取消收藏";
  static constexpr const char* kUnreadNotice = "收藏读取失败";

  static std::shared_ptr<NewsDetailViewCtrl> initWithContentId(long long contentId);
  long long globalContentId() const { return contentId_; }
  long long contentId() const { return contentId_; }
  void setNewsModel(std::shared_ptr<ZQVNewsModel> model) { newsModel_ = std::move(model); }
  const std::shared_ptr<ZQVNewsModel>& newsModel() const { return newsModel_; }
  const std::shared_ptr<ZQVNewsDetailModel>& detailModel() const { return detailModel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void requestData();
  void finishResult(const sys::Json& reply);
  void failReult(const sys::Error& error);
  void refreshViewOnMainThread();
  // The page the body is drawn in.
  static std::string pageHtml(const std::string& body, const std::string& source, double screenWidth);

  void navRightBtn();
  void setFavariteStatuWithBtn(ui::Button& button);
  void connectionBtnAction(ui::Button& button);
  void socialBtnAction();
  void socialFinish(const std::string& shareType) override;
  void backBtnAction();
  void shareBtnAction();

  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  const std::shared_ptr<ui::ScrollView>& scroollView() const { return scroollView_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::Label>& labelTitle() const { return labelTitle_; }
  const std::shared_ptr<ui::Label>& itmeLabel() const { return itmeLabel_; }
  const std::shared_ptr<ui::Button>& favariteButton() const { return favariteButton_; }

 private:
  std::string idText() const { return std::to_string(contentId_); }
  void removeFavourite();

  long long contentId_ = 0;
  std::shared_ptr<ZQVNewsModel> newsModel_;
  std::shared_ptr<ZQVNewsDetailModel> detailModel_;
  std::shared_ptr<CategoryDetailRequest> categoryDetailRequest_;
  std::shared_ptr<void> social_;
  std::shared_ptr<ui::ScrollView> scroollView_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::Label> labelTitle_;
  std::shared_ptr<ui::Label> itmeLabel_;
  std::shared_ptr<ui::Button> favariteButton_;
  bool coupling_ = false;
};
