/*
 * Builds the screen for writing a notice to classes, and sends it. viewDidLoad makes three stacked
 * boxes, a counter and six hairlines; relayout places them, and runs again when chooseClass
 * changes the names. rightItemAction leads to publish, which checks the form, stores the notice
 * through ZQVOperationNotificatio with status "2" and starts the request. The answer ends in
 * published, which stores status "1" on success. isSend_ blocks another publish between those two,
 * and sendModel_ keeps the latest notice so that a retry is stored under the same notieId.
 */
#include "notices/ZQVSendNotificationViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "classes/ZQVClassInfoModel.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace send_notice_detail {

ui::Font formFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }
ui::Color captionGrey() { return ui::Color::rgb256(120, 120, 120); }
ui::Color themeGreen() { return ui::Color::rgb256(99, 163, 9); }
constexpr double kCaptionWidth = 90;
constexpr double kBoxGap = 20;
constexpr double kTitleBoxHeight = 50;
constexpr double kTextBoxHeight = 150;

// The text without spaces and tabs at either end.
std::string trimSpacesAndTabs(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // The second search cannot fail once the first has found a character. For "  a b\t" first is 2
  // and the last kept index is 4, so three characters remain: "a b".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::shared_ptr<ui::View> hairline(double x, double y, double width) {
  auto line = std::make_shared<ui::View>(ui::Rect(x, y, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  return line;
}

}  // namespace send_notice_detail

using namespace send_notice_detail;

void ZQVSendNotificationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double w = sys::Device::screenWidth();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  sv_ = std::make_shared<ui::ScrollView>(view()->bounds());
  // The 140 points beyond the view's height give textViewDidBeginEditing room to scroll by the
  // same amount.
  sv_->setContentSize({320, view()->bounds().height() + 140});
  sv_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(sv_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // Held weakly because the view holds the scroll view, which holds the recognizer and this
  // action: a strong pointer would close the cycle and keep the view alive.
  std::weak_ptr<ui::View> weakView = view();
  tap->addAction([weakView](ui::GestureRecognizer&) {
    if (auto v = weakView.lock()) v->endEditing(true);
  });
  // Lets a tap that closes the keyboard still reach the button or field under it.
  tap->setCancelsTouchesInView(false);
  sv_->addGestureRecognizer(tap);

  // Recipients box.
  topView_ = std::make_shared<ui::View>(ui::Rect(0, kBoxGap, w, 50));
  topView_->setBackgroundColor(ui::Color::white());
  noftTitleClassLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 0, kCaptionWidth, 50));
  noftTitleClassLabel_->setText("发送对象：");
  noftTitleClassLabel_->setFont(formFont());
  noftTitleClassLabel_->setTextColor(captionGrey());
  // The width ends the names where the add button begins: on a screen 320 wide the label starts at
  // 105, is 165 wide and stops at 270, the button's left edge.
  noftClassLabel_ = std::make_shared<ui::Label>(ui::Rect(15 + kCaptionWidth, 15, w - kCaptionWidth - 65, 20));
  noftClassLabel_->setFont(formFont());
  noftClassLabel_->setTextColor(themeGreen());
  noftClassLabel_->setNumberOfLines(20);
  noftClassLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  bookmarkBtn_ = std::make_shared<ui::Button>(ui::Rect(w - 50, 0, 50, 50));
  bookmarkBtn_->setImage(ui::Image::named("chat_keybard_add_image"), ui::ControlState::Normal);
  bookmarkBtn_->setAdjustsImageWhenHighlighted(false);
  bookmarkBtn_->addTarget(self<ZQVSendNotificationViewController>(), &ZQVSendNotificationViewController::chooseClassAction,
                          ui::ControlEvent::TouchUpInside);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{noftTitleClassLabel_, noftClassLabel_, bookmarkBtn_}) {
    topView_->addSubview(v);
  }

  // Title box.
  titleBgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kTitleBoxHeight));
  titleBgView_->setBackgroundColor(ui::Color::white());
  noftTitleTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 0, kCaptionWidth, kTitleBoxHeight));
  noftTitleTitleLabel_->setText("通知标题：");
  noftTitleTitleLabel_->setFont(formFont());
  noftTitleTitleLabel_->setTextColor(captionGrey());
  noftTitleField_ = std::make_shared<ui::TextField>(ui::Rect(15 + kCaptionWidth, 0, w - kCaptionWidth - 30, kTitleBoxHeight));
  noftTitleField_->setFont(formFont());
  noftTitleField_->setPlaceholder("20字以内");
  noftTitleField_->setDelegate(self<ZQVSendNotificationViewController>());
  titleBgView_->addSubview(noftTitleTitleLabel_);
  titleBgView_->addSubview(noftTitleField_);

  // Text box.
  textBgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kTextBoxHeight));
  textBgView_->setBackgroundColor(ui::Color::white());
  tv_ = std::make_shared<ui::TextView>(ui::Rect(10, 5, w - 20, kTextBoxHeight - 10));
  tv_->setFont(formFont());
  tv_->setDelegate(self<ZQVSendNotificationViewController>());
  noftTextPLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 12, w - 30, 20));
  noftTextPLabel_->setText("请输入通知内容");
  noftTextPLabel_->setFont(formFont());
  noftTextPLabel_->setTextColor(ui::Color::rgb256(180, 180, 180));
  // The hint lies over the text view, so it must let touches through or a tap on it would not
  // start editing.
  noftTextPLabel_->setUserInteractionEnabled(false);
  textBgView_->addSubview(tv_);
  textBgView_->addSubview(noftTextPLabel_);

  countLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 0, w - 30, 20));
  countLabel_->setFont(ui::Font::systemFont(13));
  countLabel_->setTextAlignment(ui::TextAlignment::Right);

  for (const auto& v : {topView_, titleBgView_, textBgView_, std::shared_ptr<ui::View>(countLabel_)}) sv_->addSubview(v);
  // line0/line1 frame the recipients, line2/line3 the title, line4/line5 the text; the lower ones
  // sit half a point down.
  for (int i = 0; i < 6; ++i) {
    lines_.push_back(hairline(0, 0, w));
    // Added after the boxes, so that the lines are drawn over their white backgrounds.
    sv_->addSubview(lines_.back());
  }
  totalNumber_ = static_cast<long>(kTextLimit);
  isSend_ = false;
  // Has to come last: the title box, text box, counter and lines were made at y 0, and relayout
  // needs them and all six lines to exist.
  relayout();
}

