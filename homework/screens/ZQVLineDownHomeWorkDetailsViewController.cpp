/*
 * Shows one homework as table rows, lets a parent add or delete pictures and a recording, and
 * hands the result in. homeworkType_ steers all of it: 0 is open for a first hand-in, 1 loads the
 * stored details and allows changes until the end time, and 2 shows at most the teacher's row.
 * Edits go straight into homeModel_, after which the submit bar is brought up. A hand-in passes
 * the attachment check and, for type 0, an alert, then uploads the files and submits their urls
 * through a Submission, which reports back to the delegate and the screen. Picture work runs on a
 * separate queue and returns to the main queue before it touches the record.
 */
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"

#include <algorithm>
#include <cmath>

#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVUIAlertView.h"
#include "homework/ZQVLearningGardenManager.h"
#include "homework/requests/ZQVUpHomeWorkListRequest.h"
#include "homework/requests/ZQVUploadHomeWorkFileRequest.h"
#include "homework/screens/HomeworkCellStyle.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVLineDownRemindDetailsTableViewCell.h"
#include "homework/screens/ZQVLineDownTeacherDetailsTableViewCell.h"
#include "kits/ImagePicker.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace line_down_details_detail {

constexpr const char* kNetworkError = "网络异常稍后重试";
// The camera and the album path both ask for their serial queue by this name.
constexpr const char* kPictureQueue = "NOTFICATION_SEND_DIS";

// Judged by the url alone, which decides whether leaving must ask first. Whether a file counts as
// new for the hand-in is judged by its attachId instead, in Submission::uploaded.
bool notUploaded(const std::string& url) { return url.empty(); }

// A missing child, or one without a user id, gives an empty string, so the requests are still
// built and carry an empty studentUserId.
std::string childId(const std::shared_ptr<ZQVUserInfoModel>& child) {
  return child && child->userId ? *child->userId : std::string();
}

// A decoded picture made as the picker's bytes ask (upright by its orientation tag), then scaled.
ui::ImagePtr pictureOf(const kits::PickedImage& picked, double scale) {
  // scaleImage passes a null image through, so the result can be null and both callers skip such a
  // picture.
  auto image = ui::Image::withData(std::vector<std::uint8_t>(picked.bytes.begin(), picked.bytes.end()), scale);
  return ZQVLineDownHomeWorkDetailsViewController::scaleImage(image);
}

}  // namespace line_down_details_detail

using namespace line_down_details_detail;

// One hand-in run. It holds what the requests need, so that leaving the screen meanwhile neither
// drops the run halfway nor lets a closure reach a screen that is gone: the run ends, the delegate
// hears of a success, and only a screen still alive shows the outcome.
struct ZQVLineDownHomeWorkDetailsViewController::Submission {
  // Shared with the screen, not copied: uploaded() and submit() read the attachments from this
  // same record after the upload. If the screen loads another record meanwhile, the run stays with
  // the one it started on.
  HomeWorkPtr homework;
  std::string studentUserId;
  // The ids as they stood when the run began; a deletion made afterwards is not part of this
  // hand-in. Ids of recordings and pictures are mixed here.
  std::optional<std::vector<std::string>> deleteImageids;
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate;
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> screen;

  // Hands over all pictures and recordings of the record, those with an attachId included; without
  // attachments both lists go out empty. Both closures own the run, which keeps it alive while the
  // upload is pending even if the screen has gone.
  static void upload(const std::shared_ptr<Submission>& run) {
    const auto& attach = run->homework->studentAttach;
    ZQVUploadHomeWorkFileRequest::Images images;
    ZQVUploadHomeWorkFileRequest::Voices voices;
    if (attach && attach->image) images = *attach->image;
    if (attach && attach->audio) voices = *attach->audio;
    ZQVUploadHomeWorkFileRequest::uploadImages(
        images, voices, [run] { uploaded(run); },
        [run](const std::optional<sys::Error>& error) { failed(run, error); },
        sys::Json{{"studentUserId", run->studentUserId}});
  }

  // Picks out what is new. An attachId marks a file that is already stored, so just the files
  // without one are sent: pictures with the ids "7", "" and "" give two urls. For audio the first
  // entry alone counts. When all pictures are old, the list is present but empty, which submit()
  // treats like no list.
  static void uploaded(const std::shared_ptr<Submission>& run) {
    const auto& attach = run->homework->studentAttach;
    std::optional<std::string> audioUrl;
    if (attach && attach->audio && !attach->audio->empty() && attach->audio->front() &&
        attach->audio->front()->attachId.empty())
      audioUrl = attach->audio->front()->url;
    std::optional<std::vector<std::string>> imageUrls;
    if (attach && attach->image && !attach->image->empty()) {
      imageUrls.emplace();
      for (const auto& picture : *attach->image)
        if (picture && picture->attachId.empty()) imageUrls->push_back(picture->url);
    }
    // The screen keeps the urls because sumbitLineDownHomeWork() submits from these two fields
    // without an upload of its own.
    if (auto screen = run->screen.lock()) {
      screen->uploadAudioUrl_ = audioUrl;
      screen->uploadImageUrl_ = imageUrls;
    }
    submit(run, audioUrl, imageUrls);
  }

