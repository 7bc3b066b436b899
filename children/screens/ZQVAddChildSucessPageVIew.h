#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

class Asker;
namespace ui {
class Button;
class Label;
class ViewController;
}  // namespace ui

// The page that ends every way of adding a child to a class: it lies over the whole window, says
// the child joined, shows the child's name and, for a new or bound account, the account and password
// to sign in with on a computer, and leads on to the class group or back. `pageType` 1: the road runs
// in screens presented over the sign-in, so both buttons close that presentation; otherwise they stay
// in the navigation of `controll`, the screen that showed the page.
//
// The password is shown here on purpose (the parent notes it once); the page never logs or stores
// it and forgets it when it leaves the window.
class ZQVAddChildSucessPageVIew : public ui::View {
 public:
  ZQVAddChildSucessPageVIew();
  static std::shared_ptr<ZQVAddChildSucessPageVIew> init();

  // Builds the card and puts the page on the key window.
  void showView();
  // The end of a join or a creation, run by its answer whether or not `screen` is still there. While
  // the parent who asked is the one signed in, that parent's record is asked for again (it learns
  // what the service did) and, once that has finished either way, the group list is fetched again
  // and the page shows over whatever is on top. Only its buttons use `screen`: with the screen gone,
  // closing only takes the page away and the group button opens the groups on the main navigation.
  static void showAfterRefresh(const Asker& asker, const std::weak_ptr<ui::ViewController>& screen, int pageType,
                               const std::string& childName, const std::string& account, const std::string& password);
  // A white strip of square grey dots as high as `frame` (one every 2 × height + 1 points).
  static std::shared_ptr<ui::View> dottedlineView(const ui::Rect& frame);

  void onClickGoClass();
  void onClickClose();

  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  std::shared_ptr<ui::ViewController> controll() const { return controll_.lock(); }
  void setControll(const std::shared_ptr<ui::ViewController>& screen) { controll_ = screen; }
  const std::string& classCode() const { return classCode_; }
  void setClassCode(const std::string& code) { classCode_ = code; }
  const std::string& childName() const { return childName_; }
  void setChildName(const std::string& name) { childName_ = name; }
  const std::string& childUserName() const { return childUserName_; }
  void setChildUserName(const std::string& name) { childUserName_ = name; }
  const std::string& childPassWord() const { return childPassWord_; }
  void setChildPassWord(const std::string& password) { childPassWord_ = password; }
  const std::shared_ptr<void>& social() const { return social_; }

  // The card's parts, for those who look at the page.
  const std::shared_ptr<ui::View>& card() const { return card_; }
  const std::shared_ptr<ui::Label>& accountLabel() const { return accountLabel_; }
  const std::shared_ptr<ui::Button>& goClassButton() const { return goClassButton_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

  const char* className() const override { return "ZQVAddChildSucessPageVIew"; }

 private:
  // Leaves the window and forgets the account and password.
  void removePage();
  // Dismisses the presented road that holds `controll` and makes the main screen when missing.
  void leavePresentedRoad();

  std::shared_ptr<void> social_;
  int pageType_ = 0;
  std::weak_ptr<ui::ViewController> controll_;
  std::string classCode_, childName_, childUserName_, childPassWord_;
  std::shared_ptr<ui::View> card_;
  std::shared_ptr<ui::Label> accountLabel_;
  std::shared_ptr<ui::Button> goClassButton_, closeButton_;
};
