#pragma once
#include <memory>
#include <string>

#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/WebView.h"

namespace ui {
class Label;
}
class ZQVNotificationModel;

// One notice at full length: a title block (with "通知对象:" and the classes for class notices), a
// sender block, and the content as a web page. The outer scroll view and the page's own are
// chained: the two blocks scroll away first, then the page scrolls. The content comes from the
// service; only an allow-listed clean copy of it is loaded.
class ZQVNotificationDetailsView : public ui::View, public ui::ScrollViewDelegate, public ui::WebViewDelegate {
 public:
  // How the content is wrapped: a notice's centred column, or a group bulletin's plain one.
  enum class Page { Notice, Bulletin };

  static std::shared_ptr<ZQVNotificationDetailsView> initWithFrame(const ui::Rect& frame,
                                                                   const std::shared_ptr<ZQVNotificationModel>& model,
                                                                   Page page = Page::Notice);

  // Shows the notice, making the parts the first time; `fromNetwork` has no effect.
  void showNotificationDetailsView(const std::shared_ptr<ZQVNotificationModel>& model, bool fromNetwork);
  // The page loaded for a notice's (or a bulletin's) content.
  static std::string contentPage(const std::string& content, Page page = Page::Notice);
  // The height the title takes in its label: font 19 in `width`, at most two lines.
  static double twoLineTitleHeight(const std::string& title, double width);

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;

  const std::shared_ptr<ZQVNotificationModel>& model() const { return model_; }
  const std::shared_ptr<ui::ScrollView>& scroollView() const { return scroollView_; }
  const std::shared_ptr<ui::View>& oneView() const { return oneView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& notObjLabel() const { return notObjLabel_; }
  const std::shared_ptr<ui::Label>& classNames() const { return classNames_; }
  const std::shared_ptr<ui::View>& twoView() const { return twoView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const char* className() const override { return "ZQVNotificationDetailsView"; }

 private:
  using ui::View::View;
  void showOneView(const ZQVNotificationModel& model);
  void showTwoView(const ZQVNotificationModel& model);
  void showWebView();
  double headerHeight() const;

  Page page_ = Page::Notice;
  std::shared_ptr<ZQVNotificationModel> model_;
  std::shared_ptr<ui::ScrollView> scroollView_;
  std::shared_ptr<ui::View> oneView_, twoView_, lineVeiw1_, lineVeiw2_;
  std::shared_ptr<ui::Label> titleLabel_, notObjLabel_, classNames_, nameLabel_, timeLabel_;
  std::shared_ptr<ui::WebView> webView_;
};
