/*
 * Shows one child's details and lets the parent change them or unbind the child. The rows are
 * built once, in viewDidLoad; showController refills them from the current record at each
 * appearance and after each record notice. An edit claims busy_ through begin, sends its request
 * with the closures from changeClosures, and on success the record is changed before the screen.
 * The photo upload keeps the same order with closures of its own. Callbacks hold the screen
 * weakly, so a late reply still reaches the record, and busy_ has to be released however a request
 * ends.
 */
#include "children/screens/ZQVChildInformationViewController.h"

#include <optional>
#include <string>

#include "accounts/Asker.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ModifyUserPhotoRequest.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "children/ZQVChildRequests.h"
#include "children/screens/ChildPhotoPick.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ChildrenHooks.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/Analytics.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

using namespace childparts;

namespace child_information_detail {

// The tags tell the shared button handlers which sheet or alert was answered, so the two sheet
// tags must differ.
constexpr int kPhotoSheetTag = 0;
constexpr int kSexSheetTag = 1;
constexpr int kUnbindAlertTag = 2;
constexpr double kRowHeight = 49;
// Leaves the 46-point picture a margin of 7 above and below: 7 + 46 + 7 = 60.
constexpr double kPhotoRowHeight = 60;

// Makes a missing field read like an empty one. Code that must tell the two apart, as for avatar
// and relationid, tests the optional itself.
std::string textOf(const ZQVUserInfoModel::Text& text) { return text.value_or(""); }

}  // namespace child_information_detail

using namespace child_information_detail;

void ZQVChildInformationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The screen owns photoPick_, so a strong pointer in its callbacks would form a cycle and
  // neither would be freed.
  std::weak_ptr<ZQVChildInformationViewController> owner = self<ZQVChildInformationViewController>();
  photoPick_ = ChildPhotoPick::make(
      [owner](std::shared_ptr<const ui::Image>, std::string data) {
        auto screen = owner.lock();
        // Choosing a picture takes time, and another edit may have begun meanwhile; the picture is
        // then dropped. busy_ is set here and not through begin, because upload shows its own wait
        // message and expects the flag to be set already.
        if (!screen || screen->busy_) return;
        screen->busy_ = true;
        screen->upload(data);
      },
      [owner] {
        auto screen = owner.lock();
        // A screen that has gone counts as not ready, just like a busy one.
        return screen && !screen->busy_;
      });
  showSubViewStyle();
  std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
  // A request still open at sign-out must not leave the screen marked busy.
  leaveOnSignOut(self<ZQVChildInformationViewController>(), [weak] {
    if (auto screen = weak.lock()) screen->busy_ = false;
  });
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVChildInformationViewController>(),
                                                       ZQVUserInformation::kRecordChanged,
                                                       [weak](const sys::Notification&) {
                                                         // Refills the rows from the record, so changes made
                                                         // outside this screen show up while it is open.
                                                         if (auto screen = weak.lock()) screen->showController();
                                                       });
  // A child let go on another phone is no longer this parent's to change.
  leaveWhenTheChildGoes(
      self<ZQVChildInformationViewController>(),
      [weak] {
        // The id is read when asked for, not captured once, so it follows userModel_ if that is
        // replaced. With no model the answer is an empty string.
        auto screen = weak.lock();
        return screen && screen->userModel_ ? textOf(screen->userModel_->userId) : std::string();
      },
      [weak] {
        if (auto screen = weak.lock()) screen->busy_ = false;
      });
}

// The stored model is only the starting point: currentChild decides which object is used, and it
// need not be userModel_ itself. Read the child through this method, and expect null, as
// showController, upload and begin do.
std::shared_ptr<ZQVUserInfoModel> ZQVChildInformationViewController::userModel() const {
  return ZQVUserInformation::currentChild(userModel_);
}

void ZQVChildInformationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("我的孩子详情");
  setNavBarBackItem();
  // The name editor and the class screen are pushed on top of this one, so the child may have
  // changed by the time it is visible again.
  showController();
}

