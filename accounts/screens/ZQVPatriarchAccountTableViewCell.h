#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui
class ZQVLoginUserInfoModel;

// One parent account of a student: avatar, relation to the child, and either the account with a
// masked password or the social platform the account came from.
class ZQVPatriarchAccountTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVPatriarchAccountTableViewCell";
  // What stands for a password on the row: never any of its characters, and always as long.
  static constexpr const char* kPasswordMask = "******";

  explicit ZQVPatriarchAccountTableViewCell(const std::string& reuseIdentifier = kIdentifier);
  ~ZQVPatriarchAccountTableViewCell() override;

  void showView(const ZQVLoginUserInfoModel& model);
  static double patriarchAccountListTableviewH(const ZQVLoginUserInfoModel& model);

  // Whether the record came from QQ, WeChat or Weibo and its account cannot be typed at sign-in.
  static bool isSocialOnly(const ZQVLoginUserInfoModel& model);
  // The platform line of a social-only record ("QQ授权用户", ...).
  static std::string socialAccountText(const std::string& dataOrigin);

  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<ui::Label>& userAccountLabel() const { return userAccountLabel_; }
  const std::shared_ptr<ui::Label>& passWordLabel() const { return passWordLabel_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const char* className() const override { return "ZQVPatriarchAccountTableViewCell"; }

 private:
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::Label> userNameLabel_, userAccountLabel_, passWordLabel_;
  std::shared_ptr<ui::View> line_;
};