  // Builds the request from the fixed fields plus what changed. Additions and deletions are
  // independent of each other, and either part is left out of the parameters when it has nothing
  // to carry.
  static void submit(const std::shared_ptr<Submission>& run, const std::optional<std::string>& audioUrl,
                     const std::optional<std::vector<std::string>>& imageUrls) {
    sys::Json params = {{"homeworkId", run->homework->homeworkId},
                        {"studentUserId", run->studentUserId},
                        {"homeworkType", "1"}};
    const bool withAudio = audioUrl && !audioUrl->empty();
    const bool withImages = imageUrls && !imageUrls->empty();
    // Without a new file addAttachments is absent altogether, rather than sent as an empty object.
    if (withAudio || withImages) {
      sys::Json add = sys::Json::object();
      const auto& attach = run->homework->studentAttach;
      if (withAudio && attach && attach->audio && !attach->audio->empty() && attach->audio->front()) {
        // The voice time is multiplied by 1000 and sent as text, so a voiceTime of 12 becomes the
        // length "12000".
        const long long seconds = sys::intValue(attach->audio->front()->voiceTime);
        add["audio"] = sys::Json::array({{{"url", *audioUrl}, {"length", std::to_string(seconds * 1000)}}});
      }
      if (withImages) add["imageArray"] = *imageUrls;
      params["addAttachments"] = add;
    }
    if (run->deleteImageids && !run->deleteImageids->empty()) params["delAttachIds"] = *run->deleteImageids;
    auto request = ZQVSumbitLineDownHomeWorkRequest::sumbitLineDownHomeWorkNetWork();
    // The closures hold the request as well as the run, so neither goes away while the callbacks
    // are kept.
    request->sumbitLineDownHomeWorkAction([request, run](const sys::Json&) { succeeded(run); },
                                          [request, run](const sys::Json&, const sys::Error& error) { failed(run, error); },
                                          params);
  }

  // The order matters. The screen is locked first, so it outlives whatever the delegate does; the
  // wait closes, the delegate hears of the success even when the screen is gone, and the pop comes
  // last. If the delegate has already navigated away, popSelf() finds another screen on top and
  // does nothing.
  static void succeeded(const std::shared_ptr<Submission>& run) {
    auto screen = run->screen.lock();
    if (screen) screen->closeWaitView();
    if (auto d = run->delegate.lock()) d->sumbitLineDownHomeWorkSuccessful();
    if (screen) screen->popSelf();
  }

  // The delegate is not told of a failure. The record keeps its attachments and the screen its
  // deleted ids, so pressing the button again starts a new run with the same changes.
  static void failed(const std::shared_ptr<Submission>& run, const std::optional<sys::Error>& error) {
    auto screen = run->screen.lock();
    if (!screen) return;
    screen->showErr(error ? &*error : nullptr, kNetworkError);
    screen->closeWaitView();
  }
};

// closeRecoringVoice() is static and runs even when this screen never created its recording view.
ZQVLineDownHomeWorkDetailsViewController::~ZQVLineDownHomeWorkDetailsViewController() {
  if (recordingVoiceView_) recordingVoiceView_->removeFromSuperview();
  ZQVRecordingVoiceView::closeRecoringVoice();
}

void ZQVLineDownHomeWorkDetailsViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  isDelete_ = false;
  tableviewShow();
  headView_ = ZQVHomeworkDetailsHeadView::initWithFrame({0, 0, sys::Device::screenWidth(), 100}, homeModel_, homeworkType_);
  tableview()->setTableHeaderView(headView_);
  // Type 0 gets its submit bar at once. Type 1 starts without one and receives it from
  // createSubmitBot() at the first edit. Type 2 gets neither a bar nor a reload.
  if (homeworkType_ == 0) createSubmitBot();
  else if (homeworkType_ == 1) reLoadHomeWorkDeoneDetail();
}

void ZQVLineDownHomeWorkDetailsViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setTheNavTabBar();
}

void ZQVLineDownHomeWorkDetailsViewController::setTheNavTabBar() {
  // The picture browser hides the bar; the details show theirs again when they come back.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  setNavBarWithTitle("作业详情");
  setNavBarBackItem();
}

