#pragma once
#include <functional>
#include <memory>
#include <string>

#include "accounts/screens/AccountWarnCard.h"

// Tells a parent who signed in through a student's parent accounts that the account can be typed
// at the sign-in screen next time.
class ZQVPatriarchAccountListLoginWarnView : public AccountWarnCard {
 public:
  // Makes the notice for `account`, lays it out and adds it to the key window; `block` runs when its
  // button is tapped.
  static std::shared_ptr<ZQVPatriarchAccountListLoginWarnView> showPatriarchAccountWarnView(
      const std::string& account, std::function<void()> block);

  void showView();

  std::string t1, account, t2, buttonStr;
  const std::function<void()>& patriarchAccountLoginWarnViewBlock() const { return block_; }
  const char* className() const override { return "ZQVPatriarchAccountListLoginWarnView"; }
};
