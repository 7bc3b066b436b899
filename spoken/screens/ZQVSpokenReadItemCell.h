#pragma once
#include <memory>
#include <optional>
#include <string>

#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/ZQVSpokenRecordPlayVoiceView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// What the word and sentence rows of the reading list share: the white card with its dotted
// separator, the text and explanation labels, the grade picture or grading pill, and the
// record-and-play control while the row is open.
class ZQVSpokenReadItemCell : public ui::TableViewCell, public ZQVSpokenRecordPlayVoiceViewDelegate {
 public:
  // A white strip with grey 1-point squares every 3 points.
  static std::shared_ptr<ui::View> dottedlineView(const ui::Rect& frame);
  // The grade picture of 1 to 4; none otherwise.
  static ui::ImagePtr imageScore(long long grade);

  void delVoiceView();

  std::optional<ui::Color> cellEngilshLabelColor;
  std::optional<ui::Color> progressColor;
  std::string gradeText;
  std::string playButtonNetImageName, playButtonNetSelectImageName, recordButtonNetImageName,
      recordButtonNetSelectImageName, playUserButtonNetImageName, playUserButtonNetSelectImageName;
  bool isFinish = false;
  bool isDebug = false;

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& wordLabel() const { return wordLabel_; }
  const std::shared_ptr<ui::Label>& explanationLabel() const { return explanationLabel_; }
  const std::shared_ptr<ui::ImageView>& scoreImageView() const { return scoreImageView_; }
  const std::shared_ptr<ui::Label>& gradingLabel() const { return gradingLabel_; }
  const std::shared_ptr<ZQVSpokenRecordPlayVoiceView>& voiceView() const { return voiceView_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }

  void layoutSubviews() override;
  using ui::TableViewCell::TableViewCell;

 protected:
  // A row as wide as the screen less 20 and `height` high, without accessory or highlight.
  void setUpRow(double height);
  // The card, its separator (`lineHeight` high along the bottom) and the two labels.
  void createCard(double lineHeight, const ui::Rect& wordFrame, const ui::Rect& explanationFrame);
  void setRowHeight(double height);
  // Row 0 rounds its top, the last row its bottom (without separator); others are square.
  // Returns whether the row is the last one (and not the first).
  bool roundCorners(const ui::IndexPath& indexPath, long count);
  // Makes the control of an open row, removes the one of a closed row.
  void showControl(bool isExpand, const ZQVSpokenReadItem& item);
  // The grade picture for a grade of 1 or more; the pill goes.
  void showGradePicture(long long grade);
  // The pill made on first use with the given look, then showing `gradeText` (highlight colour on
  // light blue) or "批改中".
  void showGradingLabel(const ui::Font& font, double padWidth, double padHeight, double top);
  void showDebugGrade(long long grade);

  double lineHeight_ = 1;
  bool raisedCard_ = false;  // the card reaches 1 point above the row
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> wordLabel_;
  std::shared_ptr<ui::Label> explanationLabel_;
  std::shared_ptr<ui::ImageView> scoreImageView_;
  std::shared_ptr<ui::Label> gradingLabel_;
  std::shared_ptr<ZQVSpokenRecordPlayVoiceView> voiceView_;
  std::shared_ptr<ui::Label> scoreLabel_;
};