// Lays the rows out from top to bottom with y as the running offset and a gap of 10 between
// groups. The account row starts at 10, password at 59, photo at 118, name at 178, relation at
// 335, unbind at 551 and add class at 610. A new row has to advance y by its own height, or the
// next row covers it.
void ZQVChildInformationViewController::showSubViewStyle() {
  const double width = sys::Device::screenWidth();
  // Made before the navigation gives the view its room under the bar: it follows the view's size.
  scrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
  scrollView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  view()->addSubview(scrollView_);
  // The height stays 0 until the last row is placed and the total is known.
  bgview_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
  scrollView_->addSubview(bgview_);
  auto self = this->self<ZQVChildInformationViewController>();
  ui::View& bg = *bgview_;

  double y = 10;
  auto account = addFormRow(bg, y, kRowHeight, "");
  // Relies on addFormRow adding the title label as the row's first subview. The cast is unchecked,
  // so a different first subview would be treated as a label all the same. The title is created
  // empty because showController writes the child's name into it.
  zorviTitleLabel_ = std::static_pointer_cast<ui::Label>(account->subviews().front());
  zorviLabel_ = addRowValue(*account, false);
  y += kRowHeight;

  auto password = addFormRow(bg, y, kRowHeight, "密码");
  passWordLabel_ = addRowValue(*password, false);
  // Ends where the button begins, 75 from the right edge, so a long password does not run under
  // the show and hide captions. On a 375-point screen this leaves 375 - 150 - 75 = 150.
  passWordLabel_->setFrame({150, 0, width - 150 - 75, kRowHeight});
  // Both captions use the same frame, so exactly one of them may be visible at a time.
  passWordHideLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 60, 0, 45, kRowHeight));
  passWordHideLabel_->setText("隐藏");
  passWordShowLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 60, 0, 45, kRowHeight));
  passWordShowLabel_->setText("显示");
  for (const auto& label : {passWordHideLabel_, passWordShowLabel_}) {
    label->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
    label->setTextColor(kThemeGreen);
    label->setTextAlignment(ui::TextAlignment::Right);
    password->addSubview(label);
  }
  // Added after the captions, so it lies over them and takes the tap whichever one is showing.
  passWordButton_ = std::make_shared<ui::Button>(ui::Rect(width - 75, 0, 75, kRowHeight));
  passWordButton_->addTarget(self, &ZQVChildInformationViewController::hidePasswordClick, ui::ControlEvent::TouchUpInside);
  password->addSubview(passWordButton_);
  // Matches the button's initial unselected state: password hidden, the show caption visible.
  // hidePasswordClick derives visibility from that state, so the two must start in agreement.
  passWordLabel_->setHidden(true);
  passWordHideLabel_->setHidden(true);
  y += kRowHeight + 10;

  auto photo = addFormRow(bg, y, kPhotoRowHeight, "头像");
  // Keeps 35 points free on the right for the arrow. The corner radius of 23 is half of 46, which
  // together with clipping makes the picture round.
  userImageView_ = std::make_shared<ui::ImageView>(ui::Rect(width - 35 - 46, 7, 46, 46));
  userImageView_->setImage(ui::Image::named("chat_head_image"));
  userImageView_->setCornerRadius(23);
  userImageView_->setClipsToBounds(true);
  photo->addSubview(userImageView_);
  addRowArrow(*photo);
  addRowTap(*photo, self, &ZQVChildInformationViewController::userImageClick);
  y += kPhotoRowHeight;

  nameBgView_ = addFormRow(bg, y, kRowHeight, "姓名");
  nameLabel_ = addRowValue(*nameBgView_, true);
  // The arrow is kept in a field because showController hides it for an authorised child.
  aNameLabel_ = addRowArrow(*nameBgView_);
  addRowTap(*nameBgView_, self, &ZQVChildInformationViewController::nameClick);
  y += kRowHeight;

  auto sex = addFormRow(bg, y, kRowHeight, "性别");
  sexLabel_ = addRowValue(*sex, true);
  addRowArrow(*sex);
  addRowTap(*sex, self, &ZQVChildInformationViewController::sexClick);
  y += kRowHeight;

  auto birthday = addFormRow(bg, y, kRowHeight, "生日");
  birthdayLabel_ = addRowValue(*birthday, true);
  addRowArrow(*birthday);
  addRowTap(*birthday, self, &ZQVChildInformationViewController::changeBirthdayClick);
  y += kRowHeight + 10;

  auto relation = addFormRow(bg, y, kRowHeight, "我是孩子的");
  relativeLabel_ = addRowValue(*relation, true);
  addRowArrow(*relation);
  addRowTap(*relation, self, &ZQVChildInformationViewController::relativeClick);
  y += kRowHeight + 10;

  auto study = addFormRow(bg, y, kRowHeight, "学习信息");
  addRowValue(*study, false)->setText("学校与班级");
  y += kRowHeight;
  auto school = addFormRow(bg, y, kRowHeight, "学校");
  schoolLabel_ = addRowValue(*school, false);
  y += kRowHeight;
  auto classRow = addFormRow(bg, y, kRowHeight, "班级");
  classLabel_ = addRowValue(*classRow, false);
  addRowTap(*classRow, self, &ZQVChildInformationViewController::classClick);
  y += kRowHeight + 10;

  deleChildBgView_ = addFormRow(bg, y, kRowHeight, "解除绑定");
  addRowTap(*deleChildBgView_, self, &ZQVChildInformationViewController::submitClick);
  y += kRowHeight + 10;

  addClassBgView_ = addFormRow(bg, y, kRowHeight, "加入班级");
  addRowArrow(*addClassBgView_);
  addRowTap(*addClassBgView_, self, &ZQVChildInformationViewController::addClassClick);
  // A first height from the last row's bottom plus 30; showController replaces it once it knows
  // whether the add-class row is shown.
  bgview_->setFrame({0, 0, width, addClassBgView_->frame().maxY() + 30});
}

