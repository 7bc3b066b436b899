#pragma once
#include <memory>
#include <optional>

#include "children/ZQVRelationPickerView.h"
#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTitleAndContentView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVBangdingChildRequest;

// "绑定孩子": a parent links a child's existing account by its account, password and the parent's
// relation ("/03/6"). A child already in a class ends on the success page; otherwise the road goes on
// to joining a class. "没有帐号" goes straight to joining a class, where a child can be created.
class ZQVAddChildViewController : public BaseTableViewController,
                                  public ZQVRelationPickerViewDelegate,
                                  public ZQVTitleAndContentViewDelegate {
 public:
  // 1 when the road began outside the main screen (registration and sign-in).
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;

  void submitButtonEnable();
  void kinshipClick();
  void relativeClick();
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override;
  void kinshipModel(const ZQVRelationInfoModel& relation);
  void submitClick();
  void addNewChildClick();

  const std::shared_ptr<ui::Label>& remindLabel() const { return remindLabel_; }
  const std::shared_ptr<ZQVTitleAndContentView>& accountView() const { return accountView_; }
  const std::shared_ptr<ZQVTitleAndContentView>& passwordView() const { return passwordView_; }
  const std::shared_ptr<ZQVTitleAndContentView>& kinshipView() const { return kinshipView_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
  const std::shared_ptr<ui::Button>& addNewChildButton() const { return addNewChildButton_; }
  const std::optional<ZQVRelationInfoModel>& selectedModel() const { return selectedModel_; }
  const std::shared_ptr<ZQVRelationPickerView>& relationPickerView() const { return relationPickerView_; }

 private:
  void bindSucceed(const sys::Json& reply);
  int pageType_ = 0;
  std::shared_ptr<ui::Label> remindLabel_;
  std::shared_ptr<ZQVTitleAndContentView> accountView_, passwordView_, kinshipView_;
  std::shared_ptr<ui::Button> submitButton_, addNewChildButton_;
  std::optional<ZQVRelationInfoModel> selectedModel_;
  std::shared_ptr<ZQVBangdingChildRequest> childQue_;
  std::shared_ptr<ZQVRelationPickerView> relationPickerView_;
  bool binding_ = false;
};
