#pragma once
#include <memory>
#include <string>

#include "sys/Json.h"
#include "ui/View.h"

class ZQVUserInfoModel;
namespace ui {
class Control;
class TextView;
}  // namespace ui

// Told of the block's button taps.
class ZQVCommunicationUserContactViewDelegate {
 public:
  virtual ~ZQVCommunicationUserContactViewDelegate() = default;
  // The person whose number to call.
  virtual void contactCallWithUser(const std::shared_ptr<ZQVUserInfoModel>& /*user*/) {}
  // The person the block is about and the parent to chat with (null for none).
  virtual void contactChatWithBaseUser(const std::shared_ptr<ZQVUserInfoModel>& /*user*/,
                                       const std::shared_ptr<ZQVUserInfoModel>& /*parent*/) {}
};

// A titled block of rows under a person's header. Style 1 lists how to reach the person: a
// teacher's own number, or each parent in the person's relations by relation name ("未知家长" when
// there are none), with a call button where a number can be called and a chat button for a parent
// on the messaging service. Style 2 lists the classes a teacher teaches with the subjects taught
// and the head-teacher badge. The block's height ends at its last row.
class ZQVCommunicationUserContactView : public ui::View {
 public:
  static constexpr int kContactStyle = 1;
  static constexpr int kTeachingStyle = 2;
  static constexpr const char* kNoRelations = "NoRelations";

  static std::shared_ptr<ZQVCommunicationUserContactView> initWithFrame(const ui::Rect& frame, const std::string& title,
                                                                       const std::shared_ptr<ZQVUserInfoModel>& user,
                                                                       int style);
  using ui::View::View;

  // The main text of a row.
  std::string textWithDataSource(const sys::Json& rows, int index) const;
  // The subjects of a teaching row joined by "/", "暂无任课" without any; "" in other styles.
  std::string classSubjectNameWithDataSource(const sys::Json& rows, int index) const;
  void call(ui::Control& button);
  void chat(ui::Control& button);

  const std::shared_ptr<ZQVUserInfoModel>& userInfoModel() const { return userInfoModel_; }
  int style() const { return style_; }
  const sys::Json& dataSource() const { return dataSource_; }
  double rowHeight() const;
  std::shared_ptr<ZQVCommunicationUserContactViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVCommunicationUserContactViewDelegate>& delegate) { delegate_ = delegate; }
  const char* className() const override { return "ZQVCommunicationUserContactView"; }

 private:
  void build(const std::string& title);
  void addRow(int index);

  std::shared_ptr<ZQVUserInfoModel> userInfoModel_;
  int style_ = 1;
  sys::Json dataSource_ = sys::Json::array();
  std::weak_ptr<ZQVCommunicationUserContactViewDelegate> delegate_;
};