// Works from top to bottom, taking the top of a box from the foot of the one above, so only the
// height of the names has to be measured.
void ZQVSendNotificationViewController::relayout() {
  const double w = sys::Device::screenWidth();
  double labelHeight = 0;
  if (!noftClassLabel_->text().empty()) {
    labelHeight = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(17), noftClassLabel_->text(),
                                                   ui::Size{noftClassLabel_->frame().width(), 10000})
                      .height;
  }
  noftClassLabel_->setFrame(ui::Rect(noftClassLabel_->frame().x(), 15, noftClassLabel_->frame().width(),
                                     std::max(labelHeight, 20.0)));
  // Names up to 20 high keep the box at 50. Names 60 high make it 90: it then spans 20 to 110, the
  // title box 130 to 180, the text box 200 to 350, and the counter starts at 360.
  const double topHeight = std::max(labelHeight - 20, 0.0) + 50;
  topView_->setFrame(ui::Rect(0, kBoxGap, w, topHeight));
  titleBgView_->setFrame(ui::Rect(0, topView_->frame().maxY() + kBoxGap, w, kTitleBoxHeight));
  textBgView_->setFrame(ui::Rect(0, titleBgView_->frame().maxY() + kBoxGap, w, kTextBoxHeight));
  countLabel_->setFrame(ui::Rect(15, textBgView_->frame().maxY() + 10, w - 30, 20));
  // Tops on each box's top; the foot lines on its bottom, the recipients' half a point above it.
  const double ys[] = {topView_->frame().y(),      topView_->frame().maxY() - 0.5, titleBgView_->frame().y(),
                       titleBgView_->frame().maxY(), textBgView_->frame().y(),     textBgView_->frame().maxY()};
  for (int i = 0; i < 6; ++i) lines_[i]->setFrame(ui::Rect(0, ys[i], w, 0.5));
}

void ZQVSendNotificationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("新建通知");
  setNavBarLeftItemWithTitle("取消");
  setNavBarRightItemWithTitle("发布");
}

void ZQVSendNotificationViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Gives the counter its first text, which viewDidLoad leaves empty; later appearances only work
  // out the same figure again.
  showCount();
}

void ZQVSendNotificationViewController::leftItemAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVSendNotificationViewController::chooseClassAction() {
  // The choice starts from the classes picked so far and reports back through the delegate, whose
  // chooseClass replaces them.
  auto choice = std::make_shared<ZQVNoticeSendObjectTableViewController>();
  choice->setChooseClassDelegate(self<ZQVSendNotificationViewController>());
  choice->setSelectedArray(selectedArray_);
  if (auto navigation = navigationController()) navigation->pushViewController(choice, true);
}

void ZQVSendNotificationViewController::chooseClass(const Classes& classes) {
  // An empty choice changes nothing: the earlier classes and their names stay.
  if (classes.empty()) return;
  selectedArray_ = classes;
  std::string names;
  // The comma is put in only once there is text before it, so "A" and "B" give "A,B". publish
  // tests this label for missing recipients and stores its text as objectNames.
  for (const auto& c : classes) names += (names.empty() ? "" : ",") + (c ? c->className : std::string());
  noftClassLabel_->setText(names);
  relayout();
}

std::optional<bool> ZQVSendNotificationViewController::textFieldShouldReturn(ui::TextField&) {
  tv_->becomeFirstResponder();
  return true;
}

void ZQVSendNotificationViewController::textViewDidBeginEditing(ui::TextView&) {
  // With the names on one line the text box spans 160 to 310 in the scroll view; scrolling by 140
  // brings it to 20 to 170. Taller screens are left as they are.
  if (sys::Device::screenHeight() == 480) sv_->setContentOffset({0, 140}, true);
}

std::optional<bool> ZQVSendNotificationViewController::textViewShouldChangeTextInRange(ui::TextView& textView,
                                                                                       ui::TextRange,
                                                                                       const std::string& replacement) {
  // A lone line break is taken as the return key: it closes the keyboard, undoes the scroll and is
  // kept out of the text. Pasted text with line breaks inside it is accepted.
  if (replacement != "\n") return true;
  textView.resignFirstResponder();
  sv_->setContentOffset({0, 0}, true);
  return false;
}

void ZQVSendNotificationViewController::textViewDidChange(ui::TextView&) {
  noftTextPLabel_->setHidden(!tv_->text().empty());
  showCount();
}

void ZQVSendNotificationViewController::showCount() {
  // Counted in UTF-16 units, as in publish, so a character outside the basic plane, such as most
  // emoji, counts as two.
  const long length = static_cast<long>(sys::utf16Length(tv_->text()));
  const long limit = static_cast<long>(kTextLimit);
  if (length <= limit) {
    totalNumber_ = limit - length;
    countLabel_->setText("还可输入" + std::to_string(totalNumber_) + "字");
    countLabel_->setTextColor(ui::Color::lightGray());
  } else {
    // Typing past the limit is allowed and only shown: three units too many read "超出3字" in red,
    // and publish then refuses the text. Exactly at the limit the other branch shows 0 left.
    totalNumber_ = length - limit;
    countLabel_->setText("超出" + std::to_string(totalNumber_) + "字");
    countLabel_->setTextColor(ui::Color::red());
  }
}

void ZQVSendNotificationViewController::rightItemAction() { publish(); }

