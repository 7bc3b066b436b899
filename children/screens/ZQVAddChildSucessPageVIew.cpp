/*
 * Lays out a dimmed full-screen page whose card is stacked from top to bottom, each part placed
 * from the lower edge of the one before, so the panel and the card get their final frames only
 * near the end. After a join, showAfterRefresh refreshes the parent's record, fills the page
 * through its setters and calls showView. Both buttons steer the navigation by pageType_ and the
 * weakly held asking screen, then end in removePage; a sign-out ends there too.
 */
#include "children/screens/ZQVAddChildSucessPageVIew.h"

#include "children/screens/ChildScreenParts.h"

#include <algorithm>

#include "accounts/AccountsHooks.h"
#include "accounts/Asker.h"
#include "accounts/ZQVUserInformation.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace childparts;

namespace success_page_detail {

const ui::Color kSuccessCaptionGrey = ui::Color::rgb256(160, 160, 160);

ui::TextRun run(const std::string& text, double size, const ui::Color& color) {
  return {text, ui::Font::systemFont(size), color};
}

// A centred label of runs, as high as its text within `maxHeight`, `gap` below `above`.
std::shared_ptr<ui::Label> addLines(ui::View& card, ui::AttributedString text, double y, double maxHeight) {
  // The 60 points are the two side margins of 30 used for x below: a card 260 wide gives a label
  // 200 wide.
  const double width = card.frame().width() - 60;
  text.alignment = ui::TextAlignment::Center;
  auto label = std::make_shared<ui::Label>();
  label->setNumberOfLines(0);
  label->setAttributedText(text);
  // Measuring against 1000 lets the text wrap freely before the cap applies: a text that needs 75
  // points under a maxHeight of 60 gets a frame of 60.
  const double height = std::min(maxHeight, label->sizeThatFits({width, 1000}).height);
  label->setFrame({30, y, width, height});
  card.addSubview(label);
  return label;
}

// The dotted rule: square dots as high as the strip, one every twice the height plus a point.
class DottedLine : public ui::View {
 public:
  using ui::View::View;
  void draw(ui::Canvas& canvas, const ui::Rect&) override {
    const double side = bounds().height();
    // The loop's step depends on the height: at -0.5 it would be 0 and the loop would never end.
    if (side <= 0) return;
    const ui::Color grey = ui::Color::rgb256(204, 204, 204);
    // The test on x + side keeps a cut square off the right end. A strip 1 high and 10 wide steps
    // by 3 and gets squares at 0, 3, 6 and 9.
    for (double x = 0; x + side <= bounds().width(); x += 2 * side + 1) canvas.fillRect({x, 0, side, side}, grey);
  }
  const char* className() const override { return "ZQVDottedLine"; }
};

}  // namespace success_page_detail

using namespace success_page_detail;

ZQVAddChildSucessPageVIew::ZQVAddChildSucessPageVIew()
    : ui::View(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight())) {
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  // With the hook unset social_ stays null, and the rest of the page does not depend on it.
  if (const auto& make = childrenHooks().makeSocial) social_ = make();
}

std::shared_ptr<ZQVAddChildSucessPageVIew> ZQVAddChildSucessPageVIew::init() {
  // The page has to live in a shared_ptr, because showView hands out shared and weak pointers to
  // it.
  return std::make_shared<ZQVAddChildSucessPageVIew>();
}

std::shared_ptr<ui::View> ZQVAddChildSucessPageVIew::dottedlineView(const ui::Rect& frame) {
  auto line = std::make_shared<DottedLine>(frame);
  // draw fills the squares alone, so the white between them comes from this background.
  line->setBackgroundColor(ui::Color::white());
  return line;
}

