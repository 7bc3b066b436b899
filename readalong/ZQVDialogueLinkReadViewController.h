#pragma once
#include <memory>
#include <string>
#include <vector>

#include "readalong/ZQVLinkReadCycleViewController.h"

class ZQVDialogueLinkReadRoleView;
class ZQVSpokenReadDialogueTableViewCell;

// The dialogue reading screen (item type "3"): one dialogue of the homework at a time (`environment`),
// read once per role. Before each pass a countdown names the child's role; the other roles' lines
// play with a ring round their avatar and the child's lines are recorded within the sentence limit
// (0.3 s after they become current). After the last pass the dialogue is scored as one, and the
// panel offers the next dialogue with unread lines, loaded on this same screen, or the way back.
// Homework readings (`appType` "2") show no role banner and resume a pause directly; the English
// section's ("1", and "3") show the banner, the title "Dialog n" and the pause sheet.
class ZQVDialogueLinkReadViewController : public ZQVLinkReadCycleViewController {
 public:
  ZQVDialogueLinkReadViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Loads the dialogue at `environment` and starts it; an index or a dialogue that is not there
  // leaves the screen at once.
  virtual void dialogueContent();
  // The current line: recorded when it is the child's role's, else played.
  virtual void playRead();
  // The banner, made on first use.
  virtual const std::shared_ptr<ZQVDialogueLinkReadRoleView>& roleView();
  // "连续跟读"; a skin calls its own from its set-up.
  virtual void topViewTitle();

  void createLayerView() override;
  void showDpokenReadWaitingView() override;
  void endWaiting() override;
  void playSoLo() override;
  void playPrompt() override;
  void stopAudio() override;
  void nextWord() override;
  void timerSelector() override;
  double timeLimit() const override;
  void setRecordProgress(double value) override;
  void resetRecordBar() override {}
  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void botButtonClick() override;
  void restartCurrentItem() override;
  void applyScores(const ZQVSpokenVoiceScoreListModel& scores) override;
  std::string auditButtonTitle() const override;
  bool scoreNext() const override { return nextDialogue() != -1; }
  long scoreNextType() const override { return scoreNext() ? 3 : 4; }
  long scoreItemType() const override { return 3; }
  std::string avgScore() const override;
  bool goNextLinkRead() override;
  void spokenReadReadScoreViewReReadClick() override;
  void startFromFirstItem() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  long environment = 0;
  std::vector<std::string> dialogUsers;
  std::size_t dialogItem = 0;

  // The role the child plays in this pass; empty when there is none.
  std::string currentRole() const;
  // The picture of the first line `role` speaks; empty when no line is that role's.
  std::string rolePicture(const std::string& role) const;
  // Whether line `row` belongs to the current role.
  bool isOwnLine(long row) const;
  // The dialogue after this one that is due, or -1.
  int nextDialogue() const;
  bool showsRoleBanner() const { return appType == "1" || appType == "3"; }

 private:
  const ZQVSpokenReadSentenceModel* sentenceAt(long row) const;
  std::shared_ptr<ZQVSpokenReadDialogueTableViewCell> currentRow();

  std::shared_ptr<ZQVDialogueLinkReadRoleView> roleView_;
};
