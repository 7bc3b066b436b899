#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/ZQVThumbnailViews.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
class NavigationController;
}  // namespace ui
class ZQVLineDownStudentDetailsTableViewCell;

// What the child's row of an offline homework asks of its screen. Each operation is optional: the
// row sends it only when the delegate answers it (a non-empty result).
class ZQVLineDownStudentDetailsTableViewCellDelegate {
 public:
  virtual ~ZQVLineDownStudentDetailsTableViewCellDelegate() = default;
  // The player's delete button: once for each voice of the recording.
  virtual std::optional<bool> lineDownStudentDetailsTableViewCellDelVoiceFile(ZQVLineDownStudentDetailsTableViewCell&,
                                                                               const HomeWorkVoicePtr&) {
    return std::nullopt;
  }
  // The record button.
  virtual void lineDownStudentDetailsTableViewCellAddVoiceFile(ZQVLineDownStudentDetailsTableViewCell&) {}
  // A picture deleted in the grid or the browser (nothing when the index was past the end).
  virtual void lineDownStudentDetailsTableViewCellDelImageFile(ZQVLineDownStudentDetailsTableViewCell&,
                                                               const HomeWorkImagePtr&) {}
  // The grid's add tile.
  virtual void lineDownStudentDetailsTableViewCellAddImageFile(ZQVLineDownStudentDetailsTableViewCell&) {}
};

// The child's part of an offline homework on a white card: for offline flag "2" the photos asked
// for (five per line, at most three, an add tile while editable; a tap opens them full size, with
// a delete item while editable); for flag "3" the recording in a playback bar, or a record button.
// The row changes nothing but the voice list it reports deleted: every add and delete goes to the
// delegate, which keeps the homework's lists.
class ZQVLineDownStudentDetailsTableViewCell : public ui::TableViewCell,
                                               public ZQVPlayVoiceViewDelegate,
                                               public ZQVThumbnailViewsDelegate,
                                               public ZQVImageBrowserViewControllerDelegate {
 public:
  static constexpr const char* kIdentifier = "ZQVLineDownStudentDetailsTableViewCell";
  ZQVLineDownStudentDetailsTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showTableViewCell(const HomeWorkPtr& homework);
  static double tableViewCellH(const ZQVChildUpHomeWorkModel& homework);
  void createThumbnailViews(const HomeWorkPtr& homework);
  void reLoadImageArray(const HomeWorkPtr& homework);
  void createPlayVoiceView(const HomeWorkPtr& homework);
  void voiceButtonClick();

  void thumbnailViewsImageClick(std::int64_t index) override;
  void thumbnailViewsDeleteImageClick(std::int64_t index) override;
  void thumbnailViewsAddImageClick() override;
  void imageBrowserViewControllerDelete(long index) override;
  void delVoiceView_VoiceFile(ZQVPlayVoiceView& view) override;

  std::shared_ptr<ZQVLineDownStudentDetailsTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVLineDownStudentDetailsTableViewCellDelegate>& d) { delegate_ = d; }
  bool isEditor() const { return isEditor_; }
  void setIsEditor(bool on) { isEditor_ = on; }
  std::shared_ptr<ui::NavigationController> navigationCtrl() const { return navigationCtrl_.lock(); }
  void setNavigationCtrl(const std::shared_ptr<ui::NavigationController>& navigation) { navigationCtrl_ = navigation; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<ZQVThumbnailViews>& thumbnailViews() const { return thumbnailViews_; }
  const std::shared_ptr<ZQVPlayVoiceView>& playVoiceView() const { return playVoiceView_; }
  const std::shared_ptr<ui::Button>& voiceButton() const { return voiceButton_; }
  const HomeWorkPtr& homeModel() const { return homeModel_; }
  const char* className() const override { return "ZQVLineDownStudentDetailsTableViewCell"; }

 private:
  void createElement();
  void setTexts(const char* title, const char* subTitle);
  std::weak_ptr<ui::NavigationController> navigationCtrl_;
  std::weak_ptr<ZQVLineDownStudentDetailsTableViewCellDelegate> delegate_;
  bool isEditor_ = false;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> subTitleLabel_;
  std::shared_ptr<ZQVThumbnailViews> thumbnailViews_;
  std::shared_ptr<ZQVPlayVoiceView> playVoiceView_;
  HomeWorkPtr homeModel_;
  std::shared_ptr<ui::Button> voiceButton_;
};