// The child's name, account and password are read here once, so they have to be set before the
// call; a later setter does not change the labels.
void ZQVAddChildSucessPageVIew::showView() {
  const double screenWidth = sys::Device::screenWidth();
  const double width = screenWidth - 60;
  // The width must be right from the start because addLines reads it from the card. The height and
  // the y position are set at the end, when the last part is placed.
  card_ = std::make_shared<ui::View>(ui::Rect(30, 0, width, 0));
  card_->setBackgroundColor(ui::Color::clear());

  auto picture = ui::Image::named("spoken_homwork_no_english_teancher2");
  // The picture's size drives everything below it, so a missing image is given 96 by 96 and the
  // layout still holds.
  const ui::Size pictureSize = picture ? picture->size() : ui::Size{96, 96};
  auto pictureView = std::make_shared<ui::ImageView>(
      ui::Rect((width - pictureSize.width) / 2, 0, pictureSize.width, pictureSize.height));
  pictureView->setImage(picture);

  auto panel = std::make_shared<ui::View>();
  panel->setBackgroundColor(ui::Color::white());
  panel->setCornerRadius(10);
  panel->setClipsToBounds(true);
  // The panel goes in first, without a frame yet, so that the picture, labels and buttons added
  // later lie above its white.
  card_->addSubview(panel);
  card_->addSubview(pictureView);

  auto joined = addLines(*card_, ui::AttributedString("加入班级成功", ui::Font::systemFont(bySize(16, 16, 15, 15)), kThemeGreen),
                         pictureView->frame().maxY() + bySize(10, 10, 9, 6), 21);
  auto computer = addLines(*card_,
                           ui::AttributedString("使用孩子账号在电脑上登录", ui::Font::systemFont(bySize(12, 12, 11, 11)), kSuccessCaptionGrey),
                           joined->frame().maxY() + bySize(26, 26, 20, 18), 21);
  ui::AttributedString site;
  site.append(run(sys::Config::string("website"), bySize(12, 12, 11, 11), kThemeGreen));
  site.append(run("获得更多学习功能", bySize(12, 12, 11, 11), kSuccessCaptionGrey));
  auto siteLabel = addLines(*card_, site, computer->frame().maxY() + bySize(12, 12, 8, 6), 60);

  auto dots = dottedlineView({15, siteLabel->frame().maxY() + bySize(18, 18, 15, 12), width - 30, 1});
  card_->addSubview(dots);

  ui::AttributedString childLine;
  childLine.append(run("你的孩子  ", bySize(12, 12, 11, 11), kSuccessCaptionGrey));
  childLine.append(run(childName_, bySize(15, 15, 14, 14), kThemeGreen));
  auto childLabel = addLines(*card_, childLine, dots->frame().maxY() + bySize(16, 16, 13, 10), 60);

  const double accountY = childLabel->frame().maxY() + bySize(10, 10, 7, 5);
  // Both parts are needed: an account without a password, or the reverse, shows no account line at
  // all.
  if (!childUserName_.empty() && !childPassWord_.empty()) {
    ui::AttributedString account;
    account.append(run("账号：", bySize(12, 12, 11, 11), kSuccessCaptionGrey));
    account.append(run(childUserName_, bySize(14, 13, 12, 12), ui::Color::black()));
    account.append(run("    密码：", bySize(12, 12, 11, 11), kSuccessCaptionGrey));
    account.append(run(childPassWord_, bySize(14, 13, 12, 12), ui::Color::black()));
    accountLabel_ = addLines(*card_, account, accountY, 60);
  } else {
    // Cleared so that accountLabel() cannot answer a label from an earlier card.
    accountLabel_ = nullptr;
  }
  const double accountBottom = accountLabel_ ? accountLabel_->frame().maxY() : accountY + 21;

  const double bandTop = accountBottom + bySize(37, 37, 30, 25);
  // The button is placed in the card's coordinates and added to the card, not to the band, so its
  // frame needs no shift and can serve to find the band's lower edge.
  goClassButton_ = std::make_shared<ui::Button>(
      ui::Rect(15, bandTop + bySize(15, 15, 13, 10), width - 30, bySize(50, 50, 45, 45)));
  goClassButton_->setTitle("进入班级群");
  goClassButton_->setTitleColor(ui::Color::white());
  goClassButton_->setBackgroundColor(kThemeGreen);
  goClassButton_->setCornerRadius(3);
  goClassButton_->setClipsToBounds(true);
  goClassButton_->addTarget(self<ZQVAddChildSucessPageVIew>(), &ZQVAddChildSucessPageVIew::onClickGoClass,
                            ui::ControlEvent::TouchUpInside);
  const double bandBottom = goClassButton_->frame().maxY() + bySize(15, 15, 13, 10);
  // Built in the card's coordinates first and moved into the panel's below: with the panel at y
  // 32, a band at 350 ends up at 318 inside it.
  auto band = std::make_shared<ui::View>(ui::Rect(0, bandTop, width, bandBottom - bandTop));
  band->setBackgroundColor(ui::Color::rgb256(239, 245, 230));
  panel->addSubview(band);
  // The panel starts a third of the way down the picture, so the picture's top sticks out above
  // it. With a picture 96 high and bandBottom at 500, the panel starts at 32 and is 468 high.
  panel->setFrame({0, pictureSize.height / 3, width, bandBottom - pictureSize.height / 3});
  // The band sits inside the clipped, rounded panel: its bottom corners take the panel's rounding.
  band->setFrame(band->frame().offsetBy(0, -panel->frame().y()));
  card_->addSubview(goClassButton_);

  auto closePicture = ui::Image::named("setting_class_f_s_close");
  const ui::Size closeSize = closePicture ? closePicture->size() : ui::Size{36, 36};
  // The close button hangs below the panel, outside its white, so its place depends on the panel's
  // final frame.
  closeButton_ = std::make_shared<ui::Button>(
      ui::Rect((width - closeSize.width) / 2, panel->frame().maxY() + bySize(23, 23, 20, 18), closeSize.width, closeSize.height));
  closeButton_->setImage(closePicture);
  closeButton_->addTarget(self<ZQVAddChildSucessPageVIew>(), &ZQVAddChildSucessPageVIew::onClickClose,
                          ui::ControlEvent::TouchUpInside);
  card_->addSubview(closeButton_);

  const double cardHeight = closeButton_->frame().maxY() + 5;
  // Centres the whole stack, close button included: on a screen 568 high a card of 460 starts at
  // 54.
  card_->setFrame({30, (sys::Device::screenHeight() - cardHeight) / 2, width, cardHeight});
  addSubview(card_);

  // A sign-out answers no closure of the road: the page leaves with it.
  std::weak_ptr<ZQVAddChildSucessPageVIew> weak = self<ZQVAddChildSucessPageVIew>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVAddChildSucessPageVIew>(), "HOMESCHOOL_LOGINLOGOUT",
                                                       [weak](const sys::Notification&) {
                                                         if (auto page = weak.lock()) page->removePage();
                                                       });
  // From here the window keeps the page alive, as showAfterRefresh holds it only in a local
  // pointer. Without a key window nothing is shown.
  if (auto window = ui::Window::keyWindow()) window->addSubview(self<ZQVAddChildSucessPageVIew>());
}

