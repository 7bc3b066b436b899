/*
 * Builds an overlay the size of the screen: a dimmed background, a card with a picture and up to
 * four texts, a call button and a close button. The static functions differ in their texts and
 * closure and share one path: make stores the inputs, then showView reads them, lays the card out
 * and adds the view to the app window. Layout runs from top to bottom, each piece starting from
 * the bottom edge of the one before. The container, card and band therefore begin with height zero
 * and get their real frames once their contents are placed. Closing runs the stored closure first
 * and takes the view off the window afterwards.
 */
#include "accounts/screens/ZQVAuthenticationHintView.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/WebView.h"
#include "ui/Window.h"

using namespace accountstyle;

namespace {

// The height limit for measuring one line. It is also the height of a line without text.
constexpr double kLineHeight = 21;


// A centred line of the card at `y`, as high as its text needs within the line box (an empty text
// keeps the whole box).
std::shared_ptr<ui::Label> cardLine(const std::string& text, const ui::Font& font, const ui::Color& color, double width,
                                    double y) {
  // Callers stack the lines by the label's bottom edge, so the height found here shifts everything
  // placed below it.
  const double height = ZQVCustomExtraUI::adjustWithFont(font, text, {width, kLineHeight}).height;
  auto label = std::make_shared<ui::Label>(ui::Rect(0, y, width, height));
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

// Sets up the dimmed background alone. The card needs the texts, so it is left to showView.
ZQVAuthenticationHintView::ZQVAuthenticationHintView()
    : ui::View(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight())) {
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
}

// The texts must be in place before showView, which copies them into labels while building.
// Changing the strings afterwards does not alter a card already shown.
std::shared_ptr<ZQVAuthenticationHintView> ZQVAuthenticationHintView::make(std::string title, std::string line1,
                                                                           std::string line2, std::string line3,
                                                                           std::function<void()> closeBlock) {
  auto view = std::make_shared<ZQVAuthenticationHintView>();
  view->closeBlock = std::move(closeBlock);
  view->titleStr = std::move(title);
  view->content1Str = std::move(line1);
  view->content2Str = std::move(line2);
  view->content3Str = std::move(line3);
  view->showView();
  return view;
}

std::shared_ptr<ZQVAuthenticationHintView> ZQVAuthenticationHintView::loginStatusEnableDisable(
    std::function<void()> closeBlock) {
  // The second line is deliberately an empty string: its slot keeps the full 21 points, and the
  // phone hint stays the third text, which belongs in the green band.
  return make("登录失败", "你的手机号码已被禁用", "", "如有疑问，请拨打岚舟网免费电话", std::move(closeBlock));
}

std::shared_ptr<ZQVAuthenticationHintView> ZQVAuthenticationHintView::addClassView(std::function<void()> closeBlock) {
  return make("你还未认证", "该学校已和岚舟网深度合作", "只有已认证的教师才可加入该校班级",
              "认证教师身份请拨打岚舟网免费电话", std::move(closeBlock));
}

std::shared_ptr<ZQVAuthenticationHintView> ZQVAuthenticationHintView::communicationView() {
  // A null closure becomes an empty std::function, which onClickClose tests before calling.
  return make("你还未认证", "为了确保教师和家长的信息安全", "我们仅向已认证的教师提供校通讯录功能",
              "认证教师身份请拨打岚舟网免费电话", nullptr);
}

// Meant to run once per view: a further call would add a second container over the first.
void ZQVAuthenticationHintView::showView() {
  const double screenWidth = sys::Device::screenWidth();
  // Leaves 30 points on each side: a screen 375 wide gives a container 315 wide at x = 30.
  const double width = screenWidth - 60;
  container_ = std::make_shared<ui::View>(ui::Rect((screenWidth - width) / 2, 0, width, 0));
  container_->setBackgroundColor(ui::Color::clear());
  addSubview(container_);

  auto picture = ui::Image::named("spoken_homwork_no_english_teancher2");
  // A missing picture still takes up 100 by 100 points, so the positions derived from its size
  // remain usable.
  const ui::Size pictureSize = picture ? picture->size() : ui::Size{100, 100};
  auto pictureView =
      std::make_shared<ui::ImageView>(ui::Rect((width - pictureSize.width) / 2, 0, pictureSize.width, pictureSize.height));
  pictureView->setImage(picture);

  // The card starts a third of the way down the picture, which lies over it.
  const double cardTop = pictureSize.height / 3;
  card_ = std::make_shared<ui::View>(ui::Rect(0, cardTop, width, 0));
  card_->setBackgroundColor(ui::Color::white());
  card_->setCornerRadius(10);
  card_->setClipsToBounds(true);
  container_->addSubview(card_);
  // The picture is a sibling of the card, not its child, because the card clips to its bounds and
  // would cut off the part that rises above it. Adding it after the card puts it in front.
  container_->addSubview(pictureView);

  // Card coordinates from here on.
  const double pictureBottom = pictureSize.height - cardTop;
  const ui::Font lineFont = ui::Font::systemFont(bySize(14, 13, 12, 12));
  titleLabel_ = cardLine(titleStr, ui::Font::systemFont(bySize(19, 18, 17, 17)), kOrange, width,
                         pictureBottom + bySize(10, 10, 9, 6));
  card_->addSubview(titleLabel_);
  content1Label_ = cardLine(content1Str, lineFont, kGrey, width, titleLabel_->frame().maxY() + bySize(25, 25, 20, 18));
  card_->addSubview(content1Label_);
  content2Label_ = cardLine(content2Str, lineFont, kGrey, width, content1Label_->frame().maxY() + bySize(9, 9, 8, 6));
  card_->addSubview(content2Label_);

  // Kept in a variable because the final frames of both the band and the card are computed from it
  // further down.
  const double bandTop = content2Label_->frame().maxY() + bySize(24, 24, 22, 20);
  band_ = std::make_shared<ui::View>(ui::Rect(0, bandTop, width, 0));
  band_->setBackgroundColor(kPaleGreen);
  card_->addSubview(band_);

  // Band coordinates.
  content3Label_ = cardLine(content3Str, lineFont, kThemeGreen, width, bySize(15, 15, 14, 13));
  band_->addSubview(content3Label_);
  telButton_ = std::make_shared<ui::Button>(
      ui::Rect(15, content3Label_->frame().maxY() + bySize(15, 15, 14, 13), width - 30, 49));
  telButton_->setBackgroundColor(kThemeGreen);
  telButton_->setCornerRadius(3);
  telButton_->setTitle(customerServiceNumber());
  telButton_->setTitleColor(ui::Color::white());
  telButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  telButton_->addTarget(self<ZQVAuthenticationHintView>(), &ZQVAuthenticationHintView::telClick,
                        ui::ControlEvent::TouchUpInside);
  band_->addSubview(telButton_);

  // The button is the last piece in the band, so its bottom edge plus padding gives the band's
  // height. The band gets this frame before its corner mask, and the card then ends exactly where
  // the band does.
  const double bandHeight = telButton_->frame().maxY() + bySize(18, 18, 17, 16);
  band_->setFrame(ui::Rect(0, bandTop, width, bandHeight));
  band_->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 10);
  card_->setFrame(ui::Rect(0, cardTop, width, bandTop + bandHeight));

