#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/Json.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
struct ZQVTeacherSubjectModel;
namespace ui {
class Label;
}  // namespace ui

// A member row of the group member list (avatar, name in the group, subjects) and the list's
// section headers ("A (3)").
class ZQVGroupMembersListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "GroupMemberCell";
  static constexpr const char* kSearchIdentifier = "ChatListCell";
  explicit ZQVGroupMembersListCell(std::string reuseIdentifier = kIdentifier);

  // One section map {key: [entries]} and the row in it; the last row's line spans the width.
  void showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath);
  void showCellWithSearchDataSource(const std::vector<sys::Json>& entries, const ui::IndexPath& indexPath);
  void showDatasource(const sys::Json& entry, bool lastInSection);

  static double heightForRowAtIndexPath() { return 62; }
  static double heightForHeaderInSection() { return 25; }
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, const sys::Json& dataSource);
  // "语文 数学 " from the entry's subjects (a list of records or of {"subjectName"} maps).
  static std::string subjectWithMemberSubjects(const sys::Json& subjects);

  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& mobileLabel() const { return mobileLabel_; }
  const char* className() const override { return "ZQVGroupMembersListCell"; }

 private:
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> subjectLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> mobileLabel_;
};
