/*
 * Shows the signed-in user's profile: a header with the picture, and rows for the name and, for
 * teachers, subjects and school stage. The rows are rebuilt from the login record on each
 * appearance and whenever that record changes, so edits go into the record first and reach the
 * table from there. A new picture passes from the action sheet through the picker to a background
 * queue for encoding, and back to the main queue for the upload. The flags uploading_ and
 * changingStage_ allow one change of each kind at a time, and each way a request ends has to clear
 * its flag.
 */
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ModifyUserPhotoRequest.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "classes/ZQVClassInfoDB.h"
#include "classes/ZQVModifyPhaseStudyingRequest.h"
#include "classes/ZQVSettingPhaseOfStudyingViewController.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/Analytics.h"
#include "kits/ImagePicker.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "sys/DispatchQueue.h"
#include "sys/NotificationCenter.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

// The picture covers 18 to 88 and the hint 96 to 116, which leaves 14 points below the hint.
constexpr double kHeaderHeight = 130;
constexpr double kAvatarSize = 70;

void analyticsEvent(const char* name) { kits::Analytics::shared()->event(name); }

// The picture's address an upload's reply gives, if any.
std::optional<std::string> uploadedAvatar(const sys::Json& reply) {
  // A reply without a "data" object, or whose "avatar" is not a string, gives no address. {"data":
  // {"avatar": "a.png"}} gives "a.png".
  if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
    if (auto url = data->find("avatar"); url != data->end() && url->is_string()) return url->get<std::string>();
  }
  return std::nullopt;
}

// The text goes in the title slot and the message stays empty.
void showTitleAlert(const std::string& message) {
  auto view = std::make_shared<ui::AlertView>(message, "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                              std::vector<std::string>{});
  view->show();
}

// True implies that user is not null, which buildRows relies on when it dereferences the pointer
// afterwards.
bool isTeacher(const ZQVLoginUserInfoModel* user) {
  return user && !str(user->userId).empty() && str(user->userType) == "T";
}

// 语文 and 数学 give "语文/数学"; no subjects give an empty string. The separator depends on the text so
// far, so an empty first name leaves no leading slash.
std::string joinedSubjects(const ZQVLoginUserInfoModel& user) {
  std::string joined;
  for (const auto& subject : user.subjects) {
    if (!joined.empty()) joined += "/";
    joined += subject.subjectName;
  }
  return joined;
}

}  // namespace

void ZQVUserInformationViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  analyticsEvent("Info");
  // Must come before setTableHeaderView below, because it creates userView_.
  makeHeader();
  tableviewShow();
  auto table = tableview();
  table->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setShowsVerticalScrollIndicator(false);
  table->setTableHeaderView(userView_);
  // A serial queue handles one picture at a time, in order. It is made here so that it exists
  // before the first pick.
  ioQueue_ = sys::DispatchQueue::serial("image_scale_queue");
  // A name saved or the record read again while this screen shows: its rows follow.
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(
      self<ZQVUserInformationViewController>(), ZQVUserInformation::kRecordChanged, [weak](const sys::Notification&) {
        if (auto screen = weak.lock()) {
          // Passing false keeps a change of the record from starting another request for the
          // stages.
          screen->buildRows(false);
          screen->tableview()->reloadData();
        }
      });
}

void ZQVUserInformationViewController::makeHeader() {
  const double width = sys::Device::screenWidth();
  userView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
  userView_->setBackgroundColor(ui::Color::white());

  personImageView_ = std::make_shared<ui::ImageView>(ui::Rect((width - kAvatarSize) / 2, 18, kAvatarSize, kAvatarSize));
  personImageView_->setCornerRadius(kAvatarSize / 2);
  personImageView_->setClipsToBounds(true);
  personImageView_->setImage(ui::Image::named("chat_head_image"));
  userView_->addSubview(personImageView_);
  // The picture is read from the record once, when the header is built. The record observer
  // refreshes the rows and not the picture; later changes come through uploaded.
  auto user = ZQVUserInformation::loginUser();
  if (user && !str(user->avatar).empty()) showAvatar(str(user->avatar));

  auto hint = std::make_shared<ui::Label>(ui::Rect(0, personImageView_->frame().maxY() + 8, width, 20));
  hint->setText("点击更换头像");
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setTextColor(ui::Color::rgb256(166, 166, 166));
  hint->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)));
  userView_->addSubview(hint);

  // The whole avatar area is the change control.
  avatarModifyButton_ = std::make_shared<ui::Button>(ui::Rect((width - 140) / 2, 0, 140, kHeaderHeight));
  avatarModifyButton_->addTarget(self<ZQVUserInformationViewController>(),
                                 &ZQVUserInformationViewController::avatarModifyavatarClick,
                                 ui::ControlEvent::TouchUpInside);
  // Added after the picture and the hint, so it lies on top of them and receives their taps.
  userView_->addSubview(avatarModifyButton_);

  line0_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0.5));
  line0_->setBackgroundColor(kLineGrey);
  userView_->addSubview(line0_);
  // The bottom hairline, half a point below where it would sit.
  line1_ = std::make_shared<ui::View>(ui::Rect(0, kHeaderHeight - 1 + 0.5, width, 0.5));
  // Starts at 129.5 and is 0.5 high, so it ends exactly at the header's lower edge.
  line1_->setBackgroundColor(kLineGrey);
  userView_->addSubview(line1_);
}