// Until the reply arrives the rows show the record that came with the screen. A reply replaces the
// whole record, not single fields, so pointers into the old one no longer belong to what is shown.
// The weak reference lets the screen go while the request is pending.
void ZQVLineDownHomeWorkDetailsViewController::reLoadHomeWorkDeoneDetail() {
  if (!homeModel_) return;
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  ZQVLearningGardenManager::LGLineDownHomeWorkDoneDetail(
      homeModel_->homeworkId, childId(studentModel_), [weak](const HomeWorkPtr& homework, const std::optional<sys::Error>&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        // A failure, or a reply without its homework, leaves the record from the list in place.
        if (!homework) return;
        screen->homeModel_ = homework;
        screen->tableview()->reloadData();
      });
}

// Decides whether all other rows move down by one. The row count, the heights and the cells each
// ask this method, so they agree on the layout.
bool ZQVLineDownHomeWorkDetailsViewController::hasTeacherRow() const {
  return homeModel_ && homeModel_->teacherAttach && homeModel_->teacherAttach->hasAttachments();
}

// Type 2 has the teacher's row or nothing. The other types add the reminder row, and the student's
// row unless the flag is "1". With teacher attachments and flag "2" that makes 1 + 1 + 1 = 3 rows;
// without them and with flag "1" it is just 1.
int ZQVLineDownHomeWorkDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  if (!homeModel_) return 0;
  const int teacher = hasTeacherRow() ? 1 : 0;
  if (homeworkType_ == 2) return teacher;
  return teacher + 1 + (homeModel_->offHomeworkFlag != "1" ? 1 : 0);
}

std::optional<double> ZQVLineDownHomeWorkDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                                const ui::IndexPath& indexPath) {
  // Shifts the index so that the reminder is always 0. With a teacher row, rows 0, 1, 2 become -1,
  // 0, 1: teacher, reminder, student. Without one, row 0 is the reminder. The record is
  // dereferenced below without a check because the row count is 0 when there is none.
  const int row = indexPath.row - (hasTeacherRow() ? 1 : 0);
  if (row < 0) return ZQVLineDownTeacherDetailsTableViewCell::tableViewCellH(*homeModel_);
  if (row == 0) return ZQVLineDownRemindDetailsTableViewCell::tableViewCellH(*homeModel_);
  return ZQVLineDownStudentDetailsTableViewCell::tableViewCellH(*homeModel_);
}

ui::TableViewCellPtr ZQVLineDownHomeWorkDetailsViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                            const ui::IndexPath& indexPath) {
  // The same shift as for the heights; the two must change together, or a cell gets the height of
  // another kind of row.
  const int row = indexPath.row - (hasTeacherRow() ? 1 : 0);
  if (row < 0) {
    // The cast gives null both when no cell is waiting for reuse and when the waiting one is of
    // another type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<ZQVLineDownTeacherDetailsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZQVLineDownTeacherDetailsTableViewCell::kIdentifier));
    if (!cell)
      cell = std::make_shared<ZQVLineDownTeacherDetailsTableViewCell>(ui::TableViewCellStyle::Default,
                                                                      ZQVLineDownTeacherDetailsTableViewCell::kIdentifier);
    cell->showTableViewCell(homeModel_);
    cell->setNavigationCtrl(navigationController());
    return cell;
  }
  if (row == 0) {
    auto cell = std::dynamic_pointer_cast<ZQVLineDownRemindDetailsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZQVLineDownRemindDetailsTableViewCell::kIdentifier));
    if (!cell)
      cell = std::make_shared<ZQVLineDownRemindDetailsTableViewCell>(ui::TableViewCellStyle::Default,
                                                                     ZQVLineDownRemindDetailsTableViewCell::kIdentifier);
    cell->showTableViewCell(homeModel_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ZQVLineDownStudentDetailsTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVLineDownStudentDetailsTableViewCell::kIdentifier));
  if (!cell)
    cell = std::make_shared<ZQVLineDownStudentDetailsTableViewCell>(ui::TableViewCellStyle::Default,
                                                                    ZQVLineDownStudentDetailsTableViewCell::kIdentifier);
  cell->setDelegate(self<ZQVLineDownHomeWorkDetailsViewController>());
  // Worked out again at each fill, so a reused cell does not keep an earlier answer once the end
  // time or the record has changed.
  cell->setIsEditor(homeWorkEditor());
  cell->showTableViewCell(homeModel_);
  cell->setNavigationCtrl(navigationController());
  return cell;
}

