#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ZQVThumbnailViews.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
class NavigationController;
}  // namespace ui
class ZQVPlayVoiceView;

// The teacher's part of an offline homework: a notice line, the teacher's pictures (five per line,
// a tap opens them full size) and a playback bar of the teacher's voice, on a white card.
// The grid, the dotted separator and the bar are made once per row and kept when it is reused.
class ZQVLineDownTeacherDetailsTableViewCell : public ui::TableViewCell, public ZQVThumbnailViewsDelegate {
 public:
  static constexpr const char* kIdentifier = "ZQVLineDownTeacherDetailsTableViewCell";
  ZQVLineDownTeacherDetailsTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showTableViewCell(const HomeWorkPtr& homework);
  static double tableViewCellH(const ZQVChildUpHomeWorkModel& homework);
  // A white view of `frame` with square grey dots along its top edge.
  static std::shared_ptr<ui::View> dottedlineView(const ui::Rect& frame);

  void createThumbnailViews(const HomeWorkPtr& homework);
  void reLoadImageArray(const HomeWorkPtr& homework);
  void createplayVoiceView(const HomeWorkPtr& homework);
  void describeViewShow() {}

  void thumbnailViewsImageClick(std::int64_t index) override;
  void thumbnailViewsDeleteImageClick(std::int64_t) override {}
  void thumbnailViewsAddImageClick() override {}

  std::shared_ptr<ui::NavigationController> navigationCtrl() const { return navigationCtrl_.lock(); }
  void setNavigationCtrl(const std::shared_ptr<ui::NavigationController>& navigation) { navigationCtrl_ = navigation; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& annexTitleLabel() const { return annexTitleLabel_; }
  const std::shared_ptr<ZQVThumbnailViews>& thumbnailViews() const { return thumbnailViews_; }
  const std::shared_ptr<ui::View>& annexLineView() const { return annexLineView_; }
  const std::shared_ptr<ZQVPlayVoiceView>& playVoiceView() const { return playVoiceView_; }
  const HomeWorkPtr& homeModel() const { return homeModel_; }
  const char* className() const override { return "ZQVLineDownTeacherDetailsTableViewCell"; }

 private:
  void createElement();
  std::weak_ptr<ui::NavigationController> navigationCtrl_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> annexTitleLabel_;
  std::shared_ptr<ZQVThumbnailViews> thumbnailViews_;
  std::shared_ptr<ui::View> annexLineView_;
  std::shared_ptr<ZQVPlayVoiceView> playVoiceView_;
  HomeWorkPtr homeModel_;
};