// Refills each row and recomputes the height below the unbind row. It may run many times, so it
// sets the values outright and never builds on what is already shown.
void ZQVChildInformationViewController::showController() {
  // Without the rows there is nothing to fill.
  if (!bgview_) return;
  const double width = sys::Device::screenWidth();
  // An empty record takes the place of a missing child, so the lines below need no null checks and
  // show their defaults.
  const ZQVUserInfoModel empty;
  // shown must live to the end of the method: child is a reference into the object it holds, and
  // userModel() returns only a temporary pointer.
  const auto shown = userModel();
  const ZQVUserInfoModel& child = shown ? *shown : empty;
  setImageWithURL(userImageView_, textOf(child.avatar), ui::Image::named("chat_head_image"));
  const std::string name = textOf(child.realName);
  zorviTitleLabel_->setText(name + "的账号");
  nameLabel_->setText(name);

  const bool authorised = textOf(child.isAuth) == "1";
  aNameLabel_->setHidden(authorised);
  // Only the position changes, never the width. For a 375-point screen and a 200-point label, x is
  // 375 - 15 - 200 = 160 when authorised and 140 otherwise.
  const double labelWidth = nameLabel_->frame().size.width;
  // Without the arrow the name moves right, to the row's margin.
  nameLabel_->setFrame({width - (authorised ? 15 : 35) - labelWidth, 0, labelWidth, kRowHeight});

  sexLabel_->setText(textOf(child.sex).empty() ? "未知" : textOf(child.sex));
  const std::string birthday = textOf(child.birthday);
  // The date used for a missing birthday is display text only; the record is not given one.
  birthdayLabel_->setText(birthday.empty() ? "1990年01月01日" : ZQVCustomExtra::YYYYMMDDLineToYYMMDDText(birthday));

  // Cleared first, so a child without a relation does not keep the name shown before.
  relativeLabel_->setText("");
  if (child.relationid) {
    std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
    // The record holds only the relation's id, and the name is looked up. The callback runs this
    // whole method again, so a name that becomes available later can replace what was shown at
    // first.
    relativeLabel_->setText(ZQVRelationInfoDB::getItem(*child.relationid, [weak] {
                              if (auto screen = weak.lock()) screen->showController();
                            }).relationName);
  }
  zorviLabel_->setText(textOf(child.account));
  passWordLabel_->setText(textOf(child.passwordPlaintext));

  schoolLabel_->setText("");
  classLabel_->setText("");
  // Each class overwrites the labels, so with several the last non-null one is shown, and school
  // and class name come from the same entry.
  for (const auto& one : child.classes) {
    if (!one) continue;
    classLabel_->setText(one->className);
    schoolLabel_->setText(one->schoolName);
  }
  if (!child.classes.empty()) {
    addClassBgView_->setHidden(true);
    // The hidden row is laid over the unbind row so that the height below, taken from its bottom
    // edge, leaves no empty space. With unbind at 551 the height is 551 + 49 + 10 = 610; with the
    // row visible at 610 it is 669.
    addClassBgView_->setFrame({0, deleChildBgView_->frame().origin.y, width, kRowHeight});
  } else {
    addClassBgView_->setHidden(false);
    addClassBgView_->setFrame({0, deleChildBgView_->frame().maxY() + 10, width, kRowHeight});
  }
  const double height = addClassBgView_->frame().maxY() + 10;
  bgview_->setFrame({0, 0, width, height});
  // The scroll range has to follow the new height, or the last row could not be scrolled into
  // view.
  scrollView_->setContentSize({view()->frame().size.width, height});
}