// Both times come from the record, not from the device's clock, so the answer changes when a new
// record is loaded and not while the screen just stays open. An end time equal to sysTime still
// allows editing.
bool ZQVLineDownHomeWorkDetailsViewController::homeWorkEditor() const {
  if (homeworkType_ == 0) return true;
  if (homeworkType_ == 1) return homeModel_ && !(homeModel_->endTime < homeModel_->sysTime);
  return false;
}

// Called after each kind of edit as well as on load, so it must bear repetition: the list's frame
// is set again, but the bar is built once. Homework that can't be edited never gets a bar.
void ZQVLineDownHomeWorkDetailsViewController::createSubmitBot() {
  if (!homeWorkEditor()) return;
  const double width = sys::Device::screenWidth(), height = sys::Device::screenHeight();
  // The list gives up the 49 points the bar occupies, so its last row is not hidden behind it. On
  // a screen 736 high the list is 736 - 64 - 49 = 623 high, and the bar starts at 623.
  tableview()->setFrame({0, 0, width, height - 64 - 49});
  if (submitBgView_) return;
  submitBgView_ = std::make_shared<ui::View>(ui::Rect{0, height - 64 - 49, width, 49});
  submitBgView_->setBackgroundColor(ui::Color::white());
  auto line = std::make_shared<ui::View>(ui::Rect{0, 0, width, 0.5});
  line->setBackgroundColor(homeworkstyle::grey(204));
  submitBgView_->addSubview(line);
  view()->addSubview(submitBgView_);

  doneChildButton_ = std::make_shared<ui::Button>();
  doneChildButton_->setBackgroundColor(ui::Color::rgb256(74, 144, 226));
  doneChildButton_->setTitleColor(ui::Color::white());
  doneChildButton_->titleLabel()->setFont(ui::Font::systemFont(layoutL(16, 16, 15, 15)));
  doneChildButton_->addTarget(self<ZQVLineDownHomeWorkDetailsViewController>(),
                              &ZQVLineDownHomeWorkDetailsViewController::doneChildClick, ui::ControlEvent::TouchUpInside);
  // A first hand-in has a button as wide as the bar. Handing in again uses the right third: on a
  // width of 414 the button starts at 276 and is 138 wide.
  if (homeworkType_ == 0) {
    doneChildButton_->setFrame({0, 0.5, width, 49});
    doneChildButton_->setTitle(homeModel_ && homeModel_->offHomeworkFlag == "1" ? "确认完成作业" : "提交作业");
  } else {
    doneChildButton_->setFrame({width * 2 / 3, 0.5, width / 3, 49});
    doneChildButton_->setTitle("重新提交");
  }
  submitBgView_->addSubview(doneChildButton_);
}

// --- Recording ---

void ZQVLineDownHomeWorkDetailsViewController::rightItemAction() {
  // Created on first use and kept for later recordings; both the navigation item and the student's
  // cell get here.
  if (!recordingVoiceView_) {
    recordingVoiceView_ = ZQVRecordingVoiceView::initType(0);
    recordingVoiceView_->setDelegate(self<ZQVLineDownHomeWorkDetailsViewController>());
    recordingVoiceView_->setRecordVoiceType(1);
  }
  recordingVoiceView_->showRecording();
}

void ZQVLineDownHomeWorkDetailsViewController::lineDownStudentDetailsTableViewCellAddVoiceFile(
    ZQVLineDownStudentDetailsTableViewCell&) {
  rightItemAction();
}

