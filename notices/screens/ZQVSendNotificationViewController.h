#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "notices/screens/NoticeComposeForm.h"
#include "notices/screens/ZQVNoticeSendObjectTableViewController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

class AddNoticeRequest;
class ZQVClassInfoModel;
class ZQVNotificationSendModel;
namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

// "新建通知": a class notice to some of the user's classes — the classes (chosen on
// "通知发送对象"), a title of at most 20 and a text of at most 140 UTF-16 units. "发布" keeps a
// sent copy (status "2", then "1" once the service took it) and posts "/02/1/0"; success goes back
// to the root, a failure keeps the form. One publish at a time.
class ZQVSendNotificationViewController : public BaseViewController,
                                          public ui::TextFieldDelegate,
                                          public ui::TextViewDelegate,
                                          public ChooseClassDelegate {
 public:
  using Classes = std::vector<std::shared_ptr<ZQVClassInfoModel>>;
  static constexpr std::size_t kTitleLimit = NoticeComposeForm::kTitleLimit;
  static constexpr std::size_t kTextLimit = NoticeComposeForm::kTextLimit;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void leftItemAction() override;
  void rightItemAction() override;
  // Opens the class choice with the current choice.
  void chooseClassAction();
  void chooseClass(const Classes& classes) override;

  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  std::optional<bool> textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                      const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;

  // What the opener hands in: 0 and nothing, a new notice.
  int editorType = 0;
  std::shared_ptr<ZQVNotificationSendModel> editorModel;
  const Classes& selectedArray() const { return selectedArray_; }
  const std::shared_ptr<ZQVNotificationSendModel>& sendModel() const { return sendModel_; }
  bool isSend() const { return isSend_; }
  const std::shared_ptr<ui::ScrollView>& sv() const { return form_.sv; }
  const std::shared_ptr<ui::View>& topView() const { return form_.topView; }
  const std::shared_ptr<ui::Button>& bookmarkBtn() const { return form_.bookmarkBtn; }
  const std::shared_ptr<ui::Label>& noftClassLabel() const { return form_.noftClassLabel; }
  const std::shared_ptr<ui::View>& titleBgView() const { return form_.titleBgView; }
  const std::shared_ptr<ui::TextField>& noftTitleField() const { return form_.noftTitleField; }
  const std::shared_ptr<ui::View>& textBgView() const { return form_.textBgView; }
  const std::shared_ptr<ui::TextView>& tv() const { return form_.tv; }
  const std::shared_ptr<ui::Label>& noftTextPLabel() const { return form_.noftTextPLabel; }
  const std::shared_ptr<ui::Label>& countLabel() const { return form_.countLabel; }

 private:
  void publish();
  void published(bool accepted, const sys::Error* error);

  Classes selectedArray_;
  std::shared_ptr<ZQVNotificationSendModel> sendModel_;
  std::shared_ptr<AddNoticeRequest> addNoticeRequest_;
  bool isSend_ = false;
  NoticeComposeForm form_;
};
