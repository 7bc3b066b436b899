#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "readalong/ZQVLinkReadViewController.h"
#include "spoken/ZQVRecordingVoice.h"

class ZQVImageAlertView;
class ZQVSpokenReadSentenceModel;

// One dialogue the child has read, with its results: a card with the overall grade ("得分 " and a
// letter in a coloured pill) and the partial grades, the lines as chat rows whose words are
// coloured by their scores, a play button that plays the child's own recordings in order, and
// "再练一练", which reads this dialogue again (hidden for finished homework). It records nothing and
// sends nothing.
class ZQVSpokenHomeworkDialogBrowseViewController : public ZQVLinkReadViewController, public ZQVRecoringVoiceDelegate {
 public:
  ZQVSpokenHomeworkDialogBrowseViewController();
  ~ZQVSpokenHomeworkDialogBrowseViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  virtual const std::shared_ptr<ui::View>& headerView();
  virtual void showHeaderLabel();
  virtual void createLayerView();
  virtual void layerHidden();
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  virtual void botButtonShow();
  virtual const std::shared_ptr<ui::Button>& playVoiceButton();
  virtual void playVoiceClick();
  virtual void playaudio();
  virtual void stopaudio();
  virtual void nextaudio();
  virtual void audioDownLoad();
  virtual void showDownLoadView();
  virtual void showDownLoadErrView();
  virtual void showDownLoadClickErrView(long index);
  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;
  // "再练一练": the dialogue reading screen on this dialogue.
  void botButtonClick() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}

  // A grade code's letter and colour: "4" A green, "3" B blue, "1" D red, anything else C orange.
  static std::string gradeLetter(const std::string& code);
  static ui::Color gradeColor(const std::string& code);

  std::string playButtonImage1 = "spoken_play_d_button_image_1";
  std::string playButtonImage2 = "spoken_play_d_button_image_2";
  long environment = 0;
  int homeworkType = 0;  // 0 to do, 1 finished (no "再练一练"), 2 out of time

  std::vector<std::shared_ptr<ZQVSpokenReadSentenceModel>> dataSource;
  std::vector<std::string> dialogUsers;
  long item = 0;
  int linReadType = 3;  // 3 at rest, 0 playing
  std::shared_ptr<ZQVRecordingVoice> rVoice;
  const std::shared_ptr<ui::Label>& headerLabel1() const { return headerLabel1_; }
  const std::shared_ptr<ui::Label>& headerLabel2() const { return headerLabel2_; }
  const std::shared_ptr<ui::View>& headerLabel2BgView() const { return headerLabel2BgView_; }
  const std::shared_ptr<ui::View>& layerView() const { return layerView_; }
  std::shared_ptr<ZQVImageAlertView> downLoadView;

 private:
  void scrollToItem(bool animated);

  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Label> headerLabel1_;
  std::shared_ptr<ui::Label> headerLabel2_;
  std::shared_ptr<ui::View> headerLabel2BgView_;
  std::shared_ptr<ui::View> layerView_;
  std::shared_ptr<ui::Button> playVoiceButton_;
};
