#pragma once
#include <string>

#include "foundation/BaseViewController.h"

// The relation choice that binds a student to the parent account just made for them ("选择关系").
// For now it holds the student's account and password and shows its title; binding comes with the
// children screens.
class ZQVRegisterKinshipListViewController : public BaseViewController {
 public:
  const std::string& stuaccount() const { return stuaccount_; }
  void setStuaccount(const std::string& account) { stuaccount_ = account; }
  const std::string& stupassword() const { return stupassword_; }
  void setStupassword(const std::string& password) { stupassword_ = password; }

  void viewWillAppear(bool animated) override;

 private:
  std::string stuaccount_;
  std::string stupassword_;
};
