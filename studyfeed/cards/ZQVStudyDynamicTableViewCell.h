/*
 * Declares the synchronous homework cell, its three modes and its click delegate. Each mode has an
 * init function, a show method and a height method, and the three must be used as a set. It
 * derives straight from ui::TableViewCell and so holds its own date label, card box, title and
 * lines. Views that belong to another mode stay null, which also makes their accessors return
 * null.
 */
#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class ZQVBottomButtonView;
class ZQVDashedLine;
class ZQVFunctionRecommendView;
class ZQVScoreView;
class ZQVStudyDynamicTitleView;
class ZQVUnfinishedView;
class ZQVStudyDynamicTableViewCell;
struct ZQVStudyDynamicModel;

class ZQVStudyDynamicTableViewCellDelegate {
 public:
  virtual ~ZQVStudyDynamicTableViewCellDelegate() = default;
  // clickType is 10, 11 or 90 when the call comes from one of the cell's own controls.
  virtual void studyDynamicTableViewCell(ZQVStudyDynamicTableViewCell& cell, int clickType) = 0;
};

// The feed card of a synchronous homework. Made in one of three modes and kept in it: the result
// (score box; a strip "去岚舟网订正错题" when there are wrong questions, code 11), the end for the
// class (score box with averages; the flipped-classroom recommendation, code 90) and unfinished
// (the make-up advice; a strip "去岚舟网补练作业", code 10).
class ZQVStudyDynamicTableViewCell : public ui::TableViewCell {
 public:
  // Decides in the constructor which views are made; there is no setter, so a cell can be reused
  // only for items of the same mode.
  enum class Mode { Result, End, Unfinished };

  static std::shared_ptr<ZQVStudyDynamicTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);
  static std::shared_ptr<ZQVStudyDynamicTableViewCell> initEndWithStyle(ui::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier);
  static std::shared_ptr<ZQVStudyDynamicTableViewCell> initUnfinishedWithStyle(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier);
  // Shares the common setup among the three init functions; public so that std::make_shared can
  // call it.
  ZQVStudyDynamicTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier, Mode mode);

  // Fills a Result cell; a null item leaves the previous content in place.
  void showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  // Fills an End cell and does nothing on the other two modes, which lack the recommendation.
  void showCellDataEndModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  // Fills an Unfinished cell and does nothing on the other two modes, which lack the advice view.
  void showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  // The height methods are static and work from the item alone, so the table can size rows before
  // it makes cells.
  static double cellHeightModel(const ZQVStudyDynamicModel& item);
  static double cellHeightEndModel(const ZQVStudyDynamicModel& item);
  static double cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item);

  // Each click method is the target of one control, and the code it reports is what tells the
  // delegate which control it was.
  void commentScoreButtonViewClick() { report(11); }
  void recommendButtonViewClick() { report(90); }
  void unfinishedButtonViewClick() { report(10); }

  void setDelegate(std::weak_ptr<ZQVStudyDynamicTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  Mode mode() const { return mode_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ZQVStudyDynamicTitleView>& titelView() const { return titelView_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ZQVScoreView>& scoreView() const { return scoreView_; }
  const std::shared_ptr<ZQVUnfinishedView>& unfinishedView() const { return unfinishedView_; }
  const std::shared_ptr<ZQVBottomButtonView>& buttonView() const { return buttonView_; }
  const std::shared_ptr<ZQVFunctionRecommendView>& recommendView() const { return recommendView_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine() const { return dashLine_; }
  const char* className() const override { return "ZQVStudyDynamicTableViewCell"; }

 private:
  void initElements();
  void initCommentScoreView();
  void initCommentScoreEndView();
  void initUnfinishedView();
  // Needs scoreView_ or unfinishedView_ to be in place, because the line is set at its bottom
  // edge.
  void addDashLine();
  void showCommon(const ZQVStudyDynamicModel& item);
  void report(int clickType);

  Mode mode_;
  // Weak, so that a delegate which owns the table and its cells does not form a cycle with them.
  std::weak_ptr<ZQVStudyDynamicTableViewCellDelegate> delegate_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ZQVStudyDynamicTitleView> titelView_;
  std::shared_ptr<ui::View> line_;
  // Present in Result and End, null in Unfinished.
  std::shared_ptr<ZQVScoreView> scoreView_;
  std::shared_ptr<ZQVUnfinishedView> unfinishedView_;
  // Present in Result and Unfinished with different styles and targets, null in End.
  std::shared_ptr<ZQVBottomButtonView> buttonView_;
  std::shared_ptr<ZQVFunctionRecommendView> recommendView_;
  // Empty until addDashLine first runs, which each mode's builder takes care of.
  std::shared_ptr<ZQVDashedLine> dashLine_;
};
