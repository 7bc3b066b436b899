/*
 * Builds the three kinds of view the class details screen is made of: the picture header, the
 * table rows and the share panel. Each is laid out by hand from the screen width or its own
 * bounds, and hands user actions to a stored closure, so nothing here knows the screen or the chat
 * kit. A header or a cell comes from its factory first and is then filled. The share panel chooses
 * its items in the constructor, lays them out in showSocialView, and ends every tap or cancel in
 * finish, which reports one name and removes the panel.
 */
#include "classes/ZQVClassDetailsViews.h"

#include <algorithm>
#include <cmath>

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "kits/ShareKit.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace class_details_views_detail {
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
const ui::Color kTextGrey = ui::Color::rgb256(51, 51, 51);
const ui::Color kCaptionGrey = ui::Color::rgb256(120, 120, 120);
const ui::Color kLineGrey = ui::Color::rgb256(204, 204, 204);
const ui::Color kBackgroundGrey = ui::Color::rgb256(241, 241, 241);

ui::Font titleFont() { return ui::Font::systemFont(layoutL(17, 17, 16, 16)); }
ui::Font noteFont() { return ui::Font::systemFont(layoutL(14, 13, 12, 12)); }

std::shared_ptr<ui::Label> plainLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

std::shared_ptr<ui::View> line(double y) {
  auto view = std::make_shared<ui::View>(ui::Rect(0, y, sys::Device::screenWidth(), 0.5));
  view->setBackgroundColor(kLineGrey);
  return view;
}

// Ties the name reported to the panel's closure to the caption and icon drawn for it.
struct PanelItem {
  const char* name;
  const char* label;
  const char* icon;
};
// The order here has no effect on the panel, which follows snsNames_. A name added there needs an
// entry here, or its place stays blank.
const PanelItem kPanelItems[] = {
    {ZQVPartScialView::kWeChat, "微信好友", "setting_weixin_s_icon"},
    {ZQVPartScialView::kQQ, "QQ好友", "setting_qq_s_icon"},
    {ZQVPartScialView::kSms, "手机短信", "setting_sms_s_icon"},
    {ZQVPartScialView::kCopy, "复制编号", "setting_fuzhi_s_icon"},
};
// Compares text, not pointers. The result points into the static table and stays valid; an unknown
// name gives null, which showSocialView skips.
const PanelItem* panelItem(const std::string& name) {
  for (const auto& item : kPanelItems)
    if (name == item.name) return &item;
  return nullptr;
}
}  // namespace class_details_views_detail

// --- Header ---

std::shared_ptr<ZQVClassDetailsHeadView> ZQVClassDetailsHeadView::initImageblock(std::function<void()> block) {
  auto view = std::make_shared<ZQVClassDetailsHeadView>(ui::Rect(0, 0, sys::Device::screenWidth(), 235));
  view->classImageViweBlock = std::move(block);
  // The layout waits until the shared pointer exists, because it registers the view itself as the
  // target of the picture's button.
  view->creationViewLayout();
  return view;
}

void ZQVClassDetailsHeadView::creationViewLayout() {
  using namespace class_details_views_detail;
  const double width = bounds().width();
  // Centred across the width: on a 320-point screen x is (320 - 72) / 2 = 124, so the picture
  // spans 124 to 196.
  const ui::Rect pictureFrame((width - 72) / 2, 84, 72, 72);
  classImage_ = std::make_shared<ui::ImageView>(pictureFrame);
  // Half of the 72-point side, which makes the square a circle; clipping is what makes the image
  // follow that shape.
  classImage_->setCornerRadius(36);
  classImage_->setClipsToBounds(true);
  addSubview(classImage_);
  // An empty button with the same frame takes the taps for the picture. It is added after the
  // image so that it lies on top.
  auto tap = std::make_shared<ui::Button>(pictureFrame);
  tap->addTarget(self<ZQVClassDetailsHeadView>(), &ZQVClassDetailsHeadView::classImageTap,
                 ui::ControlEvent::TouchUpInside);
  addSubview(tap);
  // The two names stack below the picture, which ends at 156: the school from 170 to 186 and the
  // class from 188 to 214, inside the 235-point header.
  schoolNameLabel_ = plainLabel(ui::Rect(0, 170, width, 16));
  schoolNameLabel_->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
  classNameLabel_ = plainLabel(ui::Rect(0, 188, width, 26));
  classNameLabel_->setFont(ui::Font::systemFont(layoutL(21, 21, 20, 20)));
  for (const auto& label : {schoolNameLabel_, classNameLabel_}) {
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::white());
    addSubview(label);
  }
}

