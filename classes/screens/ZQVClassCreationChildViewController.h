#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "children/ZQVRelationPickerView.h"
#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "sys/JsonFwd.h"

namespace ui {
class Button;
}
class ZQVClassInfoModel;

// "创建孩子帐号": a new child account made inside the class the join screen found ("/001/04/4"). The
// name must be 2 to 10 Chinese characters; the relation starts as "爸爸". The reply gives the new
// account and password (success page) or the phone numbers known for the child (phone check).
class ZQVClassCreationChildViewController : public BaseTableViewController,
                                            public ZQVRelationPickerViewDelegate,
                                            public ZQVTitleAndContentViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showSubViewStyle();
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  void kinshipClick();
  void relativeClick();
  bool isRelationPickerView();
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override;
  void kinshipModel(const ZQVRelationInfoModel& relation);
  void submitClick();

  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::shared_ptr<ZQVClassInfoModel>& classModel() const { return classModel_; }
  void setClassModel(std::shared_ptr<ZQVClassInfoModel> model) { classModel_ = std::move(model); }
  const std::shared_ptr<ZQVTitleAndContentView>& nameView() const { return nameView_; }
  const std::shared_ptr<ZQVTitleAndContentView>& kinshipView() const { return kinshipView_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
  const std::optional<ZQVRelationInfoModel>& selectedModel() const { return selectedModel_; }
  const std::shared_ptr<ZQVRelationPickerView>& relationPickerView() const { return relationPickerView_; }

 private:
  // The service knew the child created: the phone check with `mobiles`, the phone numbers it knows.
  void checkPhone(const sys::Json& data, std::vector<std::pair<std::string, std::string>> mobiles,
                  const std::string& name);
  int pageType_ = 0;
  std::shared_ptr<ZQVClassInfoModel> classModel_;
  std::shared_ptr<ZQVTitleAndContentView> nameView_, kinshipView_;
  std::shared_ptr<ui::Button> submitButton_;
  std::optional<ZQVRelationInfoModel> selectedModel_;
  std::shared_ptr<ZQVRelationPickerView> relationPickerView_;
  std::shared_ptr<void> inFlight_;
};
