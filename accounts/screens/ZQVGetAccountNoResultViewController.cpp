/*
 * Builds a page with two ways out: a button that starts a call to customer service, and a tappable
 * line of text that leaves the account road. viewDidLoad lays everything out once through
 * createSubViews, while viewWillAppear sets the navigation bar again on each showing. The layout
 * is a chain: the picture is placed from the centred text block, and the bottom lines from the
 * call button, so each view must have its final frame before the next one is measured from it.
 */
#include "accounts/screens/ZQVGetAccountNoResultViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/screens/AccountRoads.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

const ui::Color kRedOrange = ui::Color::rgb256(255, 116, 34);
const ui::Color kLightGrey = ui::Color::rgb256(160, 160, 160);


// The label is returned without a parent, so the caller must add it to a view. Its frame is then
// relative to that parent.
std::shared_ptr<ui::Label> centredLabel(const ui::Rect& frame, const std::string& text, double size,
                                        const ui::Color& color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

void ZQVGetAccountNoResultViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(false);
    navigation->navigationBar()->setTintColor(ui::Color::white());
  }
  createSubViews();
}

void ZQVGetAccountNoResultViewController::createSubViews() {
  const double width = sys::Device::screenWidth();
  const double height = view()->frame().height();
  const double margin = bySize(15, 15, 10, 10);

  noResultView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 52));
  noResultView_->setBackgroundColor(ui::Color::clear());
  // Centring replaces the zero origin given above. In a view 600 high the 52-high block runs from
  // 274 to 326. The picture below reads this block's y, so the centring has to come first.
  noResultView_->setCenter({view()->frame().width() / 2, height / 2});
  noAccountLabel_ = centredLabel(ui::Rect(0, 0, width, 24), "无法验证身份", bySize(24, 24, 23, 23), kRedOrange);
  // 52 - 15 = 37 puts this line flush with the bottom of the block, which leaves 13 points under
  // the 24-high line above it.
  noMobileLabel_ = centredLabel(ui::Rect(0, 52 - 15, width, 15), "你没有留下手机号码", bySize(15, 15, 14, 14), kGrey);
  noResultView_->addSubview(noAccountLabel_);
  noResultView_->addSubview(noMobileLabel_);
  view()->addSubview(noResultView_);

  auto picture = ui::Image::named("login_user_ remind_icon_1");
  // Without the picture the size falls back to zero, so the image view takes no room and the rest
  // of the layout stays as it is.
  const ui::Size size = picture ? picture->size() : ui::Size{0, 0};
  imageView_ = std::make_shared<ui::ImageView>(
      ui::Rect((width - size.width) / 2, noResultView_->frame().y() - 25 - size.height, size.width, size.height));
  imageView_->setImage(picture);
  view()->addSubview(imageView_);

  // The button is tied to the bottom edge: it covers height - 176 to height - 128, and the text
  // line below starts 15 points lower, at height - 113.
  callLanzoWorkBtn_ = std::make_shared<ui::Button>(ui::Rect(margin, height - 176, width - 2 * margin, 48));
  callLanzoWorkBtn_->setTitle("立即拨打客服电话");
  callLanzoWorkBtn_->setTitleColor(kThemeGreen);
  callLanzoWorkBtn_->setTitleColor(kThemeGreen, ui::ControlState::Highlighted);
  callLanzoWorkBtn_->titleLabel()->setFont(ui::Font::systemFont(17));
  callLanzoWorkBtn_->setBackgroundColor(ui::Color::clear());
  callLanzoWorkBtn_->setBorderWidth(1);
  callLanzoWorkBtn_->setBorderColor(kThemeGreen);
  callLanzoWorkBtn_->setCornerRadius(5);
  callLanzoWorkBtn_->addTarget(self<ZQVGetAccountNoResultViewController>(),
                               &ZQVGetAccountNoResultViewController::callClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(callLanzoWorkBtn_);

  const ui::Font font = ui::Font::systemFont(bySize(15, 15, 14, 14));
  const double lineY = callLanzoWorkBtn_->frame().maxY() + 15;
  const std::string text = "暂时什么都不想做,";
  // The text is measured with the same font the label uses, because the green text starts 2 points
  // after this label's right edge.
  const ui::Size textSize = ZQVCustomExtraUI::adjustWithFont(font, text, {width, 30});
  noActionTextLabel_ = std::make_shared<ui::Label>(ui::Rect(margin, lineY, textSize.width, textSize.height));
  noActionTextLabel_->setText(text);
  noActionTextLabel_->setFont(font);
  noActionTextLabel_->setTextColor(kLightGrey);
  view()->addSubview(noActionTextLabel_);

  const std::string look = "先随便看看 >>";
  const ui::Size lookSize = ZQVCustomExtraUI::adjustWithFont(font, look, {width, 30});
  noActionLookLabel_ = std::make_shared<ui::Label>(
      ui::Rect(noActionTextLabel_->frame().maxX() + 2, lineY, lookSize.width, lookSize.height));
  noActionLookLabel_->setText(look);
  noActionLookLabel_->setFont(font);
  noActionLookLabel_->setTextColor(kThemeGreen);
  view()->addSubview(noActionLookLabel_);

  const ui::Rect lookFrame = noActionLookLabel_->frame();
  // The clear view widens the touch target by 10 points above and below the text: an 18-high label
  // gets a 38-high area. It is added after the label so that it lies on top and receives the tap.
  lookArea_ = std::make_shared<ui::View>(
      ui::Rect(lookFrame.x(), lookFrame.y() - 10, lookFrame.width(), lookFrame.height() + 20));
  lookArea_->setBackgroundColor(ui::Color::clear());
  // The screen holds lookArea_, which holds the recognizer and its closure. A strong pointer in
  // the closure would close that ring and keep the screen alive.
  std::weak_ptr<ZQVGetAccountNoResultViewController> weak = self<ZQVGetAccountNoResultViewController>();
  lookArea_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->goHome();
  }));
  view()->addSubview(lookArea_);
}

void ZQVGetAccountNoResultViewController::viewWillAppear(bool animated) {
  // The base takes the bar's items off; the page has no way back to the look-up.
  BaseViewController::viewWillAppear(animated);
  // These calls must follow the base call, which would otherwise undo them, and they run on each
  // showing because the base clears the bar each time.
  navigationItem()->setHidesBackButton(true);
  gestureRecognizerWithClose();
  setNavBarWithTitle("无法验证身份");
}

void ZQVGetAccountNoResultViewController::callClick() { callLanzoWork(); }

void ZQVGetAccountNoResultViewController::goHome() { leaveAccountRoad(*this); }
