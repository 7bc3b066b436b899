/*
 * Shows one application with its sender, time and reason, and two buttons for the decision.
 * viewDidLoad first builds the views with starting frames, then showSubViewStyle fills in texts,
 * fonts and colours and corrects the positions that depend on the length of the reason.
 * setNotificationModel only stores the notice, so it is set before the view loads, or
 * showSubViewStyle is called again afterwards.
 */
#include "classes/apply/ZQVApplyClassInfoViewController.h"

#include <algorithm>
#include <cmath>

#include "classes/ClassesHooks.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "notices/ZQVNotificationModel.h"
#include "server/ZQVCacheTime.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace apply_class_info_detail {
const ui::Color kApplyInfoGreen = ui::Color::rgb256(141, 201, 55);
const ui::Color kApplyInfoLine = ui::Color::rgb256(204, 204, 204);

// The height of `frame` is the thickness of the line, 0.5 for the lines made here.
std::shared_ptr<ui::View> applyInfoLine(const ui::Rect& frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(kApplyInfoLine);
  return line;
}

// The conversation list's short time of a "yyyy-MM-dd HH:mm:ss" text; "" when it is not a date.
std::string applyInfoTimeText(const std::string& sendTime) {
  const auto seconds = ZQVCacheTime::dateFromString(sendTime);
  const auto& format = classesHooks().listTimeText;
  // Either the text is not a date or no formatter has been installed in the hooks; the time label
  // then stays empty.
  if (!seconds || !format) return "";
  // The formatter takes whole milliseconds, the date is in seconds with a fraction: 12.3456
  // becomes 12346. Rounding keeps an inexact product from losing a millisecond.
  return format(static_cast<std::int64_t>(std::llround(*seconds * 1000.0)));
}
}  // namespace apply_class_info_detail

void ZQVApplyClassInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  buildViews();
  // Has to follow buildViews, because it works on the views made there.
  showSubViewStyle();
}

void ZQVApplyClassInfoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
}

void ZQVApplyClassInfoViewController::buildViews() {
  using namespace apply_class_info_detail;
  const double width = sys::Device::screenWidth();
  avatarView_ = std::make_shared<ui::View>(ui::Rect(0, 10, width, 80));
  avatarView_->setBackgroundColor(ui::Color::white());
  avatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect(15, 15, 50, 50));
  // Starts at 75, which is the margin of 15, the picture of 50 and a gap of 10. On a screen 320
  // wide the label is 230 wide and ends at 305, again 15 from the edge.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(75, 12, width - 90, 30));
  nameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect(75, 44, width - 90, 22));
  line1_ = applyInfoLine(ui::Rect(0, 0, width, 0.5));
  line2_ = applyInfoLine(ui::Rect(0, 79.5, width, 0.5));
  for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{avatarImageView_, nameLabel_, timeLabel_,
                                                                          line1_, line2_}) {
    avatarView_->addSubview(part);
  }
  view()->addSubview(avatarView_);

  // The first block ends at 10 + 80 = 90, so this leaves a gap of 10. The height of 60 fits a
  // label of 40 with 10 above and below, and grows later with the text.
  reasonView_ = std::make_shared<ui::View>(ui::Rect(0, 100, width, 60));
  reasonView_->setBackgroundColor(ui::Color::white());
  addReasonLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 10, width - 30, 40));
  // Zero lifts the limit on lines, so a long reason wraps and can be measured at its full height.
  addReasonLabel_->setNumberOfLines(0);
  addReasonLabel_->setTextColor(ui::Color::rgb256(85, 85, 85));
  lineImage_ = applyInfoLine(ui::Rect(0, 0, width, 0.5));
  line3_ = applyInfoLine(ui::Rect(0, 59.5, width, 0.5));
  reasonView_->addSubview(addReasonLabel_);
  reasonView_->addSubview(lineImage_);
  reasonView_->addSubview(line3_);
  view()->addSubview(reasonView_);

  // The 45 is three gaps of 15: left, middle and right. On a screen 320 wide each button is 137.5
  // wide, and the second runs from 167.5 to 305.
  const double buttonWidth = (width - 45) / 2;
  disagreeBtn_ = std::make_shared<ui::Button>(ui::Rect(15, 190, buttonWidth, 44));
  disagreeBtn_->setTitle("拒绝");
  disagreeBtn_->addTarget(self<ZQVApplyClassInfoViewController>(), &ZQVApplyClassInfoViewController::disagreeClick,
                          ui::ControlEvent::TouchUpInside);
  agreeBtn_ = std::make_shared<ui::Button>(ui::Rect(30 + buttonWidth, 190, buttonWidth, 44));
  agreeBtn_->setTitle("同意");
  agreeBtn_->addTarget(self<ZQVApplyClassInfoViewController>(), &ZQVApplyClassInfoViewController::agreeClick,
                       ui::ControlEvent::TouchUpInside);
  view()->addSubview(disagreeBtn_);
  view()->addSubview(agreeBtn_);
}