// --- Photo ---

void ZQVChildInformationViewController::userImageClick() {
  // No delegate is given because onButton handles the answer. The index goes on to choose as it
  // is, so the order of the two titles matters.
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                 std::vector<std::string>{"相册", "拍照"});
  std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
  sheet->onButton = [weak](ui::ActionSheet& sheet, int index) {
    if (auto screen = weak.lock(); screen && index != sheet.cancelButtonIndex())
      screen->actionSheetClickedButtonAtIndex(kPhotoSheetTag, index);
  };
  sheet->showInView(view());
}

void ZQVChildInformationViewController::actionSheetClickedButtonAtIndex(int tag, int buttonIndex) {
  // Only the two option positions count; another index is ignored for both sheets.
  if (buttonIndex != 0 && buttonIndex != 1) return;
  if (tag == kSexSheetTag) {
    // Turns the position into the service's code: 男 at 0 becomes "1" and 女 at 1 becomes "2", the
    // value sexListModel tests for.
    sexListModel(std::to_string(buttonIndex + 1));
    return;
  }
  if (tag == kPhotoSheetTag) photoPick_->choose(buttonIndex);
}

void ZQVChildInformationViewController::photoalbumr() { photoPick_->album(); }
void ZQVChildInformationViewController::photocamera() { photoPick_->camera(); }
void ZQVChildInformationViewController::clearPhotoAlbumr() { photoPick_->clear(); }
// photoPick_ exists only after viewDidLoad, so the question may be asked earlier and is then
// answered with false.
bool ZQVChildInformationViewController::isPicking() const { return photoPick_ && photoPick_->isPicking(); }

