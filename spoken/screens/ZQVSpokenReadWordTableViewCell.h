#pragma once
#include <memory>
#include <optional>
#include <string>

#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/ZQVSpokenRecordPlayVoiceView.h"
#include "ui/Color.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
struct ZQVRecordingVoiceModel;

class ZQVSpokenReadWordTableViewCellDelegate {
 public:
  virtual ~ZQVSpokenReadWordTableViewCellDelegate() = default;
  // A recording that ran its time: the answer to upload.
  virtual void saveVoiceFile(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) = 0;
};

// One word of the reading list: the word, its explanation and its grade; opened, it also carries
// the record-and-play control. The rows of a list form one white card with rounded outer corners
// and dotted separators.
class ZQVSpokenReadWordTableViewCell : public ui::TableViewCell, public ZQVSpokenRecordPlayVoiceViewDelegate {
 public:
  static std::shared_ptr<ZQVSpokenReadWordTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);
  // 136 open, 66 closed.
  static double CellHeightIsExpand(bool isExpand);
  // A white strip with grey 1-point squares every 3 points.
  static std::shared_ptr<ui::View> dottedlineView(const ui::Rect& frame);
  // The grade picture of 1 to 4; none otherwise.
  static ui::ImagePtr imageScore(long long grade);

  void showTableViewCellWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word, const ui::IndexPath& indexPath,
                             long wordsCount, bool isExpand);
  void setCornerMask(const ui::IndexPath& indexPath, long wordsCount);
  void showVoiceViewIsExpand(bool isExpand, const std::shared_ptr<ZQVSpokenReadWordModel>& word);
  void addVoiceViewWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word);
  void delVoiceView();
  void createScoreImageViewScore(long long grade);
  void createGradingLabel();

  void startRecord() override;
  void finishRecord() override;
  void recordingVoiceView(ZQVSpokenRecordPlayVoiceView& view, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override;

  std::optional<ui::Color> cellEngilshLabelColor;
  std::optional<ui::Color> progressColor;
  std::string gradeText;
  std::string playButtonNetImageName, playButtonNetSelectImageName, recordButtonNetImageName,
      recordButtonNetSelectImageName, playUserButtonNetImageName, playUserButtonNetSelectImageName;
  bool isFinish = false;
  bool isDebug = false;

  std::shared_ptr<ZQVSpokenReadWordTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSpokenReadWordTableViewCellDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVSpokenReadWordModel>& wordModel() const { return wordModel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Label>& wordLabel() const { return wordLabel_; }
  const std::shared_ptr<ui::Label>& explanationLabel() const { return explanationLabel_; }
  const std::shared_ptr<ui::ImageView>& scoreImageView() const { return scoreImageView_; }
  const std::shared_ptr<ui::Label>& gradingLabel() const { return gradingLabel_; }
  const std::shared_ptr<ZQVSpokenRecordPlayVoiceView>& voiceView() const { return voiceView_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }

  void layoutSubviews() override;
  const char* className() const override { return "ZQVSpokenReadWordTableViewCell"; }
  using ui::TableViewCell::TableViewCell;

 private:
  void createElement();

  std::weak_ptr<ZQVSpokenReadWordTableViewCellDelegate> delegate_;
  std::shared_ptr<ZQVSpokenReadWordModel> wordModel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Label> wordLabel_;
  std::shared_ptr<ui::Label> explanationLabel_;
  std::shared_ptr<ui::ImageView> scoreImageView_;
  std::shared_ptr<ui::Label> gradingLabel_;
  std::shared_ptr<ZQVSpokenRecordPlayVoiceView> voiceView_;
  std::shared_ptr<ui::Label> scoreLabel_;
};
