/*
 * Declares the spoken homework cell and its click delegate. The owner picks a form through one of
 * the two init functions and from then on uses the show and height methods of that form. The
 * choice cannot be changed later, so a reuse identifier should stand for one form only. The click
 * methods are public and simply forward fixed codes through report.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "studyfeed/cards/StudyDynamicCardCell.h"

class ZQVBottomButtonView;
class ZQVChildReadView;
class ZQVFunctionRecommendView;
class ZQVSpokenScoreView;
class ZQVUnfinishedView;
class ZQVStudyDynamicSpokenTableViewCell;

class ZQVStudyDynamicSpokenTableViewCellDelegate {
 public:
  virtual ~ZQVStudyDynamicSpokenTableViewCellDelegate() = default;
  // Receives the cell and a code that tells which control was used, so one method covers both
  // forms of the card.
  virtual void studyDynamicSpokenTableViewCell(ZQVStudyDynamicSpokenTableViewCell& cell, int clickType) = 0;
};

// The feed card of a spoken-English homework. The result card plays the child's reading, shows
// the score block and, once the homework has closed, recommends the English section (code 91);
// the unfinished card shows the spoken reminder and "去补练作业" (code 21).
class ZQVStudyDynamicSpokenTableViewCell : public StudyDynamicCardCell {
 public:
  static std::shared_ptr<ZQVStudyDynamicSpokenTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier);
  // Makes the form that showCellDataUnfinishedModel fills; showCellDataModel does nothing on it.
  static std::shared_ptr<ZQVStudyDynamicSpokenTableViewCell> initUnfinishedWithStyle(
      ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  // Public because std::make_shared in the init functions has to reach it.
  ZQVStudyDynamicSpokenTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier, bool unfinished);

  // playingNoticeId is handed to both the reading block and the score block, so the two get the
  // same playback state.
  void showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item, const std::string& playingNoticeId);
  void showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  static double cellHeightModel(const ZQVStudyDynamicModel& item);
  // Goes with showCellDataUnfinishedModel; cellHeightModel counts reading and score blocks that
  // this form lacks.
  static double cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item);

  void buttonViewClick() { report(20); }
  void unfinishedButtonViewClick() { report(21); }
  // Wired to recommendView_, which exists in the result form only.
  void recommendButtonViewClick() { report(91); }

  void setDelegate(std::weak_ptr<ZQVStudyDynamicSpokenTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ZQVChildReadView>& childReadView() const { return childReadView_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine2() const { return dashLine2_; }
  const std::shared_ptr<ZQVSpokenScoreView>& scoreView() const { return scoreView_; }
  const std::shared_ptr<ZQVFunctionRecommendView>& recommendView() const { return recommendView_; }
  const std::shared_ptr<ZQVUnfinishedView>& unfinishedView() const { return unfinishedView_; }
  const std::shared_ptr<ZQVBottomButtonView>& buttonView() const { return buttonView_; }
  // Declared for a jump address of the card; nothing sets or reads it yet.
  const std::string& jumpUrl() const { return jumpUrl_; }
  void setJumpUrl(std::string url) { jumpUrl_ = std::move(url); }
  const char* className() const override { return "ZQVStudyDynamicSpokenTableViewCell"; }

 private:
  void report(int clickType);

  // Weak, so the cell does not keep its delegate alive; clicks are lost without error once the
  // delegate is gone.
  std::weak_ptr<ZQVStudyDynamicSpokenTableViewCellDelegate> delegate_;
  // This view, dashLine2_, scoreView_ and recommendView_ are set together in the result form and
  // are null in the unfinished one.
  std::shared_ptr<ZQVChildReadView> childReadView_;
  std::shared_ptr<ZQVDashedLine> dashLine2_;
  std::shared_ptr<ZQVSpokenScoreView> scoreView_;
  std::shared_ptr<ZQVFunctionRecommendView> recommendView_;
  // Set together with buttonView_ in the unfinished form; both are null in the result form, so
  // callers of the accessors must check.
  std::shared_ptr<ZQVUnfinishedView> unfinishedView_;
  std::shared_ptr<ZQVBottomButtonView> buttonView_;
  std::string jumpUrl_;
};
