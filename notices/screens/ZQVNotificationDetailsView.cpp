/*
 * Lays out a notice as a title block, a sender block and a web page inside one outer scroll view.
 * Each show runs top down, because the sender block is placed by the title block's height and the
 * page by the sum of both. Once the page has loaded, its measured height sets the final frame and
 * the scroll range. From then on scrollViewDidScroll shares movement between the outer view and
 * the page's own scroll view, using the same header height.
 */
#include "notices/screens/ZQVNotificationDetailsView.h"

#include <algorithm>

#include "foundation/ZQVCustomExtraUI.h"
#include "notices/ZQVNotificationModel.h"
#include "sys/Device.h"
#include "sys/Html.h"
#include "sys/Text.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace notification_details_view_detail {

const ui::Color kLineGrey = ui::Color::rgb256(204, 204, 204);
const ui::Color kNameGrey = ui::Color::rgb256(104, 104, 104);
const ui::Color kTimeGrey = ui::Color::rgb256(160, 160, 160);
const ui::Color kTitleBlack = ui::Color::rgb256(19, 19, 19);
const ui::Color kGreen = ui::Color::rgb256(99, 163, 9);

std::shared_ptr<ui::Label> clearLabel(const ui::Rect& frame, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(color);
  return label;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame) {
  auto view = std::make_shared<ui::View>(frame);
  view->setBackgroundColor(kLineGrey);
  return view;
}

// Returns script text that adds a ResizeImages function to the page's head but does not run it.
// With a limit of 300 an image 600 wide is set to 300, while one 200 wide is left alone. The
// function body sits inside a double-quoted JavaScript string, so it must contain no double quote
// or line break.
std::string resizeScript(double maxWidth) {
  return "var script = document.createElement('script');script.type = 'text/javascript';script.text = \"function "
         "ResizeImages() { var myimg,oldwidth;var maxwidth=" +
         sys::formatF(maxWidth) +
         ";for(i=0;i <document.images.length;i++){myimg = document.images[i];if(myimg.width > maxwidth){oldwidth = "
         "myimg.width;myimg.width = maxwidth;myimg.height = myimg.height * (maxwidth/oldwidth);}}}\";"
         "document.getElementsByTagName('head')[0].appendChild(script);";
}

}  // namespace notification_details_view_detail

using namespace notification_details_view_detail;

std::shared_ptr<ZQVNotificationDetailsView> ZQVNotificationDetailsView::initWithFrame(
    const ui::Rect& frame, const std::shared_ptr<ZQVNotificationModel>& model, Page page) {
  // The view is owned by a shared_ptr before the first show, which passes self as delegate. page_
  // must be set by then as well, since it decides the delegate and the wrapping. A null model
  // gives a view without any parts.
  auto view = std::shared_ptr<ZQVNotificationDetailsView>(new ZQVNotificationDetailsView(frame));
  view->page_ = page;
  view->showNotificationDetailsView(model, false);
  return view;
}

std::string ZQVNotificationDetailsView::contentPage(const std::string& content, Page page) {
  // Taken from the screen, not from this view: 320 points give a column of 300, the same limit the
  // image script gets.
  const std::string width = sys::formatF(sys::Device::screenWidth() - 20);
  if (page == Page::Bulletin)
    return "<div style=\"word-wrap:break-word; width:" + width + "px;\">" + sys::cleanHtml(content) + "</div>";
  return "<div align = \"center\"><div style=\"word-wrap:break-word; width:" + width + "px;\" align = \"left\">" +
         sys::cleanHtml(content) + "</div></div>";
}

// Read from the frames on each call because the title block can grow: 64 + 64 = 128 at first, 84 +
// 64 = 148 with a two-line title and classes. Both blocks must exist.
double ZQVNotificationDetailsView::headerHeight() const {
  return oneView_->frame().height() + twoView_->frame().height();
}

