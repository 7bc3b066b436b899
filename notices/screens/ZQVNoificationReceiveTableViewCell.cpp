/*
 * Lays out a received notice as a chat message: the time, the sender's picture and name, and a
 * bubble with a greeting, a title, the text and a picture. cellShow moves one y position down
 * through the bubble and skips absent parts, then sizes the bubble and the cell to what was
 * placed. noificationReceiceTabelCellH adds up the same steps from the notice alone, so the two
 * must be changed together. A tap on the picture goes through imagePath_, which cellShow stores,
 * to a full-screen browser on the navigation controller.
 */
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/screens/ZQVNoificationListTableViewCell.h"
#include "sys/Device.h"
#include "sys/Sandbox.h"
#include "sys/UrlScheme.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace receive_cell_detail {

using X = ZQVCustomExtra;
double cellW() { return sys::Device::screenWidth(); }
ui::Font receiveTimeFont() { return ui::Font::systemFont(X::layoutiphone6plus(11, 11, 10, 10)); }
ui::Font nameFont() { return ui::Font::systemFont(X::layoutiphone6plus(14, 13, 12, 12)); }
ui::Font bodyFont() { return ui::Font::systemFont(X::layoutiphone6plus(15, 15, 14, 14)); }
double fitted(const ui::Font& font, const std::string& text, double width, double maxHeight) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, ui::Size{width, maxHeight}).height;
}
// A fifth of the width given to the thumbnail view: (375 - 12) / 5 = 72.6 points on a 375 point
// screen.
double gridHeight() { return (cellW() - 12) / 5; }
// Prefers the small picture and falls back to the full one, so the result is empty only when both
// are.
std::string gridAddress(const ZQVNotificationModel& n) { return n.imageThumb.empty() ? n.imageUrl : n.imageThumb; }

std::shared_ptr<ui::Label> bodyLabel(const ui::Color& color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(bodyFont());
  label->setTextColor(color);
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace receive_cell_detail

using namespace receive_cell_detail;

ZQVNoificationReceiveTableViewCell::ZQVNoificationReceiveTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
  setFrame(ui::Rect(0, 0, cellW(), 44));
}

// The name in the notice wins. Otherwise the signed-in user's children are searched for the
// notice's class; there is no early exit, so with two children in that class the later one is
// named. No user or no matching class gives an empty string, and the callers then leave out the
// line and its gap.
std::string ZQVNoificationReceiveTableViewCell::salutation(const ZQVNotificationModel& n) {
  if (!n.receiveUserName.empty()) return n.receiveUserName + "家长：你好！";
  std::string text;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return text;
  for (const auto& child : user->genearChilds) {
    if (!child) continue;
    for (const auto& info : child->classes) {
      if (info && info->classId == n.classId) text = child->realName.value_or("") + "家长：你好！";
    }
  }
  return text;
}

// Web addresses pass unchanged, and "a.jpg" becomes the file of that name in Documents/sendImage.
// A name with a separator or with ".." in it, such as "../a.jpg" or "a..b.jpg", gives an empty
// string, which callers treat as no picture.
std::string ZQVNoificationReceiveTableViewCell::picturePath(const std::string& address) {
  if (address.empty() || sys::isWebAddress(address)) return address;
  // Only a plain file name stays inside Documents/sendImage.
  if (address.find('/') != std::string::npos || address.find('\\') != std::string::npos || address == "." ||
      address.find("..") != std::string::npos) {
    return "";
  }
  return (sys::Sandbox::documents() / "sendImage" / address).string();
}

