#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "notices/screens/NoticeComposeForm.h"
#include "notices/screens/ZQVGroupNoticeObjectTableViewController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

struct ZQVGroupNoticeModel;

// "新建公告": a group bulletin to some of the groups the user owns or manages — the groups (chosen on
// "公告发送对象"), a title of at most 20 and a text of at most 140 UTF-16 units. "发布" sends one
// command per group on a worker queue and keeps one copy listing the groups it reached; a send that
// reached none keeps nothing and leaves the form as it was. A send goes back to the bulletin list when
// it is below, else to the root.
class ZQVSendGroupNoticeViewController : public BaseViewController,
                                         public ui::TextFieldDelegate,
                                         public ui::TextViewDelegate,
                                         public ChooseGroupNoticeObjectDelegate {
 public:
  using Groups = ZQVGroupNoticeObjectTableViewController::Groups;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  // "取消": back, nothing kept.
  void leftItemAction() override;
  // "发布".
  void rightItemAction() override;
  // Opens the group choice with the current choice.
  void chooseGroupAction();
  void chooseGroupObjects(const Groups& groups) override;

  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  std::optional<bool> textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                      const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  // What the opener hands in: 0 and nothing, a new bulletin.
  int editorType = 0;
  std::shared_ptr<ZQVGroupNoticeModel> editorModel;
  // Whether the user owns or manages a group the chat manager knows.
  static bool hasNoticeObjects();

  const Groups& selectedArray() const { return selectedArray_; }
  bool isSending() const { return sending_; }
  long totalNumber() const { return form_.totalNumber; }
  const std::shared_ptr<ui::ScrollView>& sv() const { return form_.sv; }
  const std::shared_ptr<ui::View>& topView() const { return form_.topView; }
  const std::shared_ptr<ui::View>& titleBgView() const { return form_.titleBgView; }
  const std::shared_ptr<ui::View>& textBgView() const { return form_.textBgView; }
  const std::shared_ptr<ui::Button>& bookmarkBtn() const { return form_.bookmarkBtn; }
  const std::shared_ptr<ui::Label>& noftClassLabel() const { return form_.noftClassLabel; }
  const std::shared_ptr<ui::TextField>& noftTitleField() const { return form_.noftTitleField; }
  const std::shared_ptr<ui::TextView>& tv() const { return form_.tv; }
  const std::shared_ptr<ui::Label>& noftTextPLabel() const { return form_.noftTextPLabel; }
  const std::shared_ptr<ui::Label>& countLabel() const { return form_.countLabel; }

 private:
  void publish();
  // Back on the main loop: true when the copy was kept.
  void sent(bool kept);

  Groups selectedArray_;
  NoticeComposeForm form_;
  bool sending_ = false;
};