// Can be called again with another model: existing parts are kept and only texts, frames and the
// page are renewed. A null model leaves everything as it is.
void ZQVNotificationDetailsView::showNotificationDetailsView(const std::shared_ptr<ZQVNotificationModel>& model,
                                                             bool) {
  if (!model) return;
  model_ = model;
  const double w = bounds().width(), ht = bounds().height();
  if (!scroollView_) {
    scroollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, ht));
    scroollView_->setShowsVerticalScrollIndicator(false);
    scroollView_->setBackgroundColor(ui::Color::clear());
    scroollView_->setBounces(false);
    // A bulletin's header and text are chained from the text's scrolling alone.
    if (page_ == Page::Notice) scroollView_->setDelegate(self<ZQVNotificationDetailsView>());
    addSubview(scroollView_);
  }
  showOneView(*model);
  showTwoView(*model);
  showWebView();
  webView_->loadHTMLString(contentPage(model->content, page_), "");
  const double h = headerHeight();
  // The whole view's height until the page has loaded and been measured.
  webView_->setFrame(ui::Rect(oneView_->frame().x(), h, w, ht));
  // The page is as high as the view, so the outer view can scroll by exactly the header's height:
  // with 504 and 128 the content is 632, and 632 - 504 = 128.
  scroollView_->setContentSize(ui::Size{w, webView_->frame().height() + h});
}

void ZQVNotificationDetailsView::showOneView(const ZQVNotificationModel& n) {
  const double w = bounds().width();
  if (!oneView_) {
    oneView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 64));
    oneView_->setBackgroundColor(ui::Color::white());
    scroollView_->addSubview(oneView_);
    titleLabel_ = clearLabel(ui::Rect(10, 6, w - 20, 30), kTitleBlack);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(ui::Font::systemFont(19));
    notObjLabel_ = clearLabel(ui::Rect(10, 36, 80, 20), kNameGrey);
    notObjLabel_->setText("通知对象:");
    classNames_ = clearLabel(ui::Rect(90, 36, w - 100, 20), kGreen);
    for (const auto& label : {titleLabel_, notObjLabel_, classNames_}) oneView_->addSubview(label);
  }
  titleLabel_->setText(n.title);
  classNames_->setText(n.className);
  // The title is measured as high as it needs (at most the label's two lines): a box of 50 would
  // hide the second line of fonts taller than 25 points a line. Two lines take a 50-point label,
  // or the two lines' height when that is more, and push what lies below down by the difference.
  const double titleHeight = twoLineTitleHeight(n.title, w - 20);
  // A title 46 high gives 0 and the plain two-line layout; one 60 high gives 10, which is added to
  // each position and height below.
  const double below = std::max(0.0, titleHeight - 50);
  if (n.pushType == "1") {
    // Up to 30 the frames are left alone, with the classes at 36 in a block of 64. At 46 the title
    // box takes 50, the classes move to 56 and the block becomes 84; at 60 these are 60, 66 and
    // 94.
    if (titleHeight > 30) {
      titleLabel_->setFrame(ui::Rect(10, 6, w - 20, 50 + below));
      notObjLabel_->setFrame(ui::Rect(10, 56 + below, 80, 20));
      classNames_->setFrame(ui::Rect(90, 56 + below, w - 100, 20));
      oneView_->setFrame(ui::Rect(0, 0, w, 84 + below));
    }
  } else {
    classNames_->setHidden(true);
    notObjLabel_->setHidden(true);
    titleLabel_->setFrame(ui::Rect(10, 6, w - 20, 50 + below));
    // Without the class row the block of 64 has 8 points to spare, so it grows only for titles
    // above 58: at 60 it becomes 66.
    if (56 + below > 64) oneView_->setFrame(ui::Rect(0, 0, w, 56 + below));
  }
  const ui::Rect lineFrame(10, oneView_->frame().height() - 0.5, w - 20, 0.5);
  if (!lineVeiw1_) {
    lineVeiw1_ = line(lineFrame);
    oneView_->addSubview(lineVeiw1_);
  }
  // The block may have grown when the notice is shown again: the line stays at its foot.
  lineVeiw1_->setFrame(lineFrame);
}

// Font, width and line limit must match those showOneView gives titleLabel_, or the block is sized
// for a different wrapping. An empty title counts as 0 and is not measured.
double ZQVNotificationDetailsView::twoLineTitleHeight(const std::string& title, double width) {
  if (title.empty()) return 0;
  return ui::measureText(ui::AttributedString(title, ui::Font::systemFont(19)),
                         ui::TextBox{{width, ui::kUnboundedLength}, 2, true})
      .height;
}