// Needs a view made by initImageblock, since the labels and the image view are created in the
// layout step and are null before it.
void ZQVClassDetailsHeadView::setClassName(const std::string& className, const std::string& schoolName,
                                           const std::string& classImage) {
  setClassImageUrl(classImage);
  schoolNameLabel_->setText(schoolName);
  classNameLabel_->setText(className);
}

void ZQVClassDetailsHeadView::setClassImageUrl(const std::string& url) {
  // The url may be empty, as the screen passes "" for a class without an avatar; the bundled class
  // picture is handed along with it.
  setImageWithURL(classImage_, url, ui::Image::named("class_image_a_head_icon_1"));
}

void ZQVClassDetailsHeadView::classImageTap() {
  // The closure is a public field and may be unset; calling an empty std::function would throw.
  if (classImageViweBlock) classImageViweBlock();
}

// --- Rows ---

std::shared_ptr<ZQVClassDetailsTablevViewCellTableViewCell> ZQVClassDetailsTablevViewCellTableViewCell::make() {
  // Gives a bare cell, to be filled by one of the builders below. They add to the content view
  // without clearing it, so a cell should be filled just once.
  auto cell = std::make_shared<ZQVClassDetailsTablevViewCellTableViewCell>(ui::TableViewCellStyle::Default,
                                                                           kIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

// Fills 91 points, the value of classCodeCellH: a white band of 49 with the code and the share
// button, then a grey strip of 42 with the hint.
void ZQVClassDetailsTablevViewCellTableViewCell::classCodeCell(const std::string& classCode,
                                                               std::function<void()> socialBlock) {
  using namespace class_details_views_detail;
  cellblock = std::move(socialBlock);
  const double width = sys::Device::screenWidth();
  auto upper = std::make_shared<ui::View>(ui::Rect(0, 0, width, 49));
  upper->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(upper);
  // The width leaves room for the button: on 320 points the label runs from 15 to 212 and the
  // button from 222 to 310.
  auto code = plainLabel(ui::Rect(15, 0, width - 123, 49));
  ui::AttributedString text("班级编号", titleFont(), kTextGrey);
  text.append({"（", noteFont(), kCaptionGrey});
  text.append({classCode, noteFont(), kThemeGreen});
  text.append({"）", noteFont(), kCaptionGrey});
  code->setAttributedText(text);
  upper->addSubview(code);
  // Dividing by 2.0 keeps the half point, giving y = 14.5; integer division would give 14 and set
  // the button off centre.
  shareButton_ = std::make_shared<ui::Button>(ui::Rect(width - 10 - 88, (49 - 20) / 2.0, 88, 20));
  shareButton_->setTitle("分享班级编号");
  shareButton_->setTitleColor(kThemeGreen);
  shareButton_->titleLabel()->setFont(ui::Font::systemFont(layoutL(12, 12, 11, 11)));
  shareButton_->setBorderColor(kThemeGreen);
  shareButton_->setBorderWidth(0.5);
  // Half of the button's height of 20, so its ends are fully round.
  shareButton_->setCornerRadius(10);
  shareButton_->addTarget(self<ZQVClassDetailsTablevViewCellTableViewCell>(),
                          &ZQVClassDetailsTablevViewCellTableViewCell::classCodeClick,
                          ui::ControlEvent::TouchUpInside);
  upper->addSubview(shareButton_);
  // Lies over the last half point of the white band, and is added after it so that the band does
  // not cover it.
  contentView()->addSubview(line(48.5));
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 49, width, 42));
  strip->setBackgroundColor(kBackgroundGrey);
  auto hint = plainLabel(ui::Rect(15, 10, width - 30, 12));
  hint->setFont(ui::Font::systemFont(layoutL(12, 12, 11, 11)));
  hint->setTextColor(ui::Color::rgb256(166, 166, 166));
  hint->setText("任课老师、学生家长可通过班级编号加入班级群");
  strip->addSubview(hint);
  contentView()->addSubview(strip);
}