void ZQVNoificationReceiveTableViewCell::createElement() {
  if (timeLabel_) return;
  timeLabel_ = std::make_shared<ui::Label>();
  timeLabel_->setFont(receiveTimeFont());
  timeLabel_->setTextColor(ui::Color::rgb256(73, 90, 91));
  timeLabel_->setTextAlignment(ui::TextAlignment::Center);
  avatarImage_ = std::make_shared<ui::ImageView>();
  // Half of the 35 point side that cellShow gives the picture, which makes it a circle.
  avatarImage_->setCornerRadius(17.5);
  avatarImage_->setClipsToBounds(true);
  avatarButton_ = std::make_shared<ui::Button>();
  avatarButton_->addTarget(self<ZQVNoificationReceiveTableViewCell>(), &ZQVNoificationReceiveTableViewCell::avatarClick,
                           ui::ControlEvent::TouchUpInside);
  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setFont(nameFont());
  nameLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
  nameLabel_->setNumberOfLines(0);
  bgImageView_ = std::make_shared<ui::ImageView>();
  if (auto bubble = ui::Image::named("l_notification_list_bg_image")) bgImageView_->setImage(bubble->stretchableImage(50, 20));
  objectNameTitle_ = bodyLabel(ui::Color::black());
  titleLabel_ = bodyLabel(ui::Color::rgb256(99, 163, 9));
  contentLabel_ = bodyLabel(ui::Color::rgb256(120, 120, 120));
  // Added from back to front: the button lies over the sender's picture to take its taps, and the
  // bubble lies behind the three texts.
  for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{
           timeLabel_, avatarImage_, avatarButton_, nameLabel_, bgImageView_, objectNameTitle_, titleLabel_,
           contentLabel_}) {
    contentView()->addSubview(part);
  }
}

void ZQVNoificationReceiveTableViewCell::cellShow(const ZQVNotificationModel& n) {
  createElement();
  const double w = cellW();
  const std::string time = ZQVCustomExtra::timeShowStr(n.sendTime);
  timeLabel_->setText(time);
  timeLabel_->setFrame(ui::Rect(0, 15, w, fitted(receiveTimeFont(), time, w, 21)));
  const ui::Rect avatar(10, timeLabel_->frame().maxY() + 15, 35, 35);
  avatarImage_->setFrame(avatar);
  avatarButton_->setFrame(avatar);
  setImageWithURL(avatarImage_, n.sendAvatar, ui::Image::named("chat_head_image"));
  const std::string name = n.sendRealName + "老师";
  nameLabel_->setText(name);
  nameLabel_->setFrame(ui::Rect(55, avatar.y(), w - 55, fitted(nameFont(), name, w - 55, 60)));

  // Only the origin and width count here; the height of 0 is replaced once the contents are
  // placed.
  const ui::Rect bubble(50, nameLabel_->frame().maxY() + 10, w - 100, 0);
  // The text is inset 17 points on the left and 12 on the right. At a width of 375 the bubble is
  // 275 wide and the text 246, the same as the w - 129 used for the greeting and in the height
  // method.
  const double x = bubble.x() + 17, textW = bubble.width() - 29;
  double y = bubble.y() + 15;
  const std::string greeting = salutation(n);
  objectNameTitle_->setText(greeting);
  objectNameTitle_->setHidden(greeting.empty());
  // y moves on only for a line that is shown, so an absent greeting or title leaves no gap.
  if (!greeting.empty()) {
    objectNameTitle_->setFrame(ui::Rect(x, y, textW, fitted(bodyFont(), greeting, w - 129, 60)));
    y = objectNameTitle_->frame().maxY() + 10;
  }
  titleLabel_->setHidden(n.title.empty());
  titleLabel_->setText(n.title);
  if (!n.title.empty()) {
    titleLabel_->setFrame(ui::Rect(x, y, textW, fitted(bodyFont(), n.title, textW, 60)));
    y = titleLabel_->frame().maxY() + 10;
  }
  // The content is HTML; the bubble shows its text, as the conversation row and the lists do.
  const std::string text = ZQVNoificationListTableViewCell::plainText(n.content);
  contentLabel_->setText(text);
  contentLabel_->setFrame(ui::Rect(x, y, textW, fitted(bodyFont(), text, textW, 200)));

  // The full picture's address is kept for the tap, even when the grid shows the small one.
  imagePath_ = n.imageUrl;
  const std::string shown = picturePath(gridAddress(n));
  double bubbleBottom = contentLabel_->frame().maxY() + 10;
  // A grid needs an address it can show and a full picture for the tap to open; a notice with only
  // a small picture gets none.
  if (!shown.empty() && !n.imageUrl.empty()) {
    // The grid is made at the first notice with a picture and then kept; for a notice without one
    // it is hidden, not destroyed.
    if (!thumbnailViews_) {
      thumbnailViews_ = ZQVThumbnailViews::initWithFrame(ui::Rect(11, 0, w - 12, gridHeight()), 5);
      thumbnailViews_->totalCount = 1;
      thumbnailViews_->isAddImage = false;
      thumbnailViews_->isDeleteIcon = false;
      thumbnailViews_->setDelegate(self<ZQVNoificationReceiveTableViewCell>());
      contentView()->addSubview(thumbnailViews_);
    }
    // The previous notice's picture is cleared before the new list is set and loaded, since the
    // view is reused with the cell.
    thumbnailViews_->deleteAllImage();
    thumbnailViews_->imageArr = {shown};
    thumbnailViews_->reLoadTumbnailViews();
    thumbnailViews_->setFrame(ui::Rect(x - 5, bubbleBottom, w - 12, gridHeight()));
    thumbnailViews_->setHidden(false);
    bubbleBottom = thumbnailViews_->frame().maxY() + 10;
  } else if (thumbnailViews_) {
    thumbnailViews_->setHidden(true);
  }
  // bubbleBottom is already 10 points below the last part, the text or the grid, so the difference
  // includes the lower padding.
  bgImageView_->setFrame(ui::Rect(bubble.x(), bubble.y(), bubble.width(), bubbleBottom - bubble.y()));
  setFrame(ui::Rect(0, 0, w, bgImageView_->frame().maxY() + 10));
  contentView()->setFrame(bounds());
}