void ZQVUserInformationViewController::showAvatar(const std::string& url) {
  setImageWithURL(personImageView_, url, ui::Image::named("chat_head_image"));
}

void ZQVUserInformationViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("我的资料");
  setNavBarBackItem();
  // Reset before buildRows(true); otherwise a request made during an earlier appearance would
  // block the one for this appearance. This also runs on return from the name and stage screens,
  // which is how their changes show up.
  stageRefreshStarted_ = false;
  buildRows(true);
  tableview()->reloadData();
}

// Starts from an empty list each time, so the row count can change between calls. Callers must
// reload the table afterwards, or it would go on using the old count. Users who are not teachers
// get the name row alone.
void ZQVUserInformationViewController::buildRows(bool mayRefreshStages) {
  dataSource_.clear();
  auto user = ZQVUserInformation::loginUser();
  dataSource_.push_back(ZQVSettingCellShowModel::initCellId(kNameRow, "姓名", user ? str(user->realName) : ""));
  if (!isTeacher(user.get())) return;
  dataSource_.push_back(ZQVSettingCellShowModel::initCellId(kSubjectsRow, "任课", joinedSubjects(*user)));

  // A stage the table lacks is asked of the service once per appearance; the rows are then rebuilt
  // without asking again, so a stage the service does not list stays empty.
  std::function<void()> reload;
  if (mayRefreshStages && !stageRefreshStarted_) {
    std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
    reload = [weak] {
      if (auto screen = weak.lock()) {
        screen->buildRows(false);
        screen->tableview()->reloadData();
      }
    };
  }
  const std::string stage = str(user->schoolStage);
  // With an unknown stage the first pass hands over reload and shows an empty row. When reload
  // runs, the second pass hands over an empty function, so the lookup cannot go round in circles.
  auto phase = ZQVPhaseOfStudyingDB::getItem(stage, reload);
  // The flag is set only if a stage was looked up, not found, and a callback was handed over. A
  // teacher without a stage leaves it clear.
  if (!phase && reload && !stage.empty()) stageRefreshStarted_ = true;
  dataSource_.push_back(ZQVSettingCellShowModel::initCellId(kStageRow, "学段", phase ? phase->phaseName : ""));
}

int ZQVUserInformationViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

std::optional<double> ZQVUserInformationViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath&) {
  return kRowHeight;
}

ui::TableViewCellPtr ZQVUserInformationViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  auto cell = ZQVSettingTableViewCell::dequeue(tableView);
  cell->specifierLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)));
  const auto& row = dataSource_.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(row.name);
  // The arrow marks the rows that open a screen; the subjects row opens none, matching the
  // selection handler below.
  cell->setArrowShown(row.cellId != kSubjectsRow);
  // Both branches set the text and the colour, because a reused cell may still carry the grey of
  // the placeholder.
  if (row.cellId == kNameRow && row.specifier.empty()) {
    cell->specifierLabel()->setText("请设置姓名");
    cell->specifierLabel()->setTextColor(ui::Color::rgb256(120, 120, 120));
  } else {
    cell->specifierLabel()->setText(row.specifier);
    cell->specifierLabel()->setTextColor(ui::Color::black());
  }
  // Only the last row shows its closing line: with three rows that is index 2, with the name row
  // alone index 0.
  cell->closingLine()->setHidden(std::size_t(indexPath.row) + 1 != dataSource_.size());
  return cell;
}

void ZQVUserInformationViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  // Rows are told apart by id and not by position, since the list differs between teachers and
  // others. The id is copied, so rebuilding dataSource_ cannot invalidate it.
  const std::string id = dataSource_[std::size_t(indexPath.row)].cellId;
  if (id == kNameRow) {
    analyticsEvent("Name");
    auto nameScreen = std::make_shared<ZQVSettingUserNameViewController>();
    // The form gets the record and no delegate, so it saves the name on the service itself. The
    // new name comes back through the record.
    nameScreen->setUserModel(ZQVUserInformation::loginUser());
    if (auto navigation = navigationController()) navigation->pushViewController(nameScreen, true);
  } else if (id == kStageRow) {
    auto user = ZQVUserInformation::loginUser();
    auto chooser = std::make_shared<ZQVSettingPhaseOfStudyingViewController>();
    chooser->setDelegate(self<ZQVUserInformationViewController>());
    // The empty callback means the chooser opens with what the table holds now; a stage found
    // later does not update its selection.
    chooser->setSelectedModel(ZQVPhaseOfStudyingDB::getItem(user ? str(user->schoolStage) : "", [] {}));
    if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
  }
}

// --- School stage ---

void ZQVUserInformationViewController::selectPhaseOfStudyingModel(const ZQVPhaseOfStudyingModel& model) {
  auto user = ZQVUserInformation::loginUser();
  // A choice made while an earlier one is still being saved is ignored.
  if (!user || changingStage_) return;
  changingStage_ = true;
  showWaitWithMessage("修改中....");
  if (!phaseQue_) phaseQue_ = ZQVModifyPhaseStudyingRequest::modifyPhaseStudyingRequestNetWork();
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  // Copied because model is only a reference and may be gone when the reply arrives.
  const std::string phaseId = model.phaseId;
  phaseQue_->modifyPhaseStudyingAction(
      [weak, phaseId, asker = Asker()](const sys::Json&) {
        // The service has the new stage: so has the record of the teacher who chose it, whether or
        // not this screen is still here, as long as that teacher is the one signed in.
        if (asker.userId())
          asker.changeRecord(*asker.userId(), [phaseId](ZQVUserInfoModel& user) { user.schoolStage = phaseId; });
        // Has to follow the change of the record, because stageChanged rebuilds the rows from it.
        if (auto screen = weak.lock()) screen->stageChanged();
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) {
          screen->changingStage_ = false;
          screen->closeWaitView();
          screen->showErr(&error, "网络异常稍后重试");
        }
      },
      {{"userId", str(user->userId)}, {"schoolStage", phaseId}});
}

// The wait view goes first, then the rows are read again from the login record. A stage missing
// from the table is not requested here.
void ZQVUserInformationViewController::stageChanged() {
  changingStage_ = false;
  closeWaitView();
  buildRows(false);
  tableview()->reloadData();
}

// --- Avatar ---

void ZQVUserInformationViewController::avatarModifyavatarClick() {
  analyticsEvent("PPhoto");
  // One picture at a time: a new pick waits until the last one has been uploaded.
  if (uploading_) return;
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                 std::vector<std::string>{"相册", "拍照"});
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  sheet->onButton = [weak](ui::ActionSheet& sheet, int index) {
    // The cancel button is filtered out here, so the handler sees just the two choices.
    if (auto screen = weak.lock(); screen && index != sheet.cancelButtonIndex())
      screen->actionSheetClickedButtonAtIndex(index);
  };
  sheet->showInView(view());
}

// The indices follow the order of the titles given to the sheet: 0 is 相册, 1 is 拍照.
void ZQVUserInformationViewController::actionSheetClickedButtonAtIndex(int buttonIndex) {
  if (buttonIndex == 0) photoalbumr();
  else if (buttonIndex == 1) photocamera();
}

void ZQVUserInformationViewController::photoalbumr() {
  if (!kits::ImagePicker::shared()->isSourceTypeAvailable(kits::PickerSource::PhotoLibrary)) {
    showTitleAlert("设备不支持相册");
    return;
  }
  pick(int(kits::PickerSource::PhotoLibrary));
}

// If the permission check returns false, this call ends without opening anything. Should the
// callback then bring a grant, the method runs again from the top and repeats the check.
void ZQVUserInformationViewController::photocamera() {
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  const bool allowed = ZQVCameraUtil::isCanOpenCamera([weak](bool granted) {
    if (!granted) return;
    // The callback may arrive on another thread, and the picker and alerts belong on the main
    // queue.
    sys::mainQueue().async([weak] {
      if (auto screen = weak.lock()) screen->photocamera();
    });
  });
  if (!allowed) return;
  // Permission alone is not enough: a device may have no camera to offer.
  if (!kits::ImagePicker::shared()->isSourceTypeAvailable(kits::PickerSource::Camera)) {
    showTitleAlert("设备不支持拍照功能");
    return;
  }
  pick(int(kits::PickerSource::Camera));
}

