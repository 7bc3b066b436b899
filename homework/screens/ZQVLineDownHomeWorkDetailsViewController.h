#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/HomeworkDetailsFields.h"
#include "homework/screens/ZQVLineDownStudentDetailsTableViewCell.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoiceView.h"
#include "ui/Image.h"

namespace kits {
struct PickedImage;
}
namespace ui {
class Button;
}
class ZQVUserInfoModel;
class ZQVHomeworkDetailsHeadView;

// Told by the offline and spoken detail screens after a homework was handed in, just before they pop.
class ZQVLineDownHomeWorkDetailsViewControllerDelegate {
 public:
  virtual ~ZQVLineDownHomeWorkDetailsViewControllerDelegate() = default;
  virtual void sumbitLineDownHomeWorkSuccessful() {}
};

// The offline homework's "作业详情" screen: the homework's header, the teacher's attachments, a
// reminder and the child's part. By the homework's offline flag the parent confirms it ("1"), hands
// in up to three photos from the camera or the album ("2") or one recording ("3"). The bottom button
// uploads what is new, then hands in the new addresses with the ids of what was removed; the
// delegate hears of it before the screen pops. All edits live in the copy of the record the opener
// handed in. States: 0 unfinished (editable), 1 finished (reloaded, editable until the deadline by
// the server's time), 2 expired (read only).
class ZQVLineDownHomeWorkDetailsViewController : public BaseTableViewController,
                                                 public HomeworkDetailsFields,
                                                 public ZQVLineDownStudentDetailsTableViewCellDelegate,
                                                 public ZQVRecordingVoiceViewDelegate,
                                                 public ZQVPlayVoiceViewDelegate {
 public:
  // Alert tags.
  static constexpr long kConfirmAlert = 11101, kNoPicturesAlert = 11102, kNoRecordingAlert = 11103,
                        kUnsavedRecordingAlert = 11105, kUnsavedChangesAlert = 11106;
  static constexpr const char* kPhotoCameraNotification = "USERINFORMATIONVIEW_PHOTOCAMERA";
  // No side of a scaled picture is longer than this.
  static constexpr double kLargestSide = 4096;

  ~ZQVLineDownHomeWorkDetailsViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;
  void rightItemAction() override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void setTheNavTabBar();
  void reLoadHomeWorkDeoneDetail();
  bool homeWorkEditor() const;
  void photoalbumr();
  void photocamera();
  void clearPhotoAlbumr();
  void createSubmitBot();
  void noDoneChildClick() {}
  // The action sheet "相册" (0) / "拍照" (1) / "取消" (2).
  void actionSheetClickedButtonAtIndex(long index);
  // Camera: a picture taken, or cancelled (nothing).
  void imagePickerControllerDidFinishPickingImage(const std::optional<kits::PickedImage>& picked);
  void imagePickerControllerDidCancel();
  // Album: the chosen pictures.
  void didFinishPickingPhotos(const std::vector<kits::PickedImage>& items);

  // A picture redrawn to cover 414 × 736 when a side is larger (a side below the box grows); the
  // picture itself otherwise. The size rule alone: scaledSize.
  static ui::ImagePtr scaleImage(const ui::ImagePtr& image);
  static ui::ImagePtr scaleImage(const ui::ImagePtr& image, double toScale);
  static ui::Size scaledSize(ui::Size size);
  // How many more photos the album may offer: 3 less those shown, never below 0.
  static int albumMaximum(const ZQVChildUpHomeWorkModel& homework);

  // The hand-in.
  void doneChildClick();
  void subMitSend();
  void subMitImageSend();
  void subMitVoiceSend();
  void uploadFile();
  void sumbitLineDownHomeWork();
  void alertViewClickedButtonAtIndex(long tag, long buttonIndex);

  // Child's row, recording panel, playback bar.
  std::optional<bool> lineDownStudentDetailsTableViewCellDelVoiceFile(ZQVLineDownStudentDetailsTableViewCell& cell,
                                                                       const HomeWorkVoicePtr& voice) override;
  void lineDownStudentDetailsTableViewCellAddVoiceFile(ZQVLineDownStudentDetailsTableViewCell& cell) override;
  void lineDownStudentDetailsTableViewCellDelImageFile(ZQVLineDownStudentDetailsTableViewCell& cell,
                                                       const HomeWorkImagePtr& picture) override;
  void lineDownStudentDetailsTableViewCellAddImageFile(ZQVLineDownStudentDetailsTableViewCell& cell) override;
  void recordingVoiceView(ZQVRecordingVoiceView& view, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override;
  void delVoiceView_VoiceFile(ZQVPlayVoiceView&) override {}

  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate>& d) { delegate_ = d; }
  const HomeWorkPtr& lhomeModel() const { return lhomeModel_; }
  void setLhomeModel(HomeWorkPtr homework) { lhomeModel_ = std::move(homework); }
  const std::shared_ptr<ZQVHomeworkDetailsHeadView>& headView() const { return headView_; }
  const std::shared_ptr<ZQVRecordingVoiceView>& recordingVoiceView() const { return recordingVoiceView_; }
  bool isCameraShown() const { return cameraShown_; }
  bool isPickerShown() const { return pickerShown_; }
  const std::shared_ptr<ui::View>& submitBgView() const { return submitBgView_; }
  const std::shared_ptr<ui::Button>& doneChildButton() const { return doneChildButton_; }
  const std::shared_ptr<ui::Button>& noDoneChildButton() const { return noDoneChildButton_; }
  const std::optional<std::string>& uploadAudioUrl() const { return uploadAudioUrl_; }
  const std::optional<std::vector<std::string>>& uploadImageUrl() const { return uploadImageUrl_; }
  const std::optional<std::vector<std::string>>& deleteImageids() const { return deleteImageids_; }
  bool isDelete() const { return isDelete_; }

 private:
  struct Submission;
  friend struct Submission;
  bool hasTeacherRow() const;
  void subMitAttachments(bool present, long missingAlert, const char* missingText);
  void startObservingCamera();
  void stopObservingCamera();
  void addDeletedId(const std::string& attachId);
  // Appends scaled pictures on the main loop, after they were made on a queue of their own.
  void addPictures(const std::vector<ui::ImagePtr>& pictures);
  void popSelf();
  std::shared_ptr<Submission> submission();

  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate_;
  HomeWorkPtr lhomeModel_;
  std::shared_ptr<ZQVHomeworkDetailsHeadView> headView_;
  std::shared_ptr<ZQVRecordingVoiceView> recordingVoiceView_;
  bool cameraShown_ = false;
  bool pickerShown_ = false;
  std::shared_ptr<ui::View> submitBgView_;
  std::shared_ptr<ui::Button> doneChildButton_;
  std::shared_ptr<ui::Button> noDoneChildButton_;  // never made
  std::optional<std::string> uploadAudioUrl_;
  std::optional<std::vector<std::string>> uploadImageUrl_;
  std::optional<std::vector<std::string>> deleteImageids_;
  bool isDelete_ = false;
  int pickGeneration_ = 0;  // a camera closed by the sign-in notice answers no more
};