// Both counts arrive as text and are shown as they are, without parsing, so an empty count leaves
// a gap in the sentence. The two text lines, 10 to 28 and 32 to 48, fit the 60 points of
// classMemberCellH.
void ZQVClassDetailsTablevViewCellTableViewCell::classMemberCell(const std::string& studentCount,
                                                                 const std::string& appNumber) {
  using namespace class_details_views_detail;
  const double width = sys::Device::screenWidth();
  auto members = plainLabel(ui::Rect(15, 10, width - 50, 18));
  ui::AttributedString first("班级成员", titleFont(), kTextGrey);
  first.append({"（共", noteFont(), kCaptionGrey});
  first.append({studentCount, noteFont(), kThemeGreen});
  first.append({"个学生）", noteFont(), kCaptionGrey});
  members->setAttributedText(first);
  contentView()->addSubview(members);
  auto installed = plainLabel(ui::Rect(15, 32, width - 50, 16));
  ui::AttributedString second("已有 ", noteFont(), kTextGrey);
  second.append({appNumber, noteFont(), kThemeGreen});
  second.append({" 个学生的家长安装App", noteFont(), kCaptionGrey});
  installed->setAttributedText(second);
  contentView()->addSubview(installed);
  auto arrow = std::make_shared<ui::ImageView>(ui::Image::named("Disclosure_Indicator_4"));
  const ui::Size size = arrow->frame().size;
  // Uses the image's own size, 15 points from the right edge and centred in the 60-point row. An 8
  // by 14 arrow on a 320-point screen lands at x = 297, y = 23. The 60 has to change along with
  // classMemberCellH.
  arrow->setFrame(ui::Rect(width - 15 - size.width, (60 - size.height) / 2, size.width, size.height));
  contentView()->addSubview(arrow);
}

void ZQVClassDetailsTablevViewCellTableViewCell::tableviewCell(const std::string& title) {
  using namespace class_details_views_detail;
  // As tall as CellH, so the text is centred in the row without further arithmetic.
  auto label = plainLabel(ui::Rect(15, 0, sys::Device::screenWidth() - 30, 49));
  label->setTextColor(kTextGrey);
  label->setFont(titleFont());
  label->setText(title);
  contentView()->addSubview(label);
}

void ZQVClassDetailsTablevViewCellTableViewCell::groutMessageCell(bool on, std::function<void(bool)> switchBlock) {
  using namespace class_details_views_detail;
  cellIsblock = std::move(switchBlock);
  // The title label comes first because it reaches under the switch; the switch, added later, lies
  // on top of it and gets the touches.
  tableviewCell("班级群消息免打扰");
  switch_ = std::make_shared<ui::Switch>(ui::Rect(sys::Device::screenWidth() - 15 - 49, (49 - 31) / 2.0, 49, 31));
  switch_->setOnTintColor(kThemeGreen);
  // The starting state is set before the target is added, so only a later change by the user can
  // reach switchAction.
  switch_->setOn(on, false);
  switch_->addTarget(self<ZQVClassDetailsTablevViewCellTableViewCell>(),
                     &ZQVClassDetailsTablevViewCellTableViewCell::switchAction, ui::ControlEvent::ValueChanged);
  contentView()->addSubview(switch_);
}

void ZQVClassDetailsTablevViewCellTableViewCell::classCodeClick() {
  if (cellblock) cellblock();
}

void ZQVClassDetailsTablevViewCellTableViewCell::switchAction(ui::Control& control) {
  // The event hands over the base control type, so the cast recovers the switch. Its state is
  // already the new one, and true means mute.
  auto* theSwitch = dynamic_cast<ui::Switch*>(&control);
  if (theSwitch && cellIsblock) cellIsblock(theSwitch->isOn());
}

// --- Share panel ---

ZQVPartScialView::ZQVPartScialView(const ui::Rect& frame) : ui::View(frame) {
  // Picks the items in the order they will be shown. Without a kit, or with neither app installed,
  // just SMS and copy remain, so the panel has two to four items.
  auto kit = kits::ShareKit::shared();
  if (kit && kit->isAppInstalled("wechat")) snsNames_.push_back(kWeChat);
  if (kit && kit->isAppInstalled("qq")) snsNames_.push_back(kQQ);
  snsNames_.push_back(kSms);
  snsNames_.push_back(kCopy);
}

std::shared_ptr<ZQVPartScialView> ZQVPartScialView::initWithFrame(const ui::Rect& frame) {
  return std::make_shared<ZQVPartScialView>(frame);
}

