/*
 * Draws one parent account as a round avatar beside two or three lines of text. One test, whether
 * the record is social-only, decides both the number of lines and the row height, and the table
 * asks for that height before a cell exists. The constructor only creates the views with
 * provisional frames; showView gives them their content and final places from top to bottom, each
 * line being placed from the one above.
 */
#include "accounts/screens/ZQVPatriarchAccountTableViewCell.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace accountstyle;

namespace {

const ui::Color kSmallGrey = ui::Color::rgb256(191, 191, 191);
// Measured in place of real text wherever only the height of a line matters, so a row's height
// does not depend on its content.
constexpr const char* kSample = "计算";

ui::Font nameFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }
ui::Font smallFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12)); }
ui::Size lineBox() { return {sys::Device::screenWidth() - 100, 21}; }
double lineHeight(const ui::Font& font) { return ZQVCustomExtraUI::adjustWithFont(font, kSample, lineBox()).height; }

std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, const ui::Color& color) {
  // The size is provisional, but x 84 lasts: placeBelow keeps the label's x. It lies 12 points
  // right of the avatar, which ends at 15 + 57 = 72.
  auto label = std::make_shared<ui::Label>(ui::Rect(84, 12, 100, 21));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(font);
  label->setTextColor(color);
  return label;
}

// Puts the label `gap` points below `above`, sized to its text.
void placeBelow(ui::Label& label, const ui::Label& above, const ui::Font& font) {
  // The 6 points below are the same 6 that patriarchAccountListTableviewH adds between lines;
  // changing one without the other makes the text and the row height disagree.
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, label.text(), lineBox());
  label.setFrame(ui::Rect(label.frame().x(), above.frame().maxY() + 6, size.width, size.height));
}

}  // namespace

ZQVPatriarchAccountTableViewCell::ZQVPatriarchAccountTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  userNameLabel_ = makeLabel(nameFont(), ui::Color::black());
  userAccountLabel_ = makeLabel(smallFont(), kSmallGrey);
  passWordLabel_ = makeLabel(smallFont(), kSmallGrey);
  const double height = frame().height();
  avatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect(15, (height - 57) / 2, 57, 57));
  avatarImageView_->setBackgroundColor(ui::Color::clear());
  // Half the side makes the square a circle, and the picture is cut to it only because clipping is
  // on.
  avatarImageView_->setCornerRadius(57 / 2.0);
  avatarImageView_->setClipsToBounds(true);
  line_ = std::make_shared<ui::View>(ui::Rect(84, height - 0.5, frame().width(), 0.5));
  line_->setBackgroundColor(kLineGrey);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           userNameLabel_, userAccountLabel_, passWordLabel_, avatarImageView_, line_}) {
    contentView()->addSubview(view);
  }
}

ZQVPatriarchAccountTableViewCell::~ZQVPatriarchAccountTableViewCell() = default;

// The origin alone does not decide. A record with origin "10" whose account is a valid mobile
// number is treated as an ordinary one, with account and password lines, because that account can
// be typed.
bool ZQVPatriarchAccountTableViewCell::isSocialOnly(const ZQVLoginUserInfoModel& model) {
  const std::string origin = str(model.dataOrigin);
  const bool social = origin == "10" || origin == "11" || origin == "12";
  return social && !ZQVCustomExtra::validateMobile(str(model.account));
}

std::string ZQVPatriarchAccountTableViewCell::socialAccountText(const std::string& dataOrigin) {
  if (dataOrigin == "10") return "QQ授权用户";
  if (dataOrigin == "11") return "微信授权用户";
  if (dataOrigin == "12") return "新浪微博授权用户";
  return "";
}

// Adds up the same lines that showView places. With a name line of 20 points and small lines of
// 15, a social-only row is 12 + 20 + 6 + 15 + 12 = 65 high, and one with a password line is 6 + 15
// more, 86.
double ZQVPatriarchAccountTableViewCell::patriarchAccountListTableviewH(const ZQVLoginUserInfoModel& model) {
  const double small = lineHeight(smallFont());
  double height = 12 + lineHeight(nameFont()) + 6 + small + 12;
  if (!isSocialOnly(model)) height += 6 + small;
  return height;
}

void ZQVPatriarchAccountTableViewCell::showView(const ZQVLoginUserInfoModel& model) {
  const double width = sys::Device::screenWidth();
  const double height = patriarchAccountListTableviewH(model);
  setFrame(ui::Rect(0, 0, width, height));
  setImageWithURL(avatarImageView_, str(model.avatar), ui::Image::named("zy_mr"));
  // The constructor centred the avatar in the default cell height, so it is centred again for this
  // record's height, as the bottom line is moved too.
  avatarImageView_->setFrame(ui::Rect(15, (height - 57) / 2, 57, 57));
  line_->setFrame(ui::Rect(84, height - 0.5, width, 0.5));

  const auto relation = ZQVRelationInfoDB::getShowItem(str(model.relationid));
  userNameLabel_->setText(relation.relationName);
  // An unknown relation has no name to measure. The sample keeps the label one line high, so the
  // lines below stay where the row height expects them.
  const std::string measured = relation.relationName.empty() ? kSample : relation.relationName;
  const ui::Size nameSize = ZQVCustomExtraUI::adjustWithFont(nameFont(), measured, {width - 100, 21});
  userNameLabel_->setFrame(ui::Rect(84, 12, nameSize.width, nameSize.height));

  if (isSocialOnly(model)) {
    userAccountLabel_->setText(socialAccountText(str(model.dataOrigin)));
    // Cleared so that a cell filled before with an ordinary record does not keep its password
    // line.
    passWordLabel_->setText("");
    placeBelow(*userAccountLabel_, *userNameLabel_, smallFont());
  } else {
    userAccountLabel_->setText("帐号:" + str(model.account));
    // Another account's password is never shown, not even in part.
    passWordLabel_->setText(std::string("密码:") + kPasswordMask);
    placeBelow(*userAccountLabel_, *userNameLabel_, smallFont());
    placeBelow(*passWordLabel_, *userAccountLabel_, smallFont());
  }
  const ui::Rect account = userAccountLabel_->frame();
  // Keeps 10 points free at the right edge. On a 320-point screen the line may reach x 310, which
  // leaves 226 points from x 84; only the width is cut.
  if (account.maxX() > width - 10) {
    userAccountLabel_->setFrame(ui::Rect(account.x(), account.y(), width - 10 - account.x(), account.height()));
  }
}
