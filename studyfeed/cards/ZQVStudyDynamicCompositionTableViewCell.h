/*
 * Declares a feed card cell with two forms and the delegate that hears its button. A cell is
 * created in one form and keeps it, so it has to be filled with the show method of that form; the
 * other one returns early when a view it needs is null. The static heights need just the model, so
 * they can be asked for before a cell exists.
 */
#pragma once
#include <memory>
#include <string>

#include "studyfeed/cards/StudyDynamicCardCell.h"

class ZQVBottomButtonView;
class ZQVContentAbstractView;
class ZQVSpokenScoreView;
class ZQVStudyDynamicCompositionTableViewCell;

class ZQVStudyDynamicCompositionTableViewCellDelegate {
 public:
  virtual ~ZQVStudyDynamicCompositionTableViewCellDelegate() = default;
  // The cell passes itself and the code of the button, which is 30 here.
  virtual void studyDynamicCompositionTableViewCell(ZQVStudyDynamicCompositionTableViewCell& cell, int clickType) = 0;
};

// The feed card of a composition homework: once finished, the summary, the score block and
// "查看作文详情" (code 30); else the two lines saying it was not finished in time.
class ZQVStudyDynamicCompositionTableViewCell : public StudyDynamicCardCell {
 public:
  static std::shared_ptr<ZQVStudyDynamicCompositionTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                                const std::string& reuseIdentifier);
  static std::shared_ptr<ZQVStudyDynamicCompositionTableViewCell> initUnfinishedWithStyle(
      ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  // Public so that the two factories can use std::make_shared; they differ just in the flag.
  ZQVStudyDynamicCompositionTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                          bool unfinished);

  void showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  void showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  static double cellHeightModel(const ZQVStudyDynamicModel& item);
  static double cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item);
  void buttonViewClick();

  void setDelegate(std::weak_ptr<ZQVStudyDynamicCompositionTableViewCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<ZQVContentAbstractView>& abstractView() const { return abstractView_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine2() const { return dashLine2_; }
  const std::shared_ptr<ZQVSpokenScoreView>& scoreView() const { return scoreView_; }
  const std::shared_ptr<ZQVBottomButtonView>& buttonView() const { return buttonView_; }
  const char* className() const override { return "ZQVStudyDynamicCompositionTableViewCell"; }

 private:
  // Weak, so the cell does not keep its delegate alive.
  std::weak_ptr<ZQVStudyDynamicCompositionTableViewCellDelegate> delegate_;
  std::shared_ptr<ZQVContentAbstractView> abstractView_;
  std::shared_ptr<ZQVDashedLine> dashLine2_;
  // Null in the unfinished form, as is buttonView_; the summary and dashed line exist there but
  // are hidden.
  std::shared_ptr<ZQVSpokenScoreView> scoreView_;
  std::shared_ptr<ZQVBottomButtonView> buttonView_;
};
