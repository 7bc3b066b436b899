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
class ImageView;
class Label;
}  // namespace ui

// A friend row of the chat contacts list (avatar and name) and the list's section headers
// ("老师 (2)"). Heights and headers are asked of the class, so screens need no row for them.
class ZQVContactCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "identifier";
  static constexpr const char* kSearchIdentifier = "ChatListCell";
  explicit ZQVContactCell(std::string reuseIdentifier = kIdentifier) : ZQVContactCell(std::move(reuseIdentifier), 0) {}

  // One section {title: [person rows]} and the row in it; the section's last row has a full line.
  void showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath);
  void showCellWithSearchDataSource(const std::vector<sys::Json>& results, const ui::IndexPath& indexPath);
  void showDatasource(const sys::Json& person, const ui::IndexPath& indexPath, bool isSearch);
  // The 0.5-point line at y 61.5: from x 72, or across the whole row for the last one.
  void setLastLineViewFrameWithLast(bool last);

  static double heightForRowAtIndexPath(const ui::IndexPath& indexPath) { return indexPath.section == 0 ? 44 : 62; }
  static double heightForRowAtIndexPathAtSearch() { return 62; }
  static double heightForHeaderInSection(int section) { return section == 0 ? 0 : 25; }
  static double heightForHeaderInSectionAtSearch() { return 25; }
  // Table section s shows sections[s - 1]: its title and "(count)"; nothing for section 0 or past
  // the last section.
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, const sys::Json& dataSource);

  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& mobileLabel() const { return mobileLabel_; }
  const char* className() const override { return "ZQVContactCell"; }

 protected:
  // `shift` moves the avatar and the name right, to make room for a tick.
  ZQVContactCell(std::string reuseIdentifier, double shift);

 private:
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> mobileLabel_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};

// The same row with a tick in front, for choosing friends.
class ZQVChooseContactCell : public ZQVContactCell {
 public:
  static constexpr const char* kChoose = "nike_choose_image";
  static constexpr const char* kUnchoose = "nike_unchoose_image";
  explicit ZQVChooseContactCell(std::string reuseIdentifier = kIdentifier);

  const std::shared_ptr<ui::ImageView>& choseImage() const { return choseImage_; }
  const char* className() const override { return "ZQVChooseContactCell"; }

 private:
  std::shared_ptr<ui::ImageView> choseImage_;
};