void ZQVApplyClassInfoViewController::showSubViewStyle() {
  using namespace apply_class_info_detail;
  // This method is public and can be called before the view has loaded. There is nothing to style
  // then, and viewDidLoad calls it again once the views exist.
  if (!avatarImageView_) return;
  const ZQVNotificationModel empty;
  // Without a notice the empty one is used, which spares null checks below. `empty` has to live as
  // long as `notice`, which may refer to it.
  const ZQVNotificationModel& notice = notificationModel_ ? *notificationModel_ : empty;

  avatarImageView_->setCornerRadius(5);
  avatarImageView_->setClipsToBounds(true);
  setImageWithURL(avatarImageView_, notice.sendAvatar, ui::Image::named("chat_head_image"));

  nameLabel_->setFont(ui::Font::systemFont(layoutL(17, 17, 16, 16)));
  nameLabel_->setText(notice.sendRealName + "老师");

  // The text's own height, so a long reason pushes the buttons down instead of running under them.
  const double width = sys::Device::screenWidth();
  addReasonLabel_->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  addReasonLabel_->setText(notice.content);
  // Measured after font and text are set, since both decide the height. The result is rounded up
  // and is at least 40: a text of 52.3 gives 53, a block 73 high and its lower line at 72.5.
  const double textHeight = std::max(40.0, std::ceil(addReasonLabel_->sizeThatFits({width - 30, 10000}).height));
  addReasonLabel_->setFrame(ui::Rect(15, 10, width - 30, textHeight));
  reasonView_->setFrame(ui::Rect(0, 100, width, textHeight + 20));
  line3_->setFrame(ui::Rect(0, textHeight + 19.5, width, 0.5));

  timeLabel_->setFont(ui::Font::systemFont(layoutL(14, 13, 12, 12)));
  timeLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
  timeLabel_->setText(applyInfoTimeText(notice.sendTime));

  // For a text height of 53 the block ends at 173 and the buttons move to 203. At the minimum of
  // 40 they stay at 190, where buildViews put them.
  const double buttonsY = reasonView_->frame().maxY() + 30;
  const double buttonFont = layoutL(20, 20, 19, 19);
  for (const auto& button : {disagreeBtn_, agreeBtn_}) {
    // Only y changes; the x and width worked out in buildViews are kept.
    auto frame = button->frame();
    frame.origin.y = buttonsY;
    button->setFrame(frame);
    button->setCornerRadius(3);
    button->titleLabel()->setFont(ui::Font::systemFont(buttonFont));
  }
  disagreeBtn_->setBackgroundColor(ui::Color::white());
  disagreeBtn_->setTitleColor(kApplyInfoGreen);
  disagreeBtn_->setBorderWidth(1);
  disagreeBtn_->setBorderColor(kApplyInfoGreen);
  agreeBtn_->setBackgroundColor(kApplyInfoGreen);
  agreeBtn_->setTitleColor(ui::Color::white());

  // Only the exact text "0" counts as undecided. Another value, an empty text included, hides both
  // buttons.
  const bool undecided = notice.applyStatus == "0";
  agreeBtn_->setHidden(!undecided);
  disagreeBtn_->setHidden(!undecided);
}

void ZQVApplyClassInfoViewController::agreeClick() { queApplyClass("1"); }

void ZQVApplyClassInfoViewController::disagreeClick() { queApplyClass("2"); }

void ZQVApplyClassInfoViewController::queApplyClass(const std::string&) {}
