#pragma once
#include <functional>
#include <memory>
#include <string>

#include "accounts/screens/AccountWarnCard.h"

// Welcomes a parent whose account was just made from a student's account: it shows the new account
// and says that its password is the student's.
class ZQVPatriarchAccountLoginWarnView : public AccountWarnCard {
 public:
  // Makes the notice for `account`, lays it out and adds it to the key window; `block` runs when its
  // button is tapped.
  static std::shared_ptr<ZQVPatriarchAccountLoginWarnView> showPatriarchAccountWarnView(const std::string& account,
                                                                                       std::function<void()> block);

  void showView();

  std::string t1, t2, t3, account, buttonStr;
  const std::function<void()>& patriarchAccountLoginWarnViewBlock() const { return block_; }
  const char* className() const override { return "ZQVPatriarchAccountLoginWarnView"; }
};
