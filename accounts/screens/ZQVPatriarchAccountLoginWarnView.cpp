/*
 * Builds the welcome notice for a new parent account: a greeting, a caption with the account
 * beside it, and a line about the password. The static maker fills the texts before showView
 * measures them, and shows the card last.
 */
#include "accounts/screens/ZQVPatriarchAccountLoginWarnView.h"

#include <algorithm>

#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Label.h"

std::shared_ptr<ZQVPatriarchAccountLoginWarnView> ZQVPatriarchAccountLoginWarnView::showPatriarchAccountWarnView(
    const std::string& account, std::function<void()> block) {
  auto view = std::make_shared<ZQVPatriarchAccountLoginWarnView>();
  view->t1 = "亲爱的家长，欢迎你加入我们！";
  view->t2 = "你的帐号：";
  view->t3 = "密码为学生帐号密码哟！！！";
  view->account = account;
  view->buttonStr = "我知道了!";
  view->block_ = std::move(block);
  view->showView();
  view->showOnKeyWindow();
  return view;
}

void ZQVPatriarchAccountLoginWarnView::showView() {
  buildBackdrop("login_patriarch_account6p_1", "login_patriarch_account6_1", "login_patriarch_account5_1",
                "login_patriarch_account4_1");
  auto first = addTextLine(t1);
  auto second = addTextLine(t2);
  auto accountLine = addAccountLine(account);
  auto third = addTextLine(t3);
  second->setFrame(second->frame().offsetBy(0, first->frame().maxY() + 8));
  // The account sits right of "你的帐号：", centred on that line.
  const ui::Rect accountFrame = accountLine->frame();
  // The caption must already be in its final place, as both coordinates come from it. With the
  // caption's centre at y 40 and an account 24 high, the account starts at y 28.
  accountLine->setFrame(ui::Rect(second->frame().maxX(), second->center().y - accountFrame.height() / 2,
                                 accountFrame.width(), accountFrame.height()));
  third->setFrame(third->frame().offsetBy(0, second->frame().maxY() + 8));
  // The caption needs no entry of its own: the account starts at the caption's right edge, so its
  // maxX covers both.
  const double boxWidth = std::max({first->frame().width(), accountLine->frame().maxX(), third->frame().width()});
  placeTextBox({boxWidth, third->frame().maxY()}, bySize(0, 0, -5, -5), bySize(10, 0, 10, 10));
  addButton(buttonStr);
}