// Runs with busy_ already set by the picker callback, so each way out has to release it.
void ZQVChildInformationViewController::upload(const std::string& data) {
  const auto child = userModel();
  if (data.empty() || !child) {
    // No request goes out here, so no reply would clear the flag, and begin would refuse every
    // later edit.
    busy_ = false;
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  showWaitWithMessage("上传中....");
  sys::Json params = {{"file", "useravatar.png"}, {"userId", textOf(child->userId)}, {"isCurUser", "0"}};
  // Created at the first upload and reused for later ones.
  if (!modifPhoneQUe_) modifPhoneQUe_ = ModifyUserPhotoRequest::modifyUserPhotoRequestNetWork();
  std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
  modifPhoneQUe_->modifyUserPhotoRequestAction(
      // The child's new picture is the record's, whether or not this screen is still here.
      [weak, model = child, asker = Asker()](const sys::Json& reply) {
        // The reply's address becomes the child's, also when it has none.
        std::optional<std::string> avatar;
        // avatar stays unset if data is missing or not an object, or if its avatar is missing or
        // null.
        if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
          if (auto url = data->find("avatar"); url != data->end() && !url->is_null()) avatar = replyText(*data, "avatar");
        }
        // One change is applied to the model captured with the request and to the asking parent's
        // record. It only assigns a value, so it does no harm if both are the same object.
        const auto change = [avatar](ZQVUserInfoModel& child) { child.avatar = avatar; };
        change(*model);
        changeChildOfParentWhoAsked(asker, textOf(model->userId), change);
        if (auto screen = weak.lock()) screen->uploaded();
        // The account may have changed while the upload ran; the refresh is requested only if the
        // parent who asked is still signed in.
        if (asker.stillSignedIn()) ZQVUserInformation::requestInformation();
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->failed(error);
      },
      params, data);
}

void ZQVChildInformationViewController::uploaded() {
  busy_ = false;
  closeWaitView();
  // The photo changes only with an address.
  const auto child = userModel();
  // Without an address the picture already on screen is left alone.
  if (child && child->avatar) setImageWithURL(userImageView_, *child->avatar, ui::Image::named("chat_head_image"));
}

// --- Name, sex ---

void ZQVChildInformationViewController::nameClick() {
  const auto child = userModel();
  // Opens the editor only when isAuth is exactly "0"; a missing value reads as an empty string and
  // is refused too.
  if (!child || textOf(child->isAuth) != "0") return;
  auto editor = std::make_shared<ZQVSettingUserNameViewController>();
  editor->setUserModel(child);
  if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void ZQVChildInformationViewController::sexClick() {
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                 std::vector<std::string>{"男", "女"});
  std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
  sheet->onButton = [weak](ui::ActionSheet& sheet, int index) {
    if (auto screen = weak.lock(); screen && index != sheet.cancelButtonIndex())
      screen->actionSheetClickedButtonAtIndex(kSexSheetTag, index);
  };
  sheet->showInView(view());
}

// The gate for the edits. It returns false, with nothing changed, if a request is running or there
// is no child, and the caller must then stop. After true the caller may dereference userModel() at
// once and must see that busy_ is released, normally through changeClosures.
bool ZQVChildInformationViewController::begin(const char* message) {
  if (busy_ || !userModel()) return false;
  busy_ = true;
  showWaitWithMessage(message);
  return true;
}

