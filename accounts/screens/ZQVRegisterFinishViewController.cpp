/*
 * Builds the closing page of a registration or class road and sends the parent onward from it.
 * type_ picks the texts, the layout and what the main button does, while pageType_ tells popPage
 * whether to go back in the navigation stack or to enter the app. Both must be set before the view
 * loads, since viewDidLoad reads type_ once. The next screens are reached through accountsHooks
 * and one opener shared by all pages of this class, so this code doesn't depend on them directly.
 */
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <algorithm>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/Analytics.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

const ui::Color kGreen = ui::Color::rgb256(108, 181, 6);
const ui::Color kFaintGrey = ui::Color::rgb256(166, 166, 166);

ZQVRegisterFinishViewController::ChildRoadOpener& childRoadOpener() {
  // Created on the first call, so an opener can be registered even from another file's static
  // initialisation.
  static ZQVRegisterFinishViewController::ChildRoadOpener opener;
  return opener;
}


// The page's text: its parts alternate grey and green.
ui::AttributedString pageText(int type, double size) {
  // The position of a part sets its colour: even indexes are grey, odd ones green. For type 0 only
  // the second part, index 1, is green. A type without parts, such as 3, gives an empty text.
  std::vector<std::string> parts;
  if (type == 0) parts = {"你的孩子已经加入班级,可以去", "班级群", "和老师、其他学生家长沟通交流"};
  if (type == 1 || type == 2) parts = {"绑定你的孩子，快快加入班级，可以接受孩子的", "班级通知", "和", "作业信息", "哟！"};
  ui::AttributedString text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text.append({parts[i], ui::Font::systemFont(size), i % 2 ? kGreen : kFaintGrey});
  }
  text.alignment = ui::TextAlignment::Center;
  return text;
}

}  // namespace

// Replaces the opener for every page, including one already on screen, because buttonClick looks
// it up at the moment of the press.
void ZQVRegisterFinishViewController::setChildRoadOpener(ChildRoadOpener opener) {
  childRoadOpener() = std::move(opener);
}

std::string ZQVRegisterFinishViewController::titleForType(int type) {
  switch (type) {
    case 0:
    case 1: return "注册成功";
    case 2: return "加入班级";
    case 3: return "关联孩子班级成功";
    default: return "";
  }
}

void ZQVRegisterFinishViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
  setStatusWithUIStatusBarStyleLightContent();
  // Asked for on loading, ahead of buttonClick, which chooses its road from the user held when the
  // button is pressed.
  ZQVUserInformation::requestInformation();

  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  const double margin = bySize(15, 15, 10, 10);
  // Types 1 and 2 offer a class to join, so they alone get the narrower text, the raised button
  // and the footer.
  const bool joinTypes = type_ == 1 || type_ == 2;

  auto picture = ui::Image::named("login_register_succeed");
  const ui::Size pictureSize = picture ? picture->size() : ui::Size{90, 90};
  picture_ = std::make_shared<ui::ImageView>(
      ui::Rect((width - pictureSize.width) / 2, bySize(90, 90, 20, 20), pictureSize.width, pictureSize.height));
  picture_->setImage(picture);
  view()->addSubview(picture_);

  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setText(titleForType(type_));
  titleLabel_->setTextColor(kDarkGreen);
  titleLabel_->setFont(ui::Font::systemFont(bySize(24, 24, 23, 23)));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  // The cap of 25 holds the title to its one-line slot, however tall the measured text is.
  const double titleHeight = std::min(25.0, titleLabel_->sizeThatFits({width - 2 * margin, 1000}).height);
  titleLabel_->setFrame(ui::Rect(margin, picture_->frame().maxY() + bySize(25, 25, 20, 20), width - 2 * margin, titleHeight));
  view()->addSubview(titleLabel_);

  const double textInset = joinTypes ? bySize(50, 50, 30, 30) : margin;
  textLabel_ = std::make_shared<ui::Label>();
  textLabel_->setNumberOfLines(0);
  textLabel_->setAttributedText(pageText(type_, bySize(15, 15, 14, 14)));
  // Measured at the narrow width for every type. On a 375 wide screen with insets of 50 and 15
  // that is 275, while types 0 and 3 are laid out at 345, so their text needs no more lines than
  // were measured.
  const double textHeight =
      std::min(60.0, textLabel_->sizeThatFits({width - 2 * bySize(50, 50, 30, 30), 1000}).height);
  textLabel_->setFrame(
      ui::Rect(textInset, titleLabel_->frame().maxY() + bySize(15, 15, 10, 10), width - 2 * textInset, textHeight));
  view()->addSubview(textLabel_);

  // Placed from the bottom edge. On a 667 high screen the footer starts at 563; the button ends at
  // 509 + 50 = 559 above it, or at 529 + 50 = 579 when the footer is hidden and its room is free.
  mainButton_ = std::make_shared<ui::Button>(
      ui::Rect(margin, height - (joinTypes ? 158 : 138), width - 2 * margin, 50));
  mainButton_->setTitle(type_ == 0 ? "去班级群聊聊" : type_ == 3 ? "关联孩子成功" : "立即加入班级");
  mainButton_->setTitleColor(ui::Color::white());
  mainButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  mainButton_->setBackgroundColor(kDarkGreen);
  mainButton_->setCornerRadius(3);
  mainButton_->addTarget(self<ZQVRegisterFinishViewController>(), &ZQVRegisterFinishViewController::mainButtonTapped,
                         ui::ControlEvent::TouchUpInside);
  view()->addSubview(mainButton_);

  const ui::Rect footerFrame(margin, height - 104, width - 2 * margin, 30);
  footerLabel_ = std::make_shared<ui::Label>(footerFrame);
  ui::AttributedString footer;
  footer.append({"暂时不加入班级，", ui::Font::systemFont(bySize(15, 15, 14, 14)), kFaintGrey});
  footer.append({"先随便看看 >>", ui::Font::systemFont(bySize(15, 15, 14, 14)), kGreen});
  footerLabel_->setAttributedText(footer);
  footerLabel_->setTextAlignment(ui::TextAlignment::Left);
  // An untitled button with the label's frame, added after the label so that it lies on top and
  // takes the taps for the two-coloured text.
  footerButton_ = std::make_shared<ui::Button>(footerFrame);
  footerButton_->addTarget(self<ZQVRegisterFinishViewController>(), &ZQVRegisterFinishViewController::otherClick,
                           ui::ControlEvent::TouchUpInside);
  footerLabel_->setHidden(!joinTypes);
  footerButton_->setHidden(!joinTypes);
  view()->addSubview(footerLabel_);
  view()->addSubview(footerButton_);
}