// Sizes the view to the screen, builds the white panel at the bottom and puts everything on the
// key window, above the screen that opened it. It adds new subviews on each call, so it is meant
// to run once per panel.
void ZQVPartScialView::showSocialView() {
  using namespace class_details_views_detail;
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  setFrame(ui::Rect(0, 0, width, height));
  setBackgroundColor(ui::Color{0, 0, 0, 0.6});
  const int count = int(snsNames_.size());
  const double itemWidth = width / 4;
  // Rounds up to whole rows of four: 2 or 4 items give 1 row, 5 would give 2.
  const int rows = (count + 3) / 4;
  const double gridHeight = 100.0 * rows;
  // The extra 80 points hold the cancel button. One row on a 568-point screen makes a panel 180
  // high that starts at 388.
  panel_ = std::make_shared<ui::View>(ui::Rect(0, height - gridHeight - 80, width, gridHeight + 80));
  panel_->setBackgroundColor(ui::Color::white());
  addSubview(panel_);
  // Fewer than four items are centred as a group. On 320 points an item is 80 wide, so three items
  // start at 40 and two at 80.
  const double left = count >= 4 ? 0 : (width - count * itemWidth) / 2;
  for (int index = 0; index < count; ++index) {
    const PanelItem* item = panelItem(snsNames_[std::size_t(index)]);
    if (!item) continue;
    const double x = left + (index % 4) * itemWidth;
    const double top = (index / 4) * 100.0;
    auto icon = ui::Image::named(item->icon);
    // A missing image counts as height 0, which keeps the caption's position defined.
    const double iconHeight = icon ? icon->size().height : 0;
    auto button = std::make_shared<ui::Button>(ui::Rect(x, top, itemWidth, 100));
    button->setImage(icon);
    button->setImage(icon, ui::ControlState::Highlighted);
    // The tag is the index into snsNames_, which onClick uses to find the name again.
    button->setTag(index);
    button->addTarget(self<ZQVPartScialView>(), &ZQVPartScialView::onClick, ui::ControlEvent::TouchUpInside);
    panel_->addSubview(button);
    // Takes the icon as centred in the 100-point button, so its bottom is at (100 + height) / 2,
    // and the caption starts 5 points lower: a 40-point icon puts it at 75.
    auto label = plainLabel(ui::Rect(x, top + (100 + iconHeight) / 2 + 5, itemWidth, 21));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb256(104, 104, 104));
    label->setFont(ui::Font::systemFont(layoutL(11, 11, 10, 10)));
    label->setText(item->label);
    panel_->addSubview(label);
  }
  const double panelHeight = gridHeight + 80;
  // Sits directly above the 49-point cancel button: in a 180-point panel the line is at 130.5 and
  // the button starts at 131.
  auto separator = line(panelHeight - 49.5);
  panel_->addSubview(separator);
  auto cancel = std::make_shared<ui::Button>(ui::Rect(0, panelHeight - 49, width, 49));
  cancel->setBackgroundColor(kBackgroundGrey);
  cancel->setTitle("取消");
  cancel->setTitleColor(kTextGrey);
  cancel->addTarget(self<ZQVPartScialView>(), &ZQVPartScialView::cancelClick, ui::ControlEvent::TouchUpInside);
  panel_->addSubview(cancel);
  auto app = ui::Application::shared();
  // Without an application or a key window the panel is built but never shown.
  if (auto window = app ? app->keyWindow() : nullptr) window->addSubview(self<ZQVPartScialView>());
}

void ZQVPartScialView::onClick(ui::Control& button) {
  const long tag = button.tag();
  // The range is checked while the tag is still signed, so a negative one cannot turn into a huge
  // index. A tag outside the list reports "", the same as cancel.
  finish(tag >= 0 && tag < long(snsNames_.size()) ? snsNames_[std::size_t(tag)] : std::string());
}

void ZQVPartScialView::cancelClick() { finish(""); }

// A touch on the dimmed area around the panel counts as cancel.
void ZQVPartScialView::touchesBegan(const ui::Touches&, const ui::Event&) { finish(""); }

void ZQVPartScialView::finish(const std::string& name) {
  // Keep the panel alive while its closure runs: the closure lets go of the screen's reference.
  auto keep = self<ZQVPartScialView>();
  // Calling a local copy keeps the closure intact even if the field is replaced while it runs.
  auto block = partscialViewBlock;
  if (block) block(name);
  // Comes after the closure, so the chosen action has been started by the time the panel leaves
  // the window.
  removeFromSuperview();
}