double ZQVNoificationReceiveTableViewCell::noificationReceiceTabelCellH(const ZQVNotificationModel& n) {
  const double w = cellW(), textW = w - 129;
  // A fixed sample date stands in for the time, as only the height of one line is needed. With a
  // time 14 points high and a name of 16, t is 14 + 15 + 15 + 16 + 10 + 15 = 85, the y at which
  // cellShow puts the first line of the bubble.
  double t = fitted(receiveTimeFont(), "2015.12.12", w, 21) + 15 + 15 + fitted(nameFont(), n.sendRealName + "老师", w - 55, 60) +
             10 + 15;
  const std::string greeting = salutation(n);
  if (!greeting.empty()) t += fitted(bodyFont(), greeting, textW, 60) + 10;
  if (!n.title.empty()) t += fitted(bodyFont(), n.title, textW, 60) + 10;
  // The two tens are the padding under the text and the gap below the bubble. With t at 85 and
  // text 36 points high, a notice without a picture comes to 141.
  double height = t + fitted(bodyFont(), ZQVNoificationListTableViewCell::plainText(n.content), textW, 200) + 10 + 10;
  if (!gridAddress(n).empty()) height += 10 + 10 + gridHeight();
  return height;
}

void ZQVNoificationReceiveTableViewCell::avatarClick() {
  if (avatarBlock_) avatarBlock_(*this);
}

// The index is ignored because the grid holds a single picture. The stored address is resolved
// here, at the tap, and an empty result opens nothing.
void ZQVNoificationReceiveTableViewCell::thumbnailViewsImageClick(std::int64_t) {
  const std::string path = picturePath(imagePath_);
  if (path.empty()) return;
  auto browser = std::make_shared<ZQVImageBrowserViewController>();
  browser->setNavigationBarHidden(true);
  browser->setIsSignalTapBack(true);
  browser->setImages({ZQVImageObject(path)});
  // The navigation controller is held weakly; if it is gone, the browser is simply dropped.
  if (auto navigation = navigationCtrl_.lock()) navigation->pushViewController(browser, true);
}