// Takes over a finished recording. Without a voice or a record nothing changes, not even the
// submit bar.
void ZQVLineDownHomeWorkDetailsViewController::recordingVoiceView(ZQVRecordingVoiceView&,
                                                                  const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {
  if (!voice || !homeModel_) return;
  createSubmitBot();
  if (!homeModel_->studentAttach) homeModel_->studentAttach = std::make_shared<ZQVHomeWorkImageOrVoice>();
  // A fresh object with the file fields copied one by one. The attachId is not among them, so
  // uploaded() sees the recording as new, and later changes to the recorder's own object don't
  // reach the record.
  auto recording = std::make_shared<ZQVRecordingVoiceModel>();
  recording->voicAmrPath = voice->voicAmrPath;
  recording->voicAmrFileName = voice->voicAmrFileName;
  recording->voiceTime = voice->voiceTime;
  recording->voicWavPath = voice->voicWavPath;
  recording->voicWavFileName = voice->voicWavFileName;
  // Replaces the whole list, so the record holds one recording at a time, which fits the hand-in
  // reading just the first entry.
  homeModel_->studentAttach->audio = std::vector<HomeWorkVoicePtr>{recording};
  tableview()->reloadData();
}

// Deletes the recording locally; the server learns of it at the next hand-in, through the
// collected id. Setting isDelete_ makes leaving a type 1 screen ask first, even if the recording
// had never been uploaded.
std::optional<bool> ZQVLineDownHomeWorkDetailsViewController::lineDownStudentDetailsTableViewCellDelVoiceFile(
    ZQVLineDownStudentDetailsTableViewCell&, const HomeWorkVoicePtr& voice) {
  if (voice) addDeletedId(voice->attachId);
  isDelete_ = true;
  createSubmitBot();
  if (homeModel_ && homeModel_->studentAttach) homeModel_->studentAttach->audio.reset();
  tableview()->reloadData();
  return true;
}

// An empty id belongs to a file that was never stored, so there is nothing to delete remotely. The
// list stays unset until the first real id arrives.
void ZQVLineDownHomeWorkDetailsViewController::addDeletedId(const std::string& attachId) {
  if (attachId.empty()) return;
  if (!deleteImageids_) deleteImageids_.emplace();
  deleteImageids_->push_back(attachId);
}

// --- Pictures ---

void ZQVLineDownHomeWorkDetailsViewController::lineDownStudentDetailsTableViewCellAddImageFile(
    ZQVLineDownStudentDetailsTableViewCell&) {
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  ZQVUIActionSheet::showViewController(
      self<ZQVLineDownHomeWorkDetailsViewController>(),
      [weak](long, long index) {
        if (auto screen = weak.lock()) screen->actionSheetClickedButtonAtIndex(index);
      },
      0, "", "取消", "", std::vector<std::string>{"相册", "拍照"});
}

// The indexes follow the order of the titles given to the action sheet: 0 is the album, 1 the
// camera. Any other index does nothing, so a new title needs its own branch here.
void ZQVLineDownHomeWorkDetailsViewController::actionSheetClickedButtonAtIndex(long index) {
  if (index == 0) {
    startObservingCamera();
    photoalbumr();
  } else if (index == 1) {
    startObservingCamera();
    photocamera();
  }
}

// The observer is registered under this screen and the notification's name, the same pair that
// stopObservingCamera() uses to remove it. The handler holds the screen weakly, so registering
// does not keep it alive.
void ZQVLineDownHomeWorkDetailsViewController::startObservingCamera() {
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVLineDownHomeWorkDetailsViewController>(),
                                                       kPhotoCameraNotification, [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->clearPhotoAlbumr();
                                                       });
}

void ZQVLineDownHomeWorkDetailsViewController::stopObservingCamera() {
  sys::NotificationCenter::defaultCenter().removeObserver(this, kPhotoCameraNotification);
}

// A homework takes three pictures in total, those already stored included: with two shown the
// album offers one more. At three or more the result stays at 0 instead of going negative.
int ZQVLineDownHomeWorkDetailsViewController::albumMaximum(const ZQVChildUpHomeWorkModel& homework) {
  const auto& attach = homework.studentAttach;
  const int shown = attach && attach->image ? int(attach->image->size()) : 0;
  return std::max(0, 3 - shown);
}

void ZQVLineDownHomeWorkDetailsViewController::photoalbumr() {
  auto picker = kits::ImagePicker::shared();
  if (!picker->isSourceTypeAvailable(kits::PickerSource::PhotoLibrary)) {
    ZQVUIAlertView::showViewController(self<ZQVLineDownHomeWorkDetailsViewController>(), {}, 0, "设备不支持相册", "确定", "",
                                       std::nullopt);
    return;
  }
  pickerShown_ = true;
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  picker->pickMultiple(homeModel_ ? albumMaximum(*homeModel_) : 3, [weak](const std::vector<kits::PickedImage>& items) {
    if (auto screen = weak.lock()) screen->didFinishPickingPhotos(items);
  });
}

// May run twice for one tap. When the camera may not be opened yet, this pass ends at the allowed
// check; a later grant calls the method again, on the main queue because it goes on to show a
// picker.
void ZQVLineDownHomeWorkDetailsViewController::photocamera() {
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  const bool allowed = ZQVCameraUtil::isCanOpenCamera([weak](bool granted) {
    if (!granted) return;
    sys::mainQueue().async([weak] {
      if (auto screen = weak.lock()) screen->photocamera();
    });
  });
  if (!allowed) return;
  auto picker = kits::ImagePicker::shared();
  if (!picker->isSourceTypeAvailable(kits::PickerSource::Camera)) {
    ZQVUIAlertView::showViewController(self<ZQVLineDownHomeWorkDetailsViewController>(), {}, 0, "设备不支持拍照功能", "确定",
                                       "", std::nullopt);
    return;
  }
  cameraShown_ = true;
  // Ties the answer to this opening of the camera. If it opened as number 4 and clearPhotoAlbumr()
  // has since raised the counter to 5, a late shot still carries 4 and is dropped.
  const int generation = ++pickGeneration_;
  picker->pick(kits::PickerSource::Camera, false, [weak, generation](const std::optional<kits::PickedImage>& picked) {
    auto screen = weak.lock();
    if (!screen || generation != screen->pickGeneration_ || !screen->cameraShown_) return;
    if (picked) screen->imagePickerControllerDidFinishPickingImage(picked);
    else screen->imagePickerControllerDidCancel();
  });
}