  auto close = ui::Image::named("setting_class_f_s_close");
  const ui::Size closeSize = close ? close->size() : ui::Size{36, 36};
  // The close button hangs below the card in container coordinates, so the card's final frame has
  // to be set by now.
  closeButton_ = std::make_shared<ui::Button>(ui::Rect((width - closeSize.width) / 2,
                                                       card_->frame().maxY() + bySize(23, 23, 20, 18), closeSize.width,
                                                       closeSize.height));
  closeButton_->setImage(close);
  closeButton_->addTarget(self<ZQVAuthenticationHintView>(), &ZQVAuthenticationHintView::onClickClose,
                          ui::ControlEvent::TouchUpInside);
  container_->addSubview(closeButton_);

  // The container reaches 5 points past the close button and is centred vertically. In a view 667
  // high, a container of 467 starts at y = 100.
  const double containerHeight = closeButton_->frame().maxY() + 5;
  container_->setFrame(
      ui::Rect((screenWidth - width) / 2, (frame().height() - containerHeight) / 2, width, containerHeight));

  // Without an app window the view is built but not displayed, and make still returns it.
  if (auto window = appDelegateWindow()) window->addSubview(self<ZQVAuthenticationHintView>());
}

void ZQVAuthenticationHintView::telClick() {
  callCustomerService(*this, callWebView_);
}

void ZQVAuthenticationHintView::onClickClose() {
  // Holds a reference for the length of the method. The closure or the removal may release the
  // last other one, and the view must survive until both are done.
  auto keep = self<ZQVAuthenticationHintView>();
  if (closeBlock) closeBlock();
  removeFromSuperview();
}
