#pragma once
#include <memory>
#include <string>

#include "sys/Device.h"
#include "sys/JsonFwd.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQVClassCellDelegate {
 public:
  virtual ~ZQVClassCellDelegate() = default;
  // {"userId", "mobile"} of the member to invite.
  virtual void inviteBtnClick(const sys::Json& member) {}
};

// One member of a class address book: avatar, name and, for a teacher, the subjects; at the right
// "本人" (the signed-in user), "我的孩子" (one of the user's children), the button "邀请" (a member
// who can be invited and has a mobile number) or "无联系方式" (one who has none), else nothing.
// A member is a dictionary: "headPic", "name", "userType", "subjects" (objects with
// "subjectName"), "userId", "isImUser", "isInvite", "mobile", "isChargeUser".
class ZQVClassCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZQVClassCell";
  static std::shared_ptr<ZQVClassCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  using ui::TableViewCell::TableViewCell;

  // A section is {index letter: [members]}; the member at the row is shown.
  void showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath);
  void showCellWithSearchDataSource(const sys::Json& members, const ui::IndexPath& indexPath);
  void showDatasource(const sys::Json& member, const ui::IndexPath& indexPath, bool isSearch);
  void setLastLineViewFrameWithLast(bool last);
  // "班主任 " for a head teacher, then each subject's name and a blank; "" without subjects.
  std::string subjectWithMemberSubjects(const sys::Json& subjects) const;
  void setInviteBtnStatueWithDataSource(const sys::Json& member);
  void setNameLabelAndSubjectLabelFrameWithUserType(const std::string& userType);
  void inviteBtnAction();

  static double heightForRowAtIndexPath(const ui::IndexPath&) { return 62; }
  static double heightForHeaderInSection(int) { return 25; }
  // The header of a section: its index letter; null past the end of `sections`.
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, const sys::Json& sections);

  std::shared_ptr<ZQVClassCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVClassCellDelegate>& delegate) { delegate_ = delegate; }
  const std::string& rightButtonTitle() const { return rightButtonTitle_; }
  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Button>& inviteBtn() const { return inviteBtn_; }
  const char* className() const override { return "ZQVClassCell"; }

 private:
  void build();

  std::weak_ptr<ZQVClassCellDelegate> delegate_;
  std::string rightButtonTitle_;
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_, subjectLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> inviteBtn_;
  std::shared_ptr<sys::Json> tempDic_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
