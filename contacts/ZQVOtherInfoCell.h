#pragma once
#include <memory>
#include <string>

#include "sys/Device.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
}  // namespace ui

// The fixed entry rows at the top of the chat contacts screen ("班级通讯录", "群聊") and of the
// friends-from-the-phone's-contacts screen ("邀请来…", "直接邀请朋友"). The host names its class,
// which picks the text, the arrow and the bottom line of section 0's rows; anything else is left
// as it is.
class ZQVOtherInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "cellIdentifier";
  static constexpr const char* kChatContactHost = "ZQVChatContactViewController";
  static constexpr const char* kFromMobileHost = "ZQVChatContactFromMobileViewController";
  explicit ZQVOtherInfoCell(std::string reuseIdentifier = kIdentifier);

  void showCellWithViewController(const std::string& hostClass, const ui::IndexPath& indexPath);
  // The bottom line: full width for yes, from x 15 for no.
  void setLastLineViewFrameWithLast(bool last);
  std::shared_ptr<ui::ImageView> createAccessImageView();
  void removeAccessImageView();

  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }
  const char* className() const override { return "ZQVOtherInfoCell"; }

 private:
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};
