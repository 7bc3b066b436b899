/*
 * Builds a one-button notice of three lines that shows a parent the account name to type next
 * time. The static maker fills the text fields first, because showView reads them to create and
 * measure the labels, and only then puts the finished card on the key window.
 */
#include "accounts/screens/ZQVPatriarchAccountListLoginWarnView.h"

#include <algorithm>

#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Label.h"

std::shared_ptr<ZQVPatriarchAccountListLoginWarnView> ZQVPatriarchAccountListLoginWarnView::showPatriarchAccountWarnView(
    const std::string& account, std::function<void()> block) {
  auto view = std::make_shared<ZQVPatriarchAccountListLoginWarnView>();
  view->t1 = "亲爱的家长，你下次可以使用";
  view->t2 = "直接登录";
  view->account = account;
  view->buttonStr = "我知道了!";
  view->block_ = std::move(block);
  view->showView();
  view->showOnKeyWindow();
  return view;
}

void ZQVPatriarchAccountListLoginWarnView::showView() {
  const double height = sys::Device::screenHeight();
  const bool small = height == 568 || height == 480;
  buildBackdrop("login_patriarch_account6p_2", "login_patriarch_account6_2", "login_patriarch_account5_2",
                "login_patriarch_account4_2");
  auto first = addTextLine(t1);
  auto second = addAccountLine(account);
  auto third = addTextLine(t2);
  // Each offset adds to the y a line was created with. The third line reads the second's frame
  // after its move, so the two steps cannot be swapped.
  second->setFrame(second->frame().offsetBy(0, first->frame().maxY() + 8));
  third->setFrame(third->frame().offsetBy(0, second->frame().maxY() + 8));
  const double boxWidth = std::max({first->frame().width(), second->frame().width(), third->frame().width()});
  // The lines share one centre, so a long account does not reach out of the box.
  for (const auto& line : {first, second, third}) line->setCenter({boxWidth / 2, line->center().y});
  // At screen height 568 or 480 the last two arguments are -5 and 20, at 736 they are 0 and 20, at
  // any other height both are 0.
  placeTextBox({boxWidth, third->frame().maxY()}, small ? -5 : 0, small || height == 736 ? 20 : 0);
  addButton(buttonStr);
}
