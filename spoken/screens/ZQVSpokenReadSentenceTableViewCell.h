#pragma once
#include <memory>
#include <string>

#include "spoken/screens/ZQVSpokenReadItemCell.h"
#include "ui/Text.h"

struct ZQVRecordingVoiceModel;

class ZQVSpokenReadSentenceTableViewCellDelegate {
 public:
  virtual ~ZQVSpokenReadSentenceTableViewCellDelegate() = default;
  // A recording that ran its time: the answer to upload.
  virtual void saveVoiceFile(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) = 0;
};

// One sentence of the reading list: the sentence with its words coloured by their scores, the
// explanation and the grade; opened, it also carries the record-and-play control.
class ZQVSpokenReadSentenceTableViewCell : public ZQVSpokenReadItemCell, public ZQVRecoringVoiceDelegate {
 public:
  static std::shared_ptr<ZQVSpokenReadSentenceTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier);
  // The texts' heights plus margins, 70 more when open; never below 66.
  static double CellHeightSentence(const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence, bool isExpand);
  // The two parts of that: the texts' heights plus margins (what measures text, so a list can keep
  // it per row), and the row's height from it.
  static double textHeightOfSentence(const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence);
  static double CellHeightWithTextHeight(double textHeight, bool isExpand);
  // The sentence with each scored word found in turn (ignoring case): "1" red, "2" orange, others grey.
  static ui::AttributedString attributedTextWithSentence(const ZQVSpokenReadSentenceModel& sentence);

  void showTableViewCellSentence(const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence, long count,
                                 const ui::IndexPath& indexPath, bool isExpand);
  void setCornerMask(const ui::IndexPath& indexPath, long count);
  void showVoiceViewIsExpand(bool isExpand, const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence) {
    showControl(isExpand, sentence);
  }
  void addVoiceViewSentence(const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence) { showControl(true, sentence); }
  void createScoreImageViewScore(long long grade);
  void createGradingLabel();

  void startRecord() override;
  void finishRecord() override;
  void recordingVoiceView(ZQVSpokenRecordPlayVoiceView& view, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override;

  std::shared_ptr<ZQVSpokenReadSentenceTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSpokenReadSentenceTableViewCellDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentenceModel() const { return sentenceModel_; }

  const char* className() const override { return "ZQVSpokenReadSentenceTableViewCell"; }
  using ZQVSpokenReadItemCell::ZQVSpokenReadItemCell;

 private:
  void createElement();
  void showSentence();

  std::weak_ptr<ZQVSpokenReadSentenceTableViewCellDelegate> delegate_;
  std::shared_ptr<ZQVSpokenReadSentenceModel> sentenceModel_;
};
