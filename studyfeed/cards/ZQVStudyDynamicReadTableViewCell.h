#pragma once
#include <memory>
#include <string>

#include "studyfeed/cards/StudyDynamicCardCell.h"

class ZQVChildReadView;
class ZQVFunctionRecommendView;
class ZQVSpokenScoreView;
class ZQVUnfinishedView;
class ZQVStudyDynamicReadTableViewCell;

class ZQVStudyDynamicReadTableViewCellDelegate {
 public:
  virtual ~ZQVStudyDynamicReadTableViewCellDelegate() = default;
  virtual void studyDynamicReadTableViewCell(ZQVStudyDynamicReadTableViewCell& cell, int clickType) = 0;
};

// The feed card of a read-aloud homework: the child's reading and the score block once it has
// closed, else a two-line reminder that it was not finished in time. It has no button.
class ZQVStudyDynamicReadTableViewCell : public StudyDynamicCardCell {
 public:
  static std::shared_ptr<ZQVStudyDynamicReadTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
  static std::shared_ptr<ZQVStudyDynamicReadTableViewCell> initUnfinishedWithStyle(ui::TableViewCellStyle style,
                                                                                   const std::string& reuseIdentifier);
  ZQVStudyDynamicReadTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier, bool unfinished);

  void showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item, const std::string& playingNoticeId);
  void showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  static double cellHeightModel(const ZQVStudyDynamicModel& item);
  static double cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item);

  // Reports no control is wired to.
  void buttonViewClick() { report(20); }
  void recommendButtonViewClick() { report(91); }

  void setDelegate(std::weak_ptr<ZQVStudyDynamicReadTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ZQVChildReadView>& childReadView() const { return childReadView_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine2() const { return dashLine2_; }
  const std::shared_ptr<ZQVSpokenScoreView>& scoreView() const { return scoreView_; }
  const std::shared_ptr<ZQVFunctionRecommendView>& recommendView() const { return recommendView_; }
  // Declared for an unfinished block; this card tells a late homework by its two reminder lines
  // and never makes one.
  const std::shared_ptr<ZQVUnfinishedView>& unfinishedView() const { return unfinishedView_; }
  const char* className() const override { return "ZQVStudyDynamicReadTableViewCell"; }

 private:
  void report(int clickType);

  std::weak_ptr<ZQVStudyDynamicReadTableViewCellDelegate> delegate_;
  std::shared_ptr<ZQVChildReadView> childReadView_;
  std::shared_ptr<ZQVDashedLine> dashLine2_;
  std::shared_ptr<ZQVSpokenScoreView> scoreView_;
  std::shared_ptr<ZQVFunctionRecommendView> recommendView_;
  std::shared_ptr<ZQVUnfinishedView> unfinishedView_;
};
