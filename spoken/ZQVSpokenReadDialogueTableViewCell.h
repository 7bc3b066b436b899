#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/TableViewCell.h"
#include "ui/Text.h"

class ZQVCountDownSlideView;
class ZQVPieRecordingLoopProgress;
class ZQVSpokenReadSentenceModel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One line of a dialogue as a chat bubble: the role's avatar and name over the line's text, on the
// right for the role the child plays (or, when browsing, for every second role) and on the left
// otherwise. On the reading screen the current line takes the highlight colour; the child's current
// line is larger and carries the recording-time strip under its text, and a model line that plays
// shows a ring around its avatar. When browsing, each word is coloured by its score. The row sends
// nothing; the screens drive it, and every fill starts from a reset, so a reused row carries
// nothing over.
class ZQVSpokenReadDialogueTableViewCell : public ui::TableViewCell {
 public:
  ZQVSpokenReadDialogueTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<ZQVSpokenReadDialogueTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier);

  // The row height; `read` yes only for the child's current line on a reading screen.
  static double cellH(const ZQVSpokenReadSentenceModel& sentence, bool read);
  // The reading screen's fill: `item` the line is current, `read` it is the child's role.
  virtual void showCellLabel(const ZQVSpokenReadSentenceModel& sentence, bool item, bool read);
  // The browse fill: `read` puts the bubble on the right; words coloured by their scores.
  virtual void showCellLabel(const ZQVSpokenReadSentenceModel& sentence, bool read);
  // The ring around the avatar at `fraction`, in the highlight colour.
  virtual void playProgress(double fraction);
  // The recording bar at `fraction` (values above 1 are ignored by the bar).
  virtual void recordProgress(double fraction);
  // The line's text followed by a space, each scored word coloured ("1" red, "2" orange, else grey).
  static ui::AttributedString dialogueLabelAtts(const ZQVSpokenReadSentenceModel& sentence);

  ui::Color cellEngilshLabelColor = ui::Color::rgb256(99, 163, 9);

  const std::shared_ptr<ui::View>& userImageBgView() const { return userImageBgView_; }
  const std::shared_ptr<ZQVPieRecordingLoopProgress>& loopProgressView() const { return loopProgressView_; }
  const std::shared_ptr<ui::ImageView>& userImageView() const { return userImageView_; }
  const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<ui::ImageView>& dialogueBgViewImage() const { return dialogueBgViewImage_; }
  const std::shared_ptr<ui::Label>& dialogueLabel() const { return dialogueLabel_; }
  const std::shared_ptr<ui::View>& countDownSlideBgView() const { return countDownSlideBgView_; }
  // Made on first use.
  const std::shared_ptr<ZQVCountDownSlideView>& countDownSlideView();

  const char* className() const override { return "ZQVSpokenReadDialogueTableViewCell"; }

 protected:
  virtual void createElement();

 private:
  void reset(bool resetBar);
  void fillHead(const ZQVSpokenReadSentenceModel& sentence, const ui::Color& nameColor);
  // Places avatar, name, bubble and text; `strip` adds the recording strip under the text.
  void layout(bool right, double textHeight, double oneLine, bool strip);

  std::shared_ptr<ui::View> userImageBgView_;
  std::shared_ptr<ZQVPieRecordingLoopProgress> loopProgressView_;
  std::shared_ptr<ui::ImageView> userImageView_;
  std::shared_ptr<ui::Label> userNameLabel_;
  std::shared_ptr<ui::ImageView> dialogueBgViewImage_;
  std::shared_ptr<ui::Label> dialogueLabel_;
  std::shared_ptr<ui::View> countDownSlideBgView_;
  std::shared_ptr<ZQVCountDownSlideView> countDownSlideView_;
};
