#pragma once
#include <memory>
#include <string>

#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
namespace ui {
class Button;
class Label;
}  // namespace ui

// Told of a tap on a phone contact's button, with the contact and the status the button showed.
class ZQVContactFromMobileCellDelegate {
 public:
  virtual ~ZQVContactFromMobileCellDelegate() = default;
  virtual void addFriendWithDatasource(const sys::Json& datasource, const std::string& status) = 0;
};

// A person of the phone's address book: avatar, name, and a button telling what can be done:
// "自己" for the signed-in user's own number, "已添加" for a friend (both disabled), a green "添加"
// for a user of the app who is not a friend, a green "邀请" for anyone else. In search results a
// typed number shows as "查找好友" / "网络查找: <number>" without a button. The class also gives
// the phone-contacts screen its row and header sizes and its section headers (section 0 there
// holds the fixed entries).
class ZQVContactFromMobileCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "identifier";
  static constexpr const char* kSearchIdentifier = "ChatListCell";

  // A row whose button reports to the delegate.
  static std::shared_ptr<ZQVContactFromMobileCell> initWithStyle(ui::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier);
  ZQVContactFromMobileCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void setDelegate(const std::weak_ptr<ZQVContactFromMobileCellDelegate>& delegate) { delegate_ = delegate; }
  // A section {letter: [contacts]}: the contact at the row.
  void showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath);
  // Flat results: a contact as in the list, a text as the typed-number row.
  void showCellWithSearchDataSource(const sys::Json& results, const ui::IndexPath& indexPath);
  void showDatasource(const sys::Json& datasource, const ui::IndexPath& indexPath, bool isSearch);
  void showRemoteDataSource(const std::string& text, const ui::IndexPath& indexPath);
  void showAddPersonBtnWithDataSource(const sys::Json& datasource);
  void setAddPersonBtnStatusIsMe();
  void setAddPersonBtnStatusIsFriends();
  void setAddPersonBtnStatusIsNotFriendsButFromIM();
  void setAddPersonBtnStatusIsNoFriends();
  void setAddPersonBtnStatusIsOther();
  // The bottom line from x 72, or across the row for the last one.
  void setLastLineViewFrameWithLast(bool last);
  void addPersonAction();

  static double heightForRowAtIndexPath(const ui::IndexPath& indexPath) { return indexPath.section == 0 ? 44 : 62; }
  static double heightForRowAtIndexPathAtSearch() { return 62; }
  static double heightForHeaderInSection(int section) { return section == 0 ? 0 : 25; }
  static double heightForHeaderInSectionAtSearch() { return 25; }
  // The header of table section s (entry s - 1 of the list): its letter and "(count)"; none for
  // section 0 or past the list.
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, const sys::Json& sections);

  const std::string& status() const { return status_; }
  const sys::Json& currentDatasource() const { return currentDatasource_; }
  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& mobileLabel() const { return mobileLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Button>& addPersonBtn() const { return addPersonBtn_; }
  const char* className() const override { return "ZQVContactFromMobileCell"; }

 private:
  void setButton(const char* status, const char* title, bool enabled);

  std::weak_ptr<ZQVContactFromMobileCellDelegate> delegate_;
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_, mobileLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> addPersonBtn_;
  std::string status_;
  sys::Json currentDatasource_ = sys::Json::object();
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
