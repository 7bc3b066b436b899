#pragma once
#include <memory>
#include <string>

#include "spoken/screens/ZQVSpokenReadItemCell.h"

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
class ZQVSpokenReadWordTableViewCell : public ZQVSpokenReadItemCell {
 public:
  static std::shared_ptr<ZQVSpokenReadWordTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);
  // 136 open, 66 closed.
  static double CellHeightIsExpand(bool isExpand);

  void showTableViewCellWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word, const ui::IndexPath& indexPath,
                             long wordsCount, bool isExpand);
  void setCornerMask(const ui::IndexPath& indexPath, long wordsCount) { roundCorners(indexPath, wordsCount); }
  void showVoiceViewIsExpand(bool isExpand, const std::shared_ptr<ZQVSpokenReadWordModel>& word);
  void addVoiceViewWord(const std::shared_ptr<ZQVSpokenReadWordModel>& word) { showControl(true, word); }
  void createScoreImageViewScore(long long grade);
  void createGradingLabel();

  void startRecord() override;
  void finishRecord() override;
  void recordingVoiceView(ZQVSpokenRecordPlayVoiceView& view, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override;

  std::shared_ptr<ZQVSpokenReadWordTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSpokenReadWordTableViewCellDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVSpokenReadWordModel>& wordModel() const { return wordModel_; }

  const char* className() const override { return "ZQVSpokenReadWordTableViewCell"; }
  using ZQVSpokenReadItemCell::ZQVSpokenReadItemCell;

 private:
  void createElement();

  std::weak_ptr<ZQVSpokenReadWordTableViewCellDelegate> delegate_;
  std::shared_ptr<ZQVSpokenReadWordModel> wordModel_;
};
