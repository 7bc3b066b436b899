#pragma once
#include <functional>
#include <memory>

#include "foundation/BaseViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class ZQVLoginUserInfoModel;

// Where the success page leads on to a screen of the children and classes roads.
struct ChildRoad {
  enum class Kind { AddClass, AddChild };
  Kind kind = Kind::AddChild;
  int pageType = 0;
  std::shared_ptr<ZQVLoginUserInfoModel> childModel;  // the child to put in a class; may be none
};

// The page that ends registration and sign-in when the parent still has a child or a class to add,
// and that confirms a child's binding or class. `type`: 0 registered with a child in a class, 1
// registered, 2 signed in without a child in a class, 3 a child joined a class. `pageType` 1: the
// road began outside the main screen.
class ZQVRegisterFinishViewController : public BaseViewController {
 public:
  using ChildRoadOpener = std::function<void(ZQVRegisterFinishViewController& from, const ChildRoad& road)>;
  static void setChildRoadOpener(ChildRoadOpener opener);

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void buttonClick();
  void otherClick();
  void popPage();

  // The bar and page title of each type.
  static std::string titleForType(int type);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::Button>& mainButton() const { return mainButton_; }
  const std::shared_ptr<ui::Button>& footerButton() const { return footerButton_; }
  const std::shared_ptr<ui::Label>& footerLabel() const { return footerLabel_; }

 private:
  void mainButtonTapped();
  void leaveIntoApp();

  int type_ = 0;
  int pageType_ = 0;
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::Label> titleLabel_, textLabel_, footerLabel_;
  std::shared_ptr<ui::Button> mainButton_, footerButton_;
};
