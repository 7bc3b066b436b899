#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/Device.h"
#include "sys/JsonFwd.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
namespace ui {
class Label;
}  // namespace ui

// One member of a class address list: avatar, name and, at the right, the subjects taught. In
// search results a line under the name is shown (empty). A member is a dictionary with "headPic",
// "name", "subjects" (objects with "subjectName") and "mobile"; sectioned data is a list of
// one-key dictionaries {section key: [members]}.
class ZQVContactClassMemberListTableViewCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<ZQVContactClassMemberListTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier);
  using ui::TableViewCell::TableViewCell;

  void showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath);
  void showCellWithSearchDataSource(const sys::Json& members, const ui::IndexPath& indexPath);
  // The same over the search controller's own rows, read in place.
  void showCellWithSearchDataSource(const std::vector<sys::Json>& members, const ui::IndexPath& indexPath);
  void showDatasource(const sys::Json& member, const ui::IndexPath& indexPath, bool isSearch);
  // The separator starts at x 72, or at 0 for the last row.
  void setLastLineViewFrameWithLast(bool last);
  // Each subject's name followed by a blank; "" without subjects.
  static std::string subjectWithMemberSubjects(const sys::Json& subjects);

  static double heightForRowAtIndexPath(const ui::IndexPath&) { return 62; }
  static double heightForHeaderInSection(int) { return 25; }
  // The key (tag 1) and "(count)" (tag 2) of a section; null past the end of the data.
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, const sys::Json& sections);

  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
  const std::shared_ptr<ui::Label>& mobileLabel() const { return mobileLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVContactClassMemberListTableViewCell"; }

 private:
  void build();

  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_, subjectLabel_, mobileLabel_;
  std::shared_ptr<ui::View> lineView_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
