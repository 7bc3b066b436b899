/*
 * Builds and fills one list row: a panel holding a title, a details line, a grade badge and a
 * caption for that badge. Subviews are made on first access, and some getters read another view's
 * frame, so asking for one may create others. The constructor assembles the tree once;
 * showCellWithModel then rewrites what depends on the row, which lets a cell be reused.
 * showRoleNumWithModel replaces just the details text, so it has to follow showCellWithModel or be
 * overwritten by it.
 */
#include "english/ZQVVerboLearningContentTableViewCell.h"

#include <algorithm>

#include "english/VerboStyle.h"
#include "english/ZQVVerboRecords.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "sys/Text.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

ZQVVerboLearningContentTableViewCell::ZQVVerboLearningContentTableViewCell(ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView()->addSubview(bgView());
  bgView()->addSubview(itemNameLabel());
  bgView()->addSubview(detailsLabel());
  bgView()->addSubview(scoreImageView());
  bgView()->addSubview(scoreTipsLabel());
}

const std::shared_ptr<ui::View>& ZQVVerboLearningContentTableViewCell::bgView() {
  if (!bgView_) {
    // The height of 100 is provisional: showCellWithModel sets the frame again from the row's
    // height.
    bgView_ = std::make_shared<ui::View>(ui::Rect{10, 10, verbo::screenWidth() - 20, 100});
    bgView_->setBackgroundColor(ui::Color::white());
    bgView_->setCornerRadius(6);
  }
  return bgView_;
}

const std::shared_ptr<ui::Label>& ZQVVerboLearningContentTableViewCell::itemNameLabel() {
  if (!itemNameLabel_) {
    itemNameLabel_ = verbo::makeLabel(verbo::font(21, 21, 20, 20), ui::Color::black());
    itemNameLabel_->setFrame({15, 10, 100, 25});
  }
  return itemNameLabel_;
}

const std::shared_ptr<ui::Label>& ZQVVerboLearningContentTableViewCell::detailsLabel() {
  if (!detailsLabel_) {
    detailsLabel_ = verbo::makeLabel(verbo::font(14, 14, 13, 13), verbo::grey(120));
    detailsLabel_->setFrame({15, verbo::bottomOf(*itemNameLabel()) + 7, bgView()->frame().width() - 15, 13});
  }
  return detailsLabel_;
}

const std::shared_ptr<ui::ImageView>& ZQVVerboLearningContentTableViewCell::scoreImageView() {
  if (!scoreImageView_) {
    const auto picture = ui::Image::named("spoken_read_word_score_image_a");
    // The frame is sized once from the A badge, or 31 by 31 if that picture can't be loaded, and
    // the other badges appear in this same frame.
    const ui::Size size = picture ? picture->size() : ui::Size{31, 31};
    scoreImageView_ = std::make_shared<ui::ImageView>(
        ui::Rect{bgView()->frame().width() - size.width - 10, 17, size.width, size.height});
  }
  return scoreImageView_;
}

const std::shared_ptr<ui::Label>& ZQVVerboLearningContentTableViewCell::scoreTipsLabel() {
  if (!scoreTipsLabel_) {
    scoreTipsLabel_ = verbo::makeLabel(verbo::font(14, 14, 13, 13), verbo::grey(120));
    scoreTipsLabel_->setText("本月得分");
    scoreTipsLabel_->setTextAlignment(ui::TextAlignment::Right);
  }
  return scoreTipsLabel_;
}

std::string ZQVVerboLearningContentTableViewCell::scoreImageWithModel(const ZQVVerboContentModel& row) {
  if (row.avgScore == "4") return "spoken_read_word_score_image_a";
  if (row.avgScore == "3") return "spoken_read_word_score_image_b";
  if (row.avgScore == "2") return "spoken_read_word_score_image_c";
  if (row.avgScore == "1") return "spoken_read_word_score_image_d";
  return "verbo_read_word_record_button";
}

double ZQVVerboLearningContentTableViewCell::cellHeightWithModel(const ZQVVerboContentModel&) { return 76; }

void ZQVVerboLearningContentTableViewCell::showCellWithModel(const ZQVVerboContentModel& row) {
  // The cell is 76 high and the panel starts at 10, so the panel gets 66.
  bgView()->setFrame({10, 10, verbo::screenWidth() - 20, cellHeightWithModel(row) - 10});
  itemNameLabel()->setText("读" + row.name);
  detailsLabel()->setText("共" + row.wordCount + "个" + row.name);
  auto badge = ui::Image::named(scoreImageWithModel(row));
  scoreImageView()->setImage(badge);
  const double panelWidth = bgView()->frame().width();
  const double badgeWidth = scoreImageView()->frame().width();
  // Ends 10 points before the badge: with a panel of 355 and a badge of 31 the caption spans 204
  // to 304 and the badge starts at 314.
  scoreTipsLabel()->setFrame({panelWidth - badgeWidth - 10 - 100 - 10, 0, 100, bgView()->frame().height()});
  scoreTipsLabel()->setHidden(sys::intValue(row.avgScore) < 1);
}

void ZQVVerboLearningContentTableViewCell::showRoleNumWithModel(const ZQVSpokenReadDialogModel& dialog) {
  std::vector<std::string> roles;
  std::size_t lines = 0;
  if (dialog.sentenceList) {
    lines = dialog.sentenceList->size();
    for (const auto& line : *dialog.sentenceList) {
      if (!line) continue;
      // Each roleId is kept once, so lines with the ids 1, 2, 1 make 2 roles and 3 lines; without
      // a list both numbers are 0.
      if (std::find(roles.begin(), roles.end(), line->roleId) == roles.end()) roles.push_back(line->roleId);
    }
  }
  detailsLabel()->setText(std::to_string(roles.size()) + "个角色，" + std::to_string(lines) + "句对话");
}