// Reached through the camera notification. When no camera is open it merely stops observing; an
// album picker on display is not dismissed.
void ZQVLineDownHomeWorkDetailsViewController::clearPhotoAlbumr() {
  stopObservingCamera();
  // The open camera closes; a shot it reports afterwards is not taken.
  if (cameraShown_) {
    cameraShown_ = false;
    ++pickGeneration_;
    kits::ImagePicker::shared()->dismiss();
  }
}

void ZQVLineDownHomeWorkDetailsViewController::imagePickerControllerDidCancel() {
  stopObservingCamera();
  cameraShown_ = false;
}

void ZQVLineDownHomeWorkDetailsViewController::imagePickerControllerDidFinishPickingImage(
    const std::optional<kits::PickedImage>& picked) {
  if (!picked) return;
  showWaitWithMessage("图片加载中.....");
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  // The queued work runs after this method has returned, so it needs its own copy of the bytes
  // instead of the caller's reference.
  const kits::PickedImage shot = *picked;
  // Saving and scaling run off the main loop; the record is changed back on it.
  sys::DispatchQueue::serial(kPictureQueue)->async([weak, shot] {
    // The bytes are saved as the camera delivered them, before scaling. The outcome is ignored, so
    // a failed save does not keep the picture out of the homework.
    kits::ImagePicker::shared()->saveImageToPhotosAlbum(shot.bytes, [](const std::optional<sys::Error>&) {});
    std::vector<ui::ImagePtr> pictures;
    if (auto image = pictureOf(shot, 1)) pictures.push_back(image);
    // Goes back even when the bytes could not be decoded and the list is empty, because
    // addPictures() is what closes the wait shown above.
    sys::mainQueue().async([weak, pictures] {
      auto screen = weak.lock();
      if (!screen) return;
      screen->addPictures(pictures);
      screen->cameraShown_ = false;
      screen->stopObservingCamera();
    });
  });
}

// Keeps the order in which the pictures were picked and leaves out those that can't be decoded. An
// empty selection takes the same path, so the wait ends then too.
void ZQVLineDownHomeWorkDetailsViewController::didFinishPickingPhotos(const std::vector<kits::PickedImage>& items) {
  showWaitWithMessage("图片加载中.....");
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  sys::DispatchQueue::serial(kPictureQueue)->async([weak, items] {
    std::vector<ui::ImagePtr> pictures;
    for (const auto& item : items)
      if (auto image = pictureOf(item, 0.5)) pictures.push_back(image);
    sys::mainQueue().async([weak, pictures] {
      auto screen = weak.lock();
      if (!screen) return;
      screen->addPictures(pictures);
      screen->pickerShown_ = false;
    });
  });
}

// Appends the pictures to a copy of the list and puts that back, creating the student's part if
// there is none. The new entries get just an image, with no url or attachId, which marks them as
// pending on leaving and as new for the hand-in. The wait closes and the rows reload even without
// a record.
void ZQVLineDownHomeWorkDetailsViewController::addPictures(const std::vector<ui::ImagePtr>& pictures) {
  if (homeModel_) {
    std::vector<HomeWorkImagePtr> list;
    if (homeModel_->studentAttach && homeModel_->studentAttach->image) list = *homeModel_->studentAttach->image;
    for (const auto& image : pictures) {
      auto picture = std::make_shared<ZQVHomeWorkImage>();
      picture->image = image;
      list.push_back(picture);
    }
    if (!homeModel_->studentAttach) homeModel_->studentAttach = std::make_shared<ZQVHomeWorkImageOrVoice>();
    homeModel_->studentAttach->image = std::move(list);
  }
  createSubmitBot();
  closeWaitView();
  tableview()->reloadData();
}