void ZQVAddChildSucessPageVIew::showAfterRefresh(const Asker& asker, const std::weak_ptr<ui::ViewController>& screen,
                                                 int pageType, const std::string& childName,
                                                 const std::string& account, const std::string& password) {
  // Checked before asking, so that no request goes out for a parent who has already left.
  if (!asker.stillSignedIn()) return;
  // The closure runs later, so it takes copies of the texts and keeps the screen weak; the
  // caller's references may be gone by then.
  ZQVUserInformation::requestInformation([asker, screen, pageType, childName, account, password] {
    // Checked again because the user can change while the request is under way, and the child's
    // password must not appear in another user's session.
    if (!asker.stillSignedIn()) return;
    // Started before the page is built, but the page does not wait for its answer.
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
    // The page may be the only place the child's account and password show: it comes over whatever
    // is on top, also when the parent has gone back from the screen that asked.
    auto page = init();
    page->setPageType(pageType);
    page->setChildName(childName);
    page->setChildUserName(account);
    page->setChildPassWord(password);
    // With the screen gone controll() stays null, which both buttons handle as a case of its own.
    if (auto alive = screen.lock()) page->setControll(alive);
    page->showView();
  });
}

void ZQVAddChildSucessPageVIew::leavePresentedRoad() {
  // A registration that came here has not run the sign-in follow-ups: the app hears of its user now.
  ZQVUserInformation::loginSucceedIfOwed();
  if (auto screen = controll()) {
    // A screen inside a navigation controller leaves together with it, so the holder is dismissed;
    // a screen without one dismisses itself.
    auto holder = screen->navigationController();
    if (holder) holder->dismissViewController(true);
    else screen->dismissViewController(true);
  }
  const auto& hooks = accountsHooks();
  // The main screen is created only when there is none; an unset root hook counts as none.
  if (hooks.rootNaviController && hooks.rootNaviController()) return;
  if (hooks.creationRootNaviController) hooks.creationRootNaviController();
}

void ZQVAddChildSucessPageVIew::onClickGoClass() {
  const auto& make = childrenHooks().groupListScreen;
  // A missing group list does not stop the tap: the navigation steps are skipped or push nothing,
  // and the page still closes.
  auto groups = make ? make() : nullptr;
  if (pageType_ == 1) {
    const auto& hooks = accountsHooks();
    if (hooks.selectHomeSchoolViewCtrl) hooks.selectHomeSchoolViewCtrl();
    leavePresentedRoad();
    // The root is asked for only after leavePresentedRoad, which may have just created it; asked
    // earlier, a new main screen would be missed and the group list would not open.
    auto root = hooks.rootNaviController ? std::dynamic_pointer_cast<ui::NavigationController>(hooks.rootNaviController())
                                         : nullptr;
    if (root && groups) root->pushViewController(groups, true);
  } else if (auto screen = controll()) {
    // The road ran inside the main navigation here, so the group list goes on top of the asking
    // screen and nothing is dismissed.
    if (auto navigation = screen->navigationController(); navigation && groups) navigation->pushViewController(groups, true);
  } else if (const auto& root = accountsHooks().rootNaviController) {
    // The screen that asked has gone: the group list opens on the main screen's navigation.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    if (navigation && groups) navigation->pushViewController(groups, true);
  }
  removePage();
}

void ZQVAddChildSucessPageVIew::onClickClose() {
  if (pageType_ == 1) {
    leavePresentedRoad();
  } else if (auto screen = controll()) {
    if (auto navigation = screen->navigationController()) {
      std::shared_ptr<ui::ViewController> target;
      // The walk starts at the bottom of the stack and stops at the first match. With root,
      // ZQVMyChildViewController, add and join on the stack, it goes back to the second; without a
      // match it goes back to the root.
      for (const auto& controller : navigation->viewControllers()) {
        if (std::dynamic_pointer_cast<ZQVMyChildViewController>(controller) ||
            std::dynamic_pointer_cast<ZQVCommunicationViewController>(controller)) {
          target = controller;
          break;
        }
      }
      if (target) navigation->popToViewController(target, true);
      else navigation->popToRootViewControllerAnimated(true);
    }
  }
  removePage();
}

void ZQVAddChildSucessPageVIew::removePage() {
  // Drops the page's registrations, among them the sign-out one made in showView.
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  childUserName_.clear();
  childPassWord_.clear();
  // Comes last because the window may hold the last reference to the page; members touched after
  // this could already be gone.
  removeFromSuperview();
}