void ZQVRegisterFinishViewController::viewWillAppear(bool animated) {
  // The page is the end of a road: nothing leads back from it.
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(titleForType(type_));
  // Both calls are needed: the first removes a button set on the item, the second the back button
  // that the navigation bar supplies by itself.
  navigationItem()->setLeftBarButtonItem(nullptr);
  navigationItem()->setHidesBackButton(true);
}

void ZQVRegisterFinishViewController::mainButtonTapped() {
  if (type_ == 1 || type_ == 2) buttonClick();
  else popPage();
}

void ZQVRegisterFinishViewController::buttonClick() {
  kits::Analytics::shared()->event("JClass");
  ChildRoad road;
  road.pageType = pageType_;
  auto user = ZQVUserInformation::loginUser();
  // Without a user or children the road keeps its default and adds a child. With children A and C
  // lacking a class and B having one, C is chosen; when each has a class, the kind is still
  // AddClass and childModel stays null.
  if (user && !user->genearChilds.empty()) {
    road.kind = ChildRoad::Kind::AddClass;
    for (const auto& child : user->genearChilds) {
      if (child && child->classes.empty()) road.childModel = child;  // the last one without a class
    }
  } else {
    road.kind = ChildRoad::Kind::AddChild;
  }
  if (childRoadOpener()) childRoadOpener()(*this, road);
}

void ZQVRegisterFinishViewController::popPage() {
  // Any page type but 1 means that the navigation stack below still holds the screens to return
  // to.
  if (pageType_ != 1) {
    ZQVUserInformation::requestInformation();
    auto navigation = navigationController();
    if (!navigation) return;
    // Back to the children list when the road passed it, else to the root.
    const auto& isChildrenList = accountsHooks().isChildrenList;
    if (isChildrenList) {
      for (const auto& screen : navigation->viewControllers()) {
        if (screen && isChildrenList(*screen)) {
          navigation->popToViewController(screen, true);
          // Leaves the method, so the pop to the root below doesn't undo the one just made.
          return;
        }
      }
    }
    navigation->popToRootViewControllerAnimated(true);
    return;
  }
  ZQVUserInformation::loginSucceed();
  ZQVUserInformation::requestInformation();
  const auto& hooks = accountsHooks();
  // The choice is made before leaving, so the app is already set to the part that the button for
  // type 0 promises.
  if (type_ == 0 && hooks.selectHomeSchoolViewCtrl) hooks.selectHomeSchoolViewCtrl();
  leaveIntoApp();
}

void ZQVRegisterFinishViewController::leaveIntoApp() {
  dismissViewController(true);
  const auto& hooks = accountsHooks();
  // An existing root controller means the main screen is there under the dismissed page. Otherwise
  // it is created first and notified afterwards, because a notification reaches just the observers
  // already registered.
  if (hooks.rootNaviController && hooks.rootNaviController()) return;
  if (hooks.creationRootNaviController) hooks.creationRootNaviController();
  sys::NotificationCenter::defaultCenter().post("SELECTPARENTCOMMUNICATIONVIEWCTRL_BARCTRL");
}

// Leaves without joining a class. It differs from leaveIntoApp when there is no root controller:
// the noAction hook is called instead of creating one and posting the notification.
void ZQVRegisterFinishViewController::otherClick() {
  kits::Analytics::shared()->event("JLook");
  ZQVUserInformation::loginSucceed();
  dismissViewController(true);
  const auto& hooks = accountsHooks();
  if (hooks.rootNaviController && hooks.rootNaviController()) return;
  if (hooks.noAction) hooks.noAction();
}