// Scales by the side that exceeds the 414 x 736 box least, so the result covers the box rather
// than fitting inside it. 1000 x 1000 gives ratios of 2.42 and 1.36 and becomes 736 x 736. A
// picture of 300 x 800 is even enlarged, to 414 x 1104, since its width is below 414.
ui::Size ZQVLineDownHomeWorkDetailsViewController::scaledSize(ui::Size size) {
  const double w = size.width, h = size.height;
  // Sizes without area are returned as they are, which also keeps zero out of the divisions below.
  if (w <= 0 || h <= 0 || (w <= 414 && h <= 736)) return size;
  const double f = 1 / std::min(w / 414, h / 736);
  double width = f * w, height = f * h;
  // Covering the box blows a picture of extreme shape up without end: its longer side stops at
  // the bound, the shape kept.
  const double longest = std::max(width, height);
  if (longest > kLargestSide) {
    // The lower limit of 1 keeps the short side of a very thin picture from being rounded to
    // nothing.
    width = std::max(1.0, std::round(width * kLargestSide / longest));
    height = std::max(1.0, std::round(height * kLargestSide / longest));
  }
  return {width, height};
}

ui::ImagePtr ZQVLineDownHomeWorkDetailsViewController::scaleImage(const ui::ImagePtr& image) {
  if (!image) return nullptr;
  const ui::Size size = image->size();
  // A picture already within the box is returned as the same object, without being drawn again.
  if (size.width <= 414 && size.height <= 736) return image;
  return scaleImage(image, 0.5);
}

ui::ImagePtr ZQVLineDownHomeWorkDetailsViewController::scaleImage(const ui::ImagePtr& image, double) {
  if (!image) return nullptr;
  const ui::Size size = scaledSize(image->size());
  // Scaling can leave fractions, so both sides are rounded to whole numbers: 1000 x 750 scales to
  // 981.33 x 736 and is drawn at 981 x 736.
  return image->withScale(1)->scaledToSize({std::round(size.width), std::round(size.height)});
}

void ZQVLineDownHomeWorkDetailsViewController::lineDownStudentDetailsTableViewCellDelImageFile(
    ZQVLineDownStudentDetailsTableViewCell&, const HomeWorkImagePtr& picture) {
  isDelete_ = true;
  createSubmitBot();
  if (picture) addDeletedId(picture->attachId);
  if (homeModel_ && homeModel_->studentAttach && homeModel_->studentAttach->image) {
    std::vector<HomeWorkImagePtr> others;
    // Compares pointers, not contents, so of two equal pictures just the tapped one goes. Deleting
    // the last leaves an empty list, which subMitImageSend() counts as no picture.
    for (const auto& p : *homeModel_->studentAttach->image)
      if (p != picture) others.push_back(p);
    homeModel_->studentAttach->image = std::move(others);
  }
}

// --- Leaving ---

void ZQVLineDownHomeWorkDetailsViewController::popSelf() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Only a screen still on top pops: one left meanwhile must not take another screen with it.
  if (navigation->topViewController().get() != this) return;
  navigation->popViewControllerAnimated(true);
}

// Leaves at once unless something would be lost. Type 0 asks only about a recording that has no
// url yet; type 1 asks about such a recording, such a picture or any deletion. Other types go
// straight to popSelf().
void ZQVLineDownHomeWorkDetailsViewController::leftBackNavBar() {
  // The conditional yields a temporary pointer, not the record's own member; binding it to a const
  // reference keeps it, and the attachments, alive until the method ends.
  const auto& attach = homeModel_ ? homeModel_->studentAttach : nullptr;
  const bool voicePending = attach && attach->audio && !attach->audio->empty() && attach->audio->front() &&
                            notUploaded(attach->audio->front()->url);
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  auto answer = [weak](long tag, long index) {
    if (auto screen = weak.lock()) screen->alertViewClickedButtonAtIndex(tag, index);
  };
  if (homeworkType_ == 0 && voicePending) {
    ZQVUIAlertView::showViewController(self<ZQVLineDownHomeWorkDetailsViewController>(), answer, kUnsavedRecordingAlert,
                                       "现在退出将不会保存你的录音。", "不保存", "", std::vector<std::string>{"提交作业"});
    return;
  }
  if (homeworkType_ == 1) {
    bool picturePending = false;
    if (attach && attach->image)
      for (const auto& p : *attach->image)
        if (p && notUploaded(p->url)) picturePending = true;
    if (picturePending || voicePending || isDelete_) {
      ZQVUIAlertView::showViewController(self<ZQVLineDownHomeWorkDetailsViewController>(), answer, kUnsavedChangesAlert,
                                         "返回将不会保存你修改的内容\n你确定要返回吗？", "不保存", "",
                                         std::vector<std::string>{"继续修改"});
      return;
    }
  }
  popSelf();
}

// --- Handing in ---