// Shared ending for failed requests: the record is not touched, and the wait message is closed
// before the error is shown.
void ZQVChildInformationViewController::failed(const sys::Error& error) {
  busy_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

ZQVChildInformationViewController::ChangeClosures ZQVChildInformationViewController::changeClosures(
    std::function<void(ZQVUserInfoModel&)> change, std::function<void(ZQVChildInformationViewController&)> shown) {
  // Call this only after begin has returned true: the success closure keeps the current child and
  // dereferences it when change is set. change may be null when no field of the child is to be
  // altered, but shown must be callable, since an empty std::function throws when called.
  std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
  ChangeClosures closures;
  // The service has saved the change: so has the child's record, whether or not this screen is
  // still here.
  closures.success = [weak, model = userModel(), asker = Asker(), change = std::move(change),
                      shown = std::move(shown)](const sys::Json&) {
    if (change) {
      change(*model);
      changeChildOfParentWhoAsked(asker, textOf(model->userId), change);
    }
    auto screen = weak.lock();
    if (!screen) return;
    // The flag and the wait message are settled before shown runs, because shown may leave the
    // screen, as it does after unbinding.
    screen->busy_ = false;
    screen->closeWaitView();
    shown(*screen);
  };
  closures.error = [weak](const sys::Error& error) {
    if (auto screen = weak.lock()) screen->failed(error);
  };
  // A cached reply only ends the waiting: it says nothing about a saved change, so neither the
  // record nor the row is altered.
  closures.cache = [weak](const sys::Json&) {
    if (auto screen = weak.lock()) {
      screen->busy_ = false;
      screen->closeWaitView();
    }
  };
  return closures;
}

void ZQVChildInformationViewController::sexListModel(const std::string& code) {
  if (!begin("修改中....")) return;
  // "2" gives 女 and any other code gives 男, so the record holds the display text while the request
  // carries the code.
  auto c = changeClosures([code](ZQVUserInfoModel& child) { child.sex = code == "2" ? "女" : "男"; },
                          [](ZQVChildInformationViewController& screen) {
                            screen.sexLabel_->setText(textOf(screen.userModel()->sex));
                          });
  // userModel() is dereferenced unchecked because begin tested it just before.
  ZQVModificationSexRequest::modificationSexRequestNetWork()->modificationSexAction(
      c.success, c.error, c.cache, {{"userId", textOf(userModel()->userId)}, {"sex", code}, {"isCurUser", "0"}});
}

// --- Relation ---

void ZQVChildInformationViewController::relativeClick() {
  // The screen passes itself as the delegate, so the choice comes back through
  // relationPickerPickerViewNotice.
  showRelationSheet(view(), relationPickerView_, self<ZQVChildInformationViewController>());
}

bool ZQVChildInformationViewController::isRelationPickerView() {
  // Searches the direct subviews by type and not by the field, so a picker that is kept but no
  // longer on screen does not count.
  for (const auto& sub : view()->subviews())
    if (std::dynamic_pointer_cast<ZQVRelationPickerView>(sub)) return true;
  return false;
}

void ZQVChildInformationViewController::relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {
  kinshipModel(relation);
}

void ZQVChildInformationViewController::kinshipModel(const ZQVRelationInfoModel& relation) {
  if (!begin("修改中....")) return;
  // The id goes into the record and the name onto the label; showController later finds the name
  // from the id. Both are copied into the closures, since the relation is only a reference and may
  // be gone when the reply arrives.
  auto c = changeClosures([id = relation.relationId](ZQVUserInfoModel& child) { child.relationid = id; },
                          [name = relation.relationName](ZQVChildInformationViewController& screen) {
                            screen.relativeLabel_->setText(name);
                          });
  ZQVModificationKinshipRequest::modificationKinshipRequestNetWork()->modificationKinshipAction(
      c.success, c.error, c.cache,
      {{"userId", loginUserId()}, {"childUserId", textOf(userModel()->userId)}, {"relation", relation.relationId}});
}

// --- Birthday ---

void ZQVChildInformationViewController::goChooseBirthday() {
  // A second tap while the picker is showing does nothing. One that was dismissed may still be in
  // the field but has no superview, so a new one replaces it.
  if (datePickerView_ && datePickerView_->superview()) return;
  // Read once, so the starting date and the maximum are the same instant and the start cannot lie
  // past the limit. There is no lower limit.
  const double now = sys::now();
  datePickerView_ = ZQVDatePickerView::initWithDelegate(self<ZQVChildInformationViewController>(), now);
  datePickerView_->datePicker()->setDatePickerMode(ui::DatePickerMode::Date);
  datePickerView_->datePicker()->setDate(now);
  datePickerView_->datePicker()->setMinimumDate(std::nullopt);
  datePickerView_->datePicker()->setMaximumDate(now);
  datePickerView_->setPickerTitle("选择日期");
  datePickerView_->setPickdelegate(self<ZQVChildInformationViewController>());
  datePickerView_->showInView(view());
}

void ZQVChildInformationViewController::datePickerPickerViewNotice(const std::string& date) {
  if (!begin("修改中....")) return;
  // The record and the request take the date as the picker gave it; only the label gets the
  // converted text, with the same conversion as in showController.
  auto c = changeClosures([date](ZQVUserInfoModel& child) { child.birthday = date; },
                          [date](ZQVChildInformationViewController& screen) {
                            screen.birthdayLabel_->setText(ZQVCustomExtra::YYYYMMDDLineToYYMMDDText(date));
                          });
  ZQVModificationBirthdayRequest::modificationBirthdayRequestNetWork()->modificationBirthdayAction(
      c.success, c.error, c.cache, {{"userId", textOf(userModel()->userId)}, {"birthday", date}});
}

// --- Class, unbind, password ---

void ZQVChildInformationViewController::addClassClick() {
  kits::Analytics::shared()->event("JoinChild");
  const auto& make = childrenHooks().addClassScreen;
  // The screen comes from a hook. If no factory is set, or it returns null, nothing is pushed,
  // though the event has been counted.
  auto screen = make ? make(0, userModel()) : nullptr;
  if (auto navigation = navigationController(); navigation && screen) navigation->pushViewController(screen, true);
}

void ZQVChildInformationViewController::submitClick() {
  auto alert = std::make_shared<ui::AlertView>("友情提醒", "解除绑定的孩子，你将不能查看和孩子相关的信息，确定要这样做。",
                                               std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"确定"});
  std::weak_ptr<ZQVChildInformationViewController> weak = self<ZQVChildInformationViewController>();
  // Any button but cancel counts as consent. The handler is given a fixed 1, the value it checks
  // for, so it does not depend on how the alert numbers its buttons.
  alert->onButton = [weak](ui::AlertView& alert, int index) {
    if (auto screen = weak.lock(); screen && index != alert.cancelButtonIndex())
      screen->alertViewClickedButtonAtIndex(kUnbindAlertTag, 1);
  };
  alert->show();
}

void ZQVChildInformationViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag != kUnbindAlertTag || buttonIndex != 1) return;
  kits::Analytics::shared()->event("ChildUnBind");
  deleteChild();
}

void ZQVChildInformationViewController::deleteChild() {
  if (!begin("操作中....")) return;
  const auto child = userModel();
  sys::Json params = {{"userId", loginUserId()}, {"childUserId", textOf(child->userId)}};
  // Sent only when the child has a relation; otherwise the key is left out, not sent empty.
  if (child->relationid) params["relation"] = *child->relationid;
  // No field of the child changes here, so change is null; the removal is done in the wrapper
  // below.
  auto c = changeClosures(nullptr, [](ZQVChildInformationViewController& screen) {
    if (auto navigation = screen.navigationController()) navigation->popViewControllerAnimated(true);
  });
  // The service has unbound the child: so has the record of the parent who asked, whether or not
  // this screen is still here, as long as that parent is the one signed in.
  auto unbound = [childId = textOf(child->userId), asker = Asker(), then = std::move(c.success)](
                     const sys::Json& reply) {
    // The removal comes first, as then(reply) pops the screen, and whatever appears next should
    // find the child gone. The id was captured with the request, so it does not depend on the
    // screen.
    removeChildFromParentWhoAsked(asker, childId);
    then(reply);
  };
  // c.success has been moved into unbound and must not be used again, so the wrapper is passed in
  // its place.
  ZQVRemoveChildRequest::removeChildRequestNetWork()->removeChildAction(unbound, c.error, c.cache, params);
}

// The button's selected state is the single source: selected means the password and the hide
// caption are visible, unselected means only the show caption is. showController leaves this state
// alone, so a refill does not alter the parent's choice.
void ZQVChildInformationViewController::hidePasswordClick() {
  passWordButton_->setSelected(!passWordButton_->isSelected());
  const bool shown = passWordButton_->isSelected();
  passWordLabel_->setHidden(!shown);
  passWordHideLabel_->setHidden(!shown);
  passWordShowLabel_->setHidden(shown);
}
