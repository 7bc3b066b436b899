#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class Switch;
}  // namespace ui

// The header of the class details: the round class picture over the school and class names,
// drawn straight on the screen's background picture.
class ZQVClassDetailsHeadView : public ui::View {
 public:
  using ui::View::View;
  // A view (0, 0, screen width, 235) that calls `block` when the class picture is tapped.
  static std::shared_ptr<ZQVClassDetailsHeadView> initImageblock(std::function<void()> block);

  void setClassName(const std::string& className, const std::string& schoolName, const std::string& classImage);
  void setClassImageUrl(const std::string& url);
  void classImageTap();

  std::function<void()> classImageViweBlock;
  const std::shared_ptr<ui::ImageView>& classImage() const { return classImage_; }
  const std::shared_ptr<ui::Label>& schoolNameLabel() const { return schoolNameLabel_; }
  const std::shared_ptr<ui::Label>& classNameLabel() const { return classNameLabel_; }
  const char* className() const override { return "ZQVClassDetailsHeadView"; }

 private:
  void creationViewLayout();

  std::shared_ptr<ui::ImageView> classImage_;
  std::shared_ptr<ui::Label> schoolNameLabel_;
  std::shared_ptr<ui::Label> classNameLabel_;
};

// The rows of the class details: the class code with its share button, the members, a plain
// titled row and the mute switch. Each kind is built by its own maker.
class ZQVClassDetailsTablevViewCellTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVClassDetailsTablevViewCellTableViewCell";
  using ui::TableViewCell::TableViewCell;

  static double classCodeCellH() { return 91; }
  static double classMemberCellH() { return 60; }
  static double CellH() { return 49; }

  static std::shared_ptr<ZQVClassDetailsTablevViewCellTableViewCell> make();
  void classCodeCell(const std::string& classCode, std::function<void()> socialBlock);
  void classMemberCell(const std::string& studentCount, const std::string& appNumber);
  void tableviewCell(const std::string& title);
  void groutMessageCell(bool on, std::function<void(bool on)> switchBlock);

  void classCodeClick();
  void switchAction(ui::Control& control);

  std::function<void()> cellblock;
  std::function<void(bool on)> cellIsblock;
  // The share button of the class-code row and the switch of the switch row, when built.
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ui::Switch>& groupSwitch() const { return switch_; }
  const char* className() const override { return "ZQVClassDetailsTablevViewCellTableViewCell"; }

 private:
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ui::Switch> switch_;
};

// The share panel of the class code over the key window: WeChat and QQ friends when their apps
// are installed, then SMS and copying the code. The closure hears the chosen item's name, or ""
// when the panel is closed without a choice.
class ZQVPartScialView : public ui::View {
 public:
  static constexpr const char* kWeChat = "wxsession";
  static constexpr const char* kQQ = "qq";
  static constexpr const char* kSms = "SocialKitShareToSmsText";
  static constexpr const char* kCopy = "SocialKitShareToCopyText";

  explicit ZQVPartScialView(const ui::Rect& frame);
  static std::shared_ptr<ZQVPartScialView> initWithFrame(const ui::Rect& frame);

  void showSocialView();
  void onClick(ui::Control& button);
  void cancelClick();
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  std::function<void(const std::string& name)> partscialViewBlock;
  const std::vector<std::string>& snsNames() const { return snsNames_; }
  // The white area at the bottom, once shown.
  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  const char* className() const override { return "ZQVPartScialView"; }

 private:
  void finish(const std::string& name);

  std::vector<std::string> snsNames_;
  std::shared_ptr<ui::View> panel_;
};