void ZQVLineDownHomeWorkDetailsViewController::doneChildClick() {
  // The flag says what must be handed in: "1" nothing but a confirmation, "2" pictures, "3" a
  // recording. Any other value leaves the button without effect. The submit methods rely on the
  // record check made here.
  if (!homeModel_) return;
  const std::string& flag = homeModel_->offHomeworkFlag;
  if (flag == "1") subMitSend();
  else if (flag == "2") subMitImageSend();
  else if (flag == "3") subMitVoiceSend();
}

// The question for all three flags. Its answer arrives in alertViewClickedButtonAtIndex() under
// kConfirmAlert, which reads the flag again to choose the next step.
void ZQVLineDownHomeWorkDetailsViewController::subMitSend() {
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> weak = self<ZQVLineDownHomeWorkDetailsViewController>();
  ZQVUIAlertView::showViewController(
      self<ZQVLineDownHomeWorkDetailsViewController>(),
      [weak](long tag, long index) {
        if (auto screen = weak.lock()) screen->alertViewClickedButtonAtIndex(tag, index);
      },
      kConfirmAlert, "孩子的作业已经完成了吗？", "未完成", "", std::vector<std::string>{"完成"});
}

void ZQVLineDownHomeWorkDetailsViewController::subMitImageSend() {
  const auto& attach = homeModel_->studentAttach;
  subMitAttachments(attach && attach->image && !attach->image->empty(), kNoPicturesAlert, "没有上传老师要求的作业图片");
}

void ZQVLineDownHomeWorkDetailsViewController::subMitVoiceSend() {
  const auto& attach = homeModel_->studentAttach;
  subMitAttachments(attach && attach->audio && !attach->audio->empty(), kNoRecordingAlert, "没有上传老师要求的作业录音");
}

// With the required attachment: confirmed first in state 0, handed in at once otherwise.
void ZQVLineDownHomeWorkDetailsViewController::subMitAttachments(bool present, long missingAlert, const char* missingText) {
  // Checks that the required kind is there at all; an attachment stored earlier counts as well as
  // a new one.
  if (!present) {
    ZQVUIAlertView::showViewController(self<ZQVLineDownHomeWorkDetailsViewController>(), {}, missingAlert, "交作业失败",
                                       "我知道了", missingText, std::nullopt);
    return;
  }
  if (homeworkType_ == 0) {
    subMitSend();
    return;
  }
  showWaitWithMessage("加载中...");
  uploadFile();
}

// One handler for three alerts, told apart by their tags. Button 0 is the first title and 1 the
// second, and their meaning differs: for the confirmation 1 goes ahead, for the unsaved recording
// 1 hands in and anything else leaves, for unsaved changes 0 leaves and anything else stays.
void ZQVLineDownHomeWorkDetailsViewController::alertViewClickedButtonAtIndex(long tag, long buttonIndex) {
  if (tag == kConfirmAlert) {
    if (buttonIndex != 1 || !homeModel_) return;
    const std::string& flag = homeModel_->offHomeworkFlag;
    if (flag == "1") {
      showWaitWithMessage("加载中...");
      // Flag "1" requires no files, so the upload is skipped and the hand-in goes straight to
      // submit().
      sumbitLineDownHomeWork();
    } else if (flag == "2" || flag == "3") {
      showWaitWithMessage("加载中...");
      uploadFile();
    }
  } else if (tag == kUnsavedRecordingAlert) {
    if (buttonIndex == 1) {
      showWaitWithMessage("加载中...");
      uploadFile();
    } else {
      popSelf();
    }
  } else if (tag == kUnsavedChangesAlert) {
    if (buttonIndex == 0) popSelf();
  }
}

// Gathers what a run needs while the screen is certain to exist. The record is shared and the
// deleted ids are copied, while the delegate and the screen are held weakly, so a pending run
// keeps neither alive.
std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController::Submission> ZQVLineDownHomeWorkDetailsViewController::submission() {
  auto run = std::make_shared<Submission>();
  run->homework = homeModel_;
  run->studentUserId = childId(studentModel_);
  run->deleteImageids = deleteImageids_;
  run->delegate = delegate_;
  run->screen = self<ZQVLineDownHomeWorkDetailsViewController>();
  return run;
}

void ZQVLineDownHomeWorkDetailsViewController::uploadFile() {
  // Submission::upload() dereferences the record without a check, so a run must not start without
  // one.
  if (!homeModel_) return;
  Submission::upload(submission());
}

void ZQVLineDownHomeWorkDetailsViewController::sumbitLineDownHomeWork() {
  if (!homeModel_) return;
  // The urls are those of the last upload made from this screen; before any upload both are unset
  // and no attachments are added.
  Submission::submit(submission(), uploadAudioUrl_, uploadImageUrl_);
}
