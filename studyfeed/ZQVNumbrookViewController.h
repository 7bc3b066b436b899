#pragma once
#include <string>

#include "foundation/BaseViewController.h"

// The page of the quick-arithmetic web product ("数溪"), module type "3". The opener may set the
// child the page is for before pushing it.
class ZQVNumbrookViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "数溪";
  static constexpr const char* kModuleType = "3";

  void viewWillAppear(bool animated) override;

  const std::string& moduleType() const { return moduleType_; }
  const std::string& studentUserId() const { return studentUserId_; }
  void setStudentUserId(std::string id) { studentUserId_ = std::move(id); }

 private:
  std::string moduleType_ = kModuleType;
  std::string studentUserId_;
};