void ZQVUserInformationViewController::pick(int source) {
  // Tested again because an upload can have begun while the sheet or the permission question was
  // open.
  if (uploading_) return;
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  kits::ImagePicker::shared()->pick(kits::PickerSource(source), true,
                                    [weak](const std::optional<kits::PickedImage>& image) {
                                      auto screen = weak.lock();
                                      // No image means nothing was picked; uploading_ has not been
                                      // set yet, so there is nothing to undo.
                                      if (screen && image) screen->picked(*image);
                                    });
}

void ZQVUserInformationViewController::picked(const kits::PickedImage& image) {
  if (uploading_) return;
  // Set here, before the encoding starts, so the block covers the background work as well as the
  // request. From now on upload, uploaded or uploadFailed has to clear it.
  uploading_ = true;
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  // Off the main loop: the picture goes into the saved-photos album (from the camera and from the
  // album alike), and it is encoded for the upload.
  ioQueue_->async([weak, bytes = image.bytes] {
    // The result of the album save is ignored, so a failure there does not stop the upload.
    kits::ImagePicker::shared()->saveImageToPhotosAlbum(bytes, [](const std::optional<sys::Error>&) {});
    std::string data;
    if (auto picture = ui::Image::withData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) {
      // PNG is preferred; JPEG at quality 0.5 is used when PNG encoding gives nothing. A picture
      // that cannot be decoded leaves data empty, which upload treats as a failure.
      auto encoded = picture->pngData();
      if (encoded.empty()) encoded = picture->jpegData(0.5);
      data.assign(encoded.begin(), encoded.end());
    }
    // Back to the main queue, because upload changes uploading_ and shows the wait view. If the
    // screen has gone by now, the picture is not sent.
    sys::mainQueue().async([weak, data = std::move(data)] {
      if (auto screen = weak.lock()) screen->upload(data);
    });
  });
}

void ZQVUserInformationViewController::upload(const std::string& data) {
  auto user = ZQVUserInformation::loginUser();
  // Covers failed encoding and a user who signed out meanwhile. No request starts, so no callback
  // would clear uploading_; without the reset here every later pick would be refused.
  if (data.empty() || !user) {
    uploading_ = false;
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  showWaitWithMessage("上传中....");
  sys::Json params = {{"file", "useravatar.png"}, {"userId", str(user->userId)}, {"isCurUser", "1"}};
  if (!modifPhoneQUe_) modifPhoneQUe_ = ModifyUserPhotoRequest::modifyUserPhotoRequestNetWork();
  std::weak_ptr<ZQVUserInformationViewController> weak = self<ZQVUserInformationViewController>();
  // Asker() is made while the uploader is signed in, so the reply can be matched with that user
  // and not with whoever is signed in when it arrives.
  modifPhoneQUe_->modifyUserPhotoRequestAction(
      // The picture is the record's of the parent who uploaded it, whether or not this screen is
      // still here; after that parent signed out, it is nobody's here.
      [weak, asker = Asker()](const sys::Json& reply) {
        const bool mine = asker.stillSignedIn();
        const std::optional<std::string> avatar = mine ? uploadedAvatar(reply) : std::nullopt;
        // Called before the early return, because the wait view and uploading_ have to be cleared
        // even if the uploader has signed out. In that case avatar is empty and the picture on
        // screen stays as it was.
        if (auto screen = weak.lock()) screen->uploaded(avatar);
        if (!mine) return;
        // Reached only while the uploader is still signed in, which is what allows the id to be
        // dereferenced. The record changes before the refresh and the notification below, so their
        // listeners find the new value.
        asker.changeRecord(*asker.userId(), [avatar](ZQVUserInfoModel& user) { user.avatar = avatar; });
        ZQVUserInformation::requestInformation();
        ZQVUserInformation::userTransformHeadPortraitChangeNotificationCenter();
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->uploadFailed(error);
      },
      params, data);
}

void ZQVUserInformationViewController::uploaded(const std::optional<std::string>& avatar) {
  uploading_ = false;
  closeWaitView();
  // Without an address the picture already shown is kept.
  if (avatar) showAvatar(*avatar);
}

// The old picture stays, and clearing uploading_ lets the user pick again.
void ZQVUserInformationViewController::uploadFailed(const sys::Error& error) {
  uploading_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}