void ZQVSendNotificationViewController::publish() {
  tv_->resignFirstResponder();
  noftTitleField_->resignFirstResponder();
  // A tap while a request is still open ends here, so one notice is not sent twice; published
  // opens the way again.
  if (isSend_) return;
  const std::string title = noftTitleField_->text();
  const std::string text = tv_->text();
  // The first check that fails decides the message. Emptiness is judged on the trimmed text but
  // length on the text as typed, so spaces at the ends count towards the limits and are sent
  // along.
  const char* problem = nullptr;
  if (noftClassLabel_->text().empty()) {
    problem = "请选择班级";
  } else if (trimSpacesAndTabs(title).empty()) {
    problem = "请输入通知标题";
  } else if (sys::utf16Length(title) > kTitleLimit) {
    problem = "通知标题不能超过20个字符";
  } else if (trimSpacesAndTabs(text).empty()) {
    problem = "请输入通知内容";
  } else if (sys::utf16Length(text) > kTextLimit) {
    problem = "输入字数超出限制";
  }
  if (problem) return ZQVStringUtil::showNotice(problem);
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent("Publish");

  auto user = ZQVUserInformation::loginUser();
  const std::string userId = user ? user->userId.value_or("") : "";
  auto copy = std::make_shared<ZQVNotificationSendModel>();
  // After a failed try sendModel_ is still set, and its notieId is used again, so the retry is not
  // stored as a different notice. The other fields are filled afresh from the form.
  copy->notieId = sendModel_ ? sendModel_->notieId : std::to_string(ZQVCustomExtra::getTimeSp());
  copy->objectType = "2";
  sys::Json ids = sys::Json::array();
  // The same ids are kept in two shapes: classes "3" and "8" give the text "3,8" for the stored
  // notice and the array ["3","8"] for the request. Null entries are left out of both.
  for (const auto& c : selectedArray_) {
    if (!c) continue;
    copy->objectIds += (copy->objectIds.empty() ? "" : ",") + c->classId;
    ids.push_back(c->classId);
  }
  copy->objectNames = noftClassLabel_->text();
  copy->loginUserId = userId;
  copy->sendUserId = userId;
  copy->title = title;
  copy->content = text;
  copy->sendTime = ZQVCustomExtra::getFirstRunTime();
  copy->modifTime = copy->sendTime;
  copy->sendRealName = user ? user->realName.value_or("") : "";
  copy->sendAvatar = user ? user->avatar.value_or("") : "";
  copy->status = "2";
  copy->pushType = "1";
  copy->tag = "0";
  sendModel_ = copy;
  // Stored before the request starts, so a notice whose sending fails, or whose screen is closed
  // meanwhile, remains in the table with status "2".
  ZQVOperationNotificatio::addSendModelToDB(copy);

  showWaitWithMessage("正在发送.....");
  // Set before the request is started: if the answer came at once, setting it afterwards would
  // undo the reset in published and block any later publish.
  isSend_ = true;
  if (!addNoticeRequest_) addNoticeRequest_ = AddNoticeRequest::addNoticeRequestNetWork();
  // The screen keeps the request object, so callbacks holding the screen strongly could keep it
  // alive. An answer that arrives after the screen is gone is dropped, and the stored status stays
  // "2".
  std::weak_ptr<ZQVSendNotificationViewController> weak = self<ZQVSendNotificationViewController>();
  addNoticeRequest_->addNoticeRequestAction(
      [weak](const sys::Json&) {
        if (auto screen = weak.lock()) screen->published(true, nullptr);
      },
      [weak](const sys::Json&, const sys::Error& error) {
        // The error is passed on by address, which is enough because published uses it before this
        // callback returns.
        if (auto screen = weak.lock()) screen->published(false, &error);
      },
      nullptr,
      sys::Json{{"title", title}, {"content", text}, {"objectType", "2"}, {"objectIds", ids}, {"noticeType", "1"},
                {"sendUserId", userId}});
}

void ZQVSendNotificationViewController::published(bool accepted, const sys::Error* error) {
  closeWaitView();
  if (accepted) {
    // sendModel_ is still the notice this answer belongs to, as isSend_ has kept publish from
    // replacing it. Storing it again under the same notieId records the new status.
    sendModel_->status = "1";
    ZQVOperationNotificatio::addSendModelToDB(sendModel_);
  } else {
    // The form stays open with its texts, so the user can publish again.
    showErr(error, "网络异常稍后重试");
  }
  isSend_ = false;
  // Posted after success and failure alike, since publish has stored a notice in both cases, and
  // after the status is written, so that listeners who read the table find the final one.
  sys::NotificationCenter::defaultCenter().post("READSENDTABLEDB");
  if (accepted) {
    // Leaving comes last, as it can drop the navigation's hold on this screen; the pointer locked
    // in the callback keeps it alive until here.
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
  }
}
