/*
 * Declares the feed cell for a self-written composition and the delegate that hears its clicks.
 * The owner asks the static cellHeightModel for the row height, hands the item to
 * showCellDataModel and receives taps through the delegate. The cell refers to its delegate
 * weakly, so the owner must keep the delegate alive.
 */
#pragma once
#include <memory>
#include <string>

#include "studyfeed/cards/StudyDynamicCardCell.h"

class ZQVBottomButtonView;
class ZQVContentAbstractView;
class ZQVStudyDynamicIndeCompoTableViewCell;

class ZQVStudyDynamicIndeCompoTableViewCellDelegate {
 public:
  virtual ~ZQVStudyDynamicIndeCompoTableViewCellDelegate() = default;
  // clickType is 30 for each call this cell makes; the cell passes itself so that one delegate can
  // serve many rows.
  virtual void studyDynamicIndeCompoTableViewCell(ZQVStudyDynamicIndeCompoTableViewCell& cell, int clickType) = 0;
};

// The feed card of a composition the child wrote on their own: the title without the
// assigned-by line, the summary and "查看作文详情" (code 30).
class ZQVStudyDynamicIndeCompoTableViewCell : public StudyDynamicCardCell {
 public:
  ZQVStudyDynamicIndeCompoTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  // Static, so a row can be measured before a cell exists for it.
  static double cellHeightModel(const ZQVStudyDynamicModel& item);
  void buttonViewClick();

  void setDelegate(std::weak_ptr<ZQVStudyDynamicIndeCompoTableViewCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<ZQVContentAbstractView>& abstractView() const { return abstractView_; }
  const std::shared_ptr<ZQVBottomButtonView>& buttonView() const { return buttonView_; }
  const char* className() const override { return "ZQVStudyDynamicIndeCompoTableViewCell"; }

 private:
  std::weak_ptr<ZQVStudyDynamicIndeCompoTableViewCellDelegate> delegate_;
  // Created in the constructor and kept for the cell's life; a reused cell only refills it.
  std::shared_ptr<ZQVContentAbstractView> abstractView_;
  std::shared_ptr<ZQVBottomButtonView> buttonView_;
};
