#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class Button;
}
class ZQVClassInfoModel;
class ZQVClassInfoRequest;
class ZQVAddChildToClassRequest;
class ZQVUserInfoModel;

// The code row's delegate gets its field's seven events.
using ZQVTitleAndButtonViewDelegate = ui::TextFieldDelegate;

// A 50-point white outlined row with a text field and a button over its right end; the button turns
// green and enabled once the field holds text while it is edited.
class ZQVTitleAndButtonView : public ui::View, public ui::TextFieldDelegate {
 public:
  using ui::View::View;
  // Of the frame only the y counts: the row is screen width − 2m wide at x = m, 50 high.
  static std::shared_ptr<ZQVTitleAndButtonView> initWithFrame(const ui::Rect& frame);

  void tap();
  void buttonEnable();

  std::shared_ptr<ZQVTitleAndButtonViewDelegate> deleate() const { return deleate_.lock(); }
  void setDeleate(const std::shared_ptr<ZQVTitleAndButtonViewDelegate>& d) { deleate_ = d; }
  const std::shared_ptr<ui::TextField>& contentField() const { return contentField_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  std::function<void()> titleAndContentTap;

  std::optional<bool> textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldEndEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                             const std::string& replacement) override;
  std::optional<bool> textFieldShouldClear(ui::TextField& field) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  const char* className() const override { return "ZQVTitleAndButtonView"; }

 private:
  void createViewSubView();
  void showButtonState(bool filled);
  std::weak_ptr<ZQVTitleAndButtonViewDelegate> deleate_;
  std::shared_ptr<ui::TextField> contentField_;
  std::shared_ptr<ui::Button> button_;
};

// "加入班级": a child joins a class by the class's code. The class is looked up ("/001/04/3"), then
// the given child, the only child without a class, a child chosen on a list, or a new child goes
// into it; a known child is added with "/001/04/4/0" and the success page ends the road.
class ZQVAddClassViewController : public BaseViewController, public ZQVTitleAndButtonViewDelegate {
 public:
  // 1 when the road began outside the main screen (registration and sign-in).
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  // The child to put into the class; none lets the screen choose. The record may be read again while
  // the screen shows: the child is the record's child of the given child's id as the record is now
  // (the given child only while the record has none of its id).
  std::shared_ptr<ZQVUserInfoModel> childModel() const;
  void setChildModel(std::shared_ptr<ZQVUserInfoModel> child) { childModel_ = std::move(child); }
  const std::shared_ptr<ZQVClassInfoModel>& classModel() const { return classModel_; }
  void setClassModel(std::shared_ptr<ZQVClassInfoModel> model) { classModel_ = std::move(model); }
  const std::shared_ptr<ZQVTitleAndButtonView>& classIdView() const { return classIdView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showSubViewStyle();
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  void queClassInfo();
  void gotoPage();
  void addChildToClass(const std::shared_ptr<ZQVUserInfoModel>& child);
  void addChildListPage(const std::vector<std::shared_ptr<ZQVUserInfoModel>>& children);
  void addChildPage();

 private:
  void classInfoSucceed(const sys::Json& reply);
  int pageType_ = 0;
  std::shared_ptr<ZQVUserInfoModel> childModel_;
  std::shared_ptr<ZQVClassInfoModel> classModel_;
  std::shared_ptr<ZQVTitleAndButtonView> classIdView_;
  // The request in flight; a second tap waits for it.
  std::shared_ptr<void> inFlight_;
  // Whether the record, having held the given child, no longer does.
  std::function<bool()> childGone_;
};