void ZQVNotificationDetailsView::showTwoView(const ZQVNotificationModel& n) {
  const double w = bounds().width();
  if (!twoView_) {
    twoView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 64));
    twoView_->setBackgroundColor(ui::Color::white());
    scroollView_->addSubview(twoView_);
    nameLabel_ = clearLabel(ui::Rect(10, 12, w - 20, 20), kNameGrey);
    timeLabel_ = clearLabel(ui::Rect(10, 36, w - 20, 20), kTimeGrey);
    twoView_->addSubview(nameLabel_);
    twoView_->addSubview(timeLabel_);
  }
  twoView_->setFrame(ui::Rect(0, oneView_->frame().height(), w, 64));  // under the title block, grown or not
  nameLabel_->setText(n.sendRealName);
  timeLabel_->setText(n.sendTime);
  // This block keeps its height of 64, so its line is placed once and, unlike the title block's,
  // never moved.
  if (!lineVeiw2_) {
    lineVeiw2_ = line(ui::Rect(10, 63.5, w - 20, 0.5));
    twoView_->addSubview(lineVeiw2_);
  }
}

void ZQVNotificationDetailsView::showWebView() {
  if (webView_) return;
  const double h = headerHeight();
  webView_ = std::make_shared<ui::WebView>(ui::Rect(oneView_->frame().x(), h, bounds().width(), bounds().height() - h));
  webView_->setDelegate(self<ZQVNotificationDetailsView>());
  webView_->setBackgroundColor(ui::Color::clear());
  scroollView_->addSubview(webView_);
  auto inner = webView_->scrollView();
  inner->setBackgroundColor(ui::Color::clear());
  inner->setScrollEnabled(true);
  inner->setBounces(true);
  inner->setShowsVerticalScrollIndicator(true);
  inner->setShowsHorizontalScrollIndicator(false);
  // The page's scroll view reports to the same scrollViewDidScroll as the outer one does for a
  // notice, which is why that method ignores its argument and reads both offsets.
  inner->setDelegate(self<ZQVNotificationDetailsView>());
}

void ZQVNotificationDetailsView::scrollViewDidScroll(ui::ScrollView&) {
  if (!webView_ || !scroollView_) return;
  auto inner = webView_->scrollView();
  const double h = headerHeight();
  const ui::Point webOffset = inner->contentOffset();
  const double w = webOffset.y;
  double o = scroollView_->contentOffset().y;
  // The page moved while the header was still partly visible, so the movement goes to the outer
  // view and the page returns to its top. With a header of 128, offsets 100 and 20 give 120; 100
  // and 40 stop at 128.
  if (w > 0 && o < h) {
    o = std::min(o + w, h);
    scroollView_->setContentOffset(ui::Point{scroollView_->contentOffset().x, o});
    inner->setContentOffset(ui::Point{webOffset.x, 0});
  } else if (w <= 0 && o > 0) {
    // The page is at its top or pulled below it, so the pull brings the header back: 60 and -10
    // give 50. A result under 5 snaps to 0, as 12 and -10 do.
    o = o + w;
    if (o < 5) {
      inner->setBounces(false);
      o = 0;
    }
    scroollView_->setContentOffset(ui::Point{scroollView_->contentOffset().x, o});
    inner->setContentOffset(ui::Point{webOffset.x, 0});
  }
  // The page is still scrolled here only if neither branch reset it, so the header is held fully
  // out of view.
  if (inner->contentOffset().y > 0) scroollView_->setContentOffset(ui::Point{scroollView_->contentOffset().x, h});
  // Bouncing lets the page report the negative offsets that pull the header back, so it is on only
  // near the page's top while the header is scrolled by more than 5. With the header fully back it
  // is off, and the page stops at its top.
  inner->setBounces(inner->contentOffset().y < 10 && scroollView_->contentOffset().y > 5);
}

void ZQVNotificationDetailsView::webViewDidFinishLoad(ui::WebView& webView) {
  const double c = webView.scrollView()->contentSize().height;
  const double w = bounds().width(), ht = bounds().height(), h = headerHeight();
  // With a view of 504 and a header of 128, a page of 900 gets 504 and scrolls inside itself. One
  // of 450 gets 450, leaving the outer view 74 to scroll. One of 200 is stretched to 376, which
  // fills the view exactly.
  if (c > ht) {
    webView_->setFrame(ui::Rect(oneView_->frame().x(), h, w, ht));
  } else {
    webView_->setFrame(ui::Rect(oneView_->frame().x(), h, w, std::max(c, ht - h)));
  }
  scroollView_->setContentSize(ui::Size{w, webView_->frame().height() + h});
  // Each load brings a new document, so the function has to be added again before the next line
  // can call it.
  webView.stringByEvaluatingJavaScriptFromString(resizeScript(sys::Device::screenWidth() - 20));
  webView.stringByEvaluatingJavaScriptFromString("ResizeImages();");
}
