#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
namespace ui {
class Button;
class Label;
}  // namespace ui

// Told of the invite button's taps.
class ZQVColleaguesCellDelegate {
 public:
  virtual ~ZQVColleaguesCellDelegate() = default;
  virtual void inviteBtnClick(const sys::Json& colleague) = 0;
};

// One colleague of the colleague list or its search results: avatar and name (in results for an
// all-digit search, the number under it with the typed digits in green), and at the right "本人"
// for the signed-in teacher, nothing for a colleague who has the app, "邀请" for one with a number,
// else "无联系方式". Rows are the colleague dictionaries of ZQVColleagueModel::rowDictionary.
class ZQVColleaguesCell : public ui::TableViewCell {
 public:
  static constexpr const char* kSelf = "本人";
  static constexpr const char* kInvite = "邀请";
  static constexpr const char* kNoContact = "无联系方式";

  static std::shared_ptr<ZQVColleaguesCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  using ui::TableViewCell::TableViewCell;

  void showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath);
  void showCellWithSearchDataSource(const sys::Json& results, const ui::IndexPath& indexPath,
                                    const std::string& searchText);
  // The same over the search controller's own rows, read in place.
  void showCellWithSearchDataSource(const std::vector<sys::Json>& results, const ui::IndexPath& indexPath,
                                    const std::string& searchText);
  void showDatasource(const sys::Json& colleague, const ui::IndexPath& indexPath, bool isSearch);
  void setInviteBtnStatueWithDataSource(const sys::Json& colleague);
  void setNameLabelAndMobileLabelFrameWithSearch(bool search);
  void setLastLineViewFrameWithLast(bool last);
  static bool needShowMobileWithSearchText(const std::string& text);
  void inviteBtnAction();

  static double heightForRowAtIndexPath(const ui::IndexPath&) { return 62; }
  static double heightForHeaderInSection(int) { return 25; }
  // The section's letter (tag 1); null past the end of the list.
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, const sys::Json& sections);

  void setDelegate(const std::shared_ptr<ZQVColleaguesCellDelegate>& delegate) { delegate_ = delegate; }
  const std::string& rightButtonTitle() const { return rightButtonTitle_; }
  const std::string& searchText() const { return searchText_; }
  const sys::Json& tempDic() const { return tempDic_; }
  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& mobileLabel() const { return mobileLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Button>& inviteBtn() const { return inviteBtn_; }
  const char* className() const override { return "ZQVColleaguesCell"; }

 private:
  void showSearchRow(const sys::Json& row, const ui::IndexPath& indexPath, bool last, const std::string& searchText);
  void build();

  std::weak_ptr<ZQVColleaguesCellDelegate> delegate_;
  std::string rightButtonTitle_;
  std::string searchText_;
  sys::Json tempDic_ = sys::Json::object();
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> mobileLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> inviteBtn_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
