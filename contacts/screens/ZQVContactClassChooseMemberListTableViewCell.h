#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/Device.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
struct ZQVClassMember;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A parent in the chooser of one student's parents: avatar, the student's name directly followed
// by the parent's relation ("李小明爸爸"), and an arrow. Only the last row's line runs across.
class ZQVContactClassChooseMemberListTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "contactIdentifier";
  ZQVContactClassChooseMemberListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void showCellWithDataSource(const std::vector<std::shared_ptr<ZQVClassMember>>& parents,
                              const ui::IndexPath& indexPath);
  static double heightForRowAtIndexPath(const ui::IndexPath&) { return 62; }
  // The line from x 72, or across for the last row.
  void setLastLineViewFrameWithLast(bool last);
  std::shared_ptr<ui::ImageView> createAccessImageView();
  void removeAccessImageView();

  void setRealName(const std::string& name) { realName_ = name; }
  const std::string& realName() const { return realName_; }
  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }
  const char* className() const override { return "ZQVContactClassChooseMemberListTableViewCell"; }

 private:
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  std::string realName_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
