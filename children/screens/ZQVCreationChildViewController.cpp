/*
 * Builds and runs the form for a child of the signed-in parent, either to add a new one or to
 * change or delete an existing one, chosen by pageType_. Rows open sheets or the name editor, and
 * each choice is written into userModel_ (or schoolModel_, provinceModel_, classModel_) and into
 * its label. When adding, nothing is sent until the submit button collects it all; when editing,
 * most choices are sent at once. Requests start through begin(), which takes the busy_ flag and
 * shows the wait overlay, and their closures must give both back. Those closures hold the screen
 * weakly, and some also update the parent's record after the form has gone.
 */
#include "children/screens/ZQVCreationChildViewController.h"

#include "accounts/Asker.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "children/ZQVChildRequests.h"
#include "children/screens/ChildPhotoPick.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "classes/ZQVCityDbOperation.h"
#include "classes/ZQVClassInfoDB.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

using namespace childparts;

namespace creation_child_detail {

// Row heights also drive the vertical layout in buildForm. The photo row's 60 is the 50-high
// picture plus 5 above and 5 below, so a change to one needs the other.
constexpr double kFormRowHeight = 49;
constexpr double kFormPhotoRowHeight = 60;
const ui::Color kDeleteRed = ui::Color::rgb256(255, 71, 71);
const ui::Color kDeletePressedRed = ui::Color::rgb256(209, 43, 43);

// Makes an absent text and an empty one the same, so the checks below need just empty() and the
// request parameters carry "" rather than a null.
std::string formText(const ZQVUserInfoModel::Text& text) { return text.value_or(""); }

}  // namespace creation_child_detail

using namespace creation_child_detail;

// The order matters: photoPick_ and pImage_ come before anything that uses them, and buildForm()
// must run before the page-specific part, which writes to the labels and sizes the pressed image
// from the button's frame.
void ZQVCreationChildViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The screen owns photoPick_, so a strong pointer in its closures would form a cycle and keep
  // both alive.
  std::weak_ptr<ZQVCreationChildViewController> owner = self<ZQVCreationChildViewController>();
  photoPick_ = ChildPhotoPick::make(
      [owner](std::shared_ptr<const ui::Image> picture, std::string bytes) {
        if (auto screen = owner.lock()) screen->picked(std::move(picture), std::move(bytes));
      },
      [owner] {
        // True just while the screen exists and has no request running, since picked() may start
        // an upload of its own when editing.
        auto screen = owner.lock();
        return screen && !screen->busy_;
      });
  // The default head is more than a placeholder: it stays in pImage_, and photoBytes() encodes it
  // when a child is added without a picture being picked.
  pImage_ = ui::Image::named("chat_head_image");
  buildForm();
  userImageView_->setImage(pImage_);
  if (pageType_ != 0) {
    submitButton_->setBackgroundColor(kDeleteRed);
    submitButton_->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(kDeletePressedRed, submitButton_->frame().size),
                                      ui::ControlState::Highlighted);
    childShowView();
    submitButton_->setTitle("删除孩子");
  } else {
    addChildShowView();
  }
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  // After a sign-out the add request's success closure no longer calls created(), which would have
  // cleared busy_, so the flag is released here.
  leaveOnSignOut(self<ZQVCreationChildViewController>(), [weak] {
    if (auto screen = weak.lock()) screen->busy_ = false;
  });
}

void ZQVCreationChildViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("孩子资料");
  setNavBarBackItem();
}

// Stacks the rows from the top down, with y as the running offset, then sizes the content from the
// button's bottom edge. It fills the label members that childShowView() and the choice methods
// write to.
void ZQVCreationChildViewController::buildForm() {
  const double width = sys::Device::screenWidth();
  // Made before the navigation gives the view its room under the bar: it follows the view's size.
  scrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
  scrollView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  view()->addSubview(scrollView_);
  // Starts with no height because the total is known only after the last row and the button are
  // placed; the frame is set again at the end.
  bgview_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
  scrollView_->addSubview(bgview_);
  // The this-> is required: inside its own initializer the name self already means the new local,
  // which hides the inherited method.
  auto self = this->self<ZQVCreationChildViewController>();
  ui::View& bg = *bgview_;

  double y = 10;
  auto photo = addFormRow(bg, y, kFormPhotoRowHeight, "头像");
  // Leaves 35 points on the right for the arrow: at a width of 375 the picture runs from x = 290
  // to 340. The radius is half the side, which makes a circle once clipping is on.
  userImageView_ = std::make_shared<ui::ImageView>(ui::Rect(width - 35 - 50, 5, 50, 50));
  userImageView_->setCornerRadius(25);
  userImageView_->setClipsToBounds(true);
  photo->addSubview(userImageView_);
  addRowArrow(*photo);
  addRowTap(*photo, self, &ZQVCreationChildViewController::userImageClick);
  y += kFormPhotoRowHeight;

  // One table drives the eight text rows: the title, the member that receives the value label, the
  // tap action and extra space below. A new row needs an entry here and nothing else in the
  // layout.
  const struct {
    const char* title;
    std::shared_ptr<ui::Label>* label;
    void (ZQVCreationChildViewController::*action)();
    double gapAfter;
  } rows[] = {
      {"姓名", &nameLabel_, &ZQVCreationChildViewController::nameClick, 0},
      {"性别", &sexLabel_, &ZQVCreationChildViewController::sexClick, 0},
      {"我是孩子的", &relativeLabel_, &ZQVCreationChildViewController::relativeClick, 10},
      {"省份", &provinceLabel_, &ZQVCreationChildViewController::provinceClick, 0},
      {"城市", &cityLabel_, &ZQVCreationChildViewController::cityClick, 0},
      {"学校", &schoolLabel_, &ZQVCreationChildViewController::schoolClick, 0},
      {"年级", &gradeLabel_, &ZQVCreationChildViewController::gradeClick, 0},
      {"班级", &classLabel_, &ZQVCreationChildViewController::classClick, 0},
  };
  for (const auto& row : rows) {
    auto view = addFormRow(bg, y, kFormRowHeight, row.title);
    *row.label = addRowValue(*view, true);
    addRowArrow(*view);
    addRowTap(*view, self, row.action);
    // Worked through: the photo row takes 10 to 70, the next three rows start at 70, 119 and 168,
    // and the gap of 10 puts the province row at 227. The last row ends at 472, so the button
    // starts at 502.
    y += kFormRowHeight + row.gapAfter;
  }

  submitButton_ = makeFormButton("完成", y + 30, kButtonGreen);
  submitButton_->addTarget(self, &ZQVCreationChildViewController::submitClick, ui::ControlEvent::TouchUpInside);
  bg.addSubview(submitButton_);
  const double height = submitButton_->frame().maxY() + 30;
  bgview_->setFrame({0, 0, width, height});
  scrollView_->setContentSize({view()->frame().size.width, height});
}

// Gives a new child a sex from the start, in the model as well as the label, which is why
// submitChild() has no check for it. The other fields stay blank until chosen.
void ZQVCreationChildViewController::addChildShowView() {
  userModel_ = std::make_shared<ZQVUserInfoModel>();
  userModel_->fillUp();
  userModel_->sex = "男";
  sexLabel_->setText("男");
}

// Fills the rows from the given child, or from a blank model if none was set, so later code finds
// userModel_ present. The class row is left alone, and pImage_ keeps the default head even though
// the view loads the child's own picture.
void ZQVCreationChildViewController::childShowView() {
  if (!userModel_) userModel_ = std::make_shared<ZQVUserInfoModel>();
  const ZQVUserInfoModel& child = *userModel_;
  setImageWithURL(userImageView_, formText(child.avatar), ui::Image::named("chat_head_image"));
  nameLabel_->setText(formText(child.realName));
  sexLabel_->setText(formText(child.sex));
  relativeLabel_->setText(child.relationid ? ZQVRelationInfoDB::getItem(*child.relationid, nullptr).relationName : "");
  // Cleared first so the row is blank while the grade is looked up. A grade already in the table
  // is shown at once; otherwise the callback looks again by the same id and fills the label if it
  // is found.
  gradeLabel_->setText("");
  const std::string gradeId = formText(child.grade);
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  if (auto grade = ZQVGradeDB::getItem(gradeId, [weak, gradeId] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto found = ZQVGradeDB::getItem1(gradeId)) screen->gradeLabel_->setText(found->gradeName);
      }))
    gradeLabel_->setText(grade->gradeName);
  schoolLabel_->setText(formText(child.schoolName));
  provinceLabel_->setText(formText(child.province));
  cityLabel_->setText(formText(child.area));
}

// --- Sheets ---

template <class Sheet>
bool ZQVCreationChildViewController::sheetShown() {
  // Looks for a sheet of the given type in the screen's own view, so the answer follows what is on
  // display and not whether a sheet member is set. Without a view it is false.
  return view() && ZQVPickerSheet::shownIn<Sheet>(*view()) != nullptr;
}

bool ZQVCreationChildViewController::isSexPickerView() { return sheetShown<ZQVSexPickerView>(); }
bool ZQVCreationChildViewController::isRelationPickerView() { return sheetShown<ZQVRelationPickerView>(); }
bool ZQVCreationChildViewController::isSchoolPickerView() { return sheetShown<ZQVSchoolPickerView>(); }
bool ZQVCreationChildViewController::isGenderPickerView() { return sheetShown<ZQVGradePickerView>(); }
bool ZQVCreationChildViewController::isCityPickerView() { return sheetShown<ZQVCityPickerView>(); }
bool ZQVCreationChildViewController::isProvincePickerView() { return sheetShown<ZQVProvincePickerView>(); }
bool ZQVCreationChildViewController::isClassPickerView() { return sheetShown<ZQVClassPickerView>(); }

// Run before another sheet, the name editor or a submit, so that two sheets don't overlap. The
// members keep their sheets after removal, which lets several of them be shown again without being
// rebuilt.
void ZQVCreationChildViewController::closePickerView() {
  const std::shared_ptr<ui::View> sheets[] = {provincePickerView_, cityPickerView_,     schoolPickerView_, gradePickerView_,
                                              sexPickerView_,      relationPickerView_, classPickerView_};
  for (const auto& sheet : sheets) {
    // Sheets that were never made, or are not in this view at the moment, are skipped.
    if (sheet && sheet->superview() == view()) sheet->removeFromSuperview();
  }
}

void ZQVCreationChildViewController::userImageClick() {
  if (busy_) return;
  closePickerView();
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                 std::vector<std::string>{"相册", "拍照"});
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  // The sheet has no delegate, so this closure is its one route back to the screen. The cancel
  // index is filtered out here and the photo pick gets real choices only.
  sheet->onButton = [weak](ui::ActionSheet& sheet, int index) {
    if (auto screen = weak.lock(); screen && index != sheet.cancelButtonIndex())
      screen->actionSheetClickedButtonAtIndex(index);
  };
  sheet->showInView(view());
}

void ZQVCreationChildViewController::nameClick() {
  if (busy_) return;
  closePickerView();
  auto editor = std::make_shared<ZQVSettingUserNameViewController>();
  editor->setDelegate(self<ZQVCreationChildViewController>());
  editor->setRealName(userModel_ ? formText(userModel_->realName) : "");
  if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void ZQVCreationChildViewController::sexClick() {
  // A second tap while the sheet is up does nothing, instead of closing it and showing it again.
  if (busy_ || isSexPickerView()) return;
  closePickerView();
  if (!sexPickerView_) sexPickerView_ = ZQVSexPickerView::initWithDelegate(self<ZQVCreationChildViewController>());
  sexPickerView_->setPickdelegate(self<ZQVCreationChildViewController>());
  sexPickerView_->showInView(view());
}

void ZQVCreationChildViewController::relativeClick() {
  if (busy_ || isRelationPickerView()) return;
  closePickerView();
  showRelationSheet(view(), relationPickerView_, self<ZQVCreationChildViewController>());
}

// Schools are listed by area, so a city must be chosen first. Rows already in the table open the
// sheet straight away; if there are none, the wait overlay stays up until the table's callback
// reads the same area again.
void ZQVCreationChildViewController::schoolClick() {
  if (busy_ || isSchoolPickerView()) return;
  closePickerView();
  const std::string areaCode = userModel_ ? formText(userModel_->areaCode) : "";
  if (areaCode.empty()) {
    showAlert("请先选择所在城市");
    return;
  }
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  auto schools = ZQVSchoolTableDB::getArray(areaCode, [weak, areaCode] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->closeWaitView();
    // If the second read is empty as well, no sheet opens. The wait overlay has been closed by
    // then, so the user is not held up.
    if (!ZQVSchoolTableDB::getArray(areaCode, [weak] {
           if (auto again = weak.lock()) again->closeWaitView();
         }).empty())
      screen->showSchoolSheet();
  });
  if (schools.empty()) return;
  closeWaitView();
  showSchoolSheet();
}

void ZQVCreationChildViewController::showSchoolSheet() {
  if (!userModel_) return;
  // Reads by the area now in the model, not the one the lookup began with, so the list matches the
  // city the form shows.
  auto schools = ZQVSchoolTableDB::getArray(formText(userModel_->areaCode), nullptr);
  if (schools.empty()) return;
  // Made anew at each opening, unlike the sex or grade sheet, because its rows depend on the
  // chosen area.
  if (schoolPickerView_) schoolPickerView_->removeFromSuperview();
  schoolPickerView_ = ZQVSchoolPickerView::initWithDelegate(self<ZQVCreationChildViewController>(), std::move(schools));
  schoolPickerView_->setPickdelegate(self<ZQVCreationChildViewController>());
  schoolPickerView_->showInView(view());
}

template <class Sheet, class List>
void ZQVCreationChildViewController::openTableSheet(std::shared_ptr<Sheet> ZQVCreationChildViewController::*kept,
                                                    List (*read)(std::function<void()>)) {
  // Shared by the grade and class rows: kept names the member that holds the sheet and read is the
  // table's loader. The table is read once to see whether it has rows, and again inside show to
  // get the list to display.
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  // Shows the table's rows; an empty table leaves the wait up until its refresh calls back.
  auto show = [weak, kept, read] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->closeWaitView();
    auto list = read([weak] {
      if (auto again = weak.lock()) again->closeWaitView();
    });
    if (list.empty()) return;
    auto& sheet = (*screen).*kept;
    // The list is used only when the sheet is first made; later openings show that same sheet
    // again.
    if (!sheet) sheet = Sheet::initWithDelegate(screen, std::move(list));
    sheet->setPickdelegate(screen);
    sheet->showInView(screen->view());
  };
  // The closure serves two purposes: it is handed to the loader to run after a refresh, and it is
  // called directly when rows are already there.
  if (!read(show).empty()) show();
}

void ZQVCreationChildViewController::gradeClick() {
  if (busy_ || isGenderPickerView()) return;
  closePickerView();
  openTableSheet(&ZQVCreationChildViewController::gradePickerView_, &ZQVGradeDB::getArrayLoadBlock);
}

void ZQVCreationChildViewController::classClick() {
  if (busy_ || isClassPickerView()) return;
  closePickerView();
  openTableSheet(&ZQVCreationChildViewController::classPickerView_, &ZQVClassInfoDB::getArrayLoadBlock);
}

// The province text is checked before the sheet is looked for, so a missing province brings the
// alert. The sheet is rebuilt each time because its cities come from the province chosen last.
void ZQVCreationChildViewController::cityClick() {
  if (busy_) return;
  if (!userModel_ || formText(userModel_->province).empty()) {
    showAlert("请先选择省份");
    return;
  }
  if (isCityPickerView()) return;
  closePickerView();
  if (cityPickerView_) cityPickerView_->removeFromSuperview();
  cityPickerView_ = ZQVCityPickerView::initWithDelegate(self<ZQVCreationChildViewController>(),
                                                        provinceModel_ ? provinceModel_->citys
                                                                       : std::vector<std::shared_ptr<ZQVCityModel>>());
  cityPickerView_->setPickdelegate(self<ZQVCreationChildViewController>());
  cityPickerView_->showInView(view());
}

void ZQVCreationChildViewController::provinceClick() {
  if (busy_ || isProvincePickerView()) return;
  closePickerView();
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  ZQVProvinceTableDB::loadPhasegrade([weak](std::optional<ZQVProvinceList> tree) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->closeWaitView();
    // A failed load or an empty tree opens no sheet; the overlay has already been closed.
    if (!tree || tree->empty()) return;
    screen->showProvinceSheet(std::make_shared<const ZQVProvinceList>(std::move(*tree)));
  });
}

void ZQVCreationChildViewController::showProvinceSheet(const std::shared_ptr<const ZQVProvinceList>& tree) {
  // Checked again because loading takes time: two taps before the tree arrives both pass the check
  // in provinceClick(), and the second reply must stop here.
  if (isProvincePickerView()) return;
  if (!provincePickerView_) provincePickerView_ = ZQVProvincePickerView::initWithDelegate(self<ZQVCreationChildViewController>(), *tree);
  provincePickerView_->setPickdelegate(self<ZQVCreationChildViewController>());
  provincePickerView_->showInView(view());
}

// --- Choices ---

void ZQVCreationChildViewController::settingUserName(const std::string& name) {
  // A choice that arrives while a request is running is dropped, so the model and label don't
  // drift from what was sent. Otherwise both change first, and an edited child is sent at once,
  // with childParams() reading the new value from the model. The other choice methods that save
  // follow this pattern.
  if (busy_ || !userModel_) return;
  userModel_->realName = name;
  nameLabel_->setText(name);
  if (editing()) modificationChildInfo();
}

void ZQVCreationChildViewController::sexPickerPickerViewNotice(const std::string& sex) {
  if (busy_ || !userModel_) return;
  userModel_->sex = sex;
  sexLabel_->setText(sex);
  if (editing()) modificationChildInfo();
}

void ZQVCreationChildViewController::relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {
  if (busy_ || !userModel_) return;
  // The model keeps the id, which is what gets sent; the name goes to the label alone. Grades work
  // the same way.
  userModel_->relationid = relation.relationId;
  relativeLabel_->setText(relation.relationName);
  if (editing()) modificationChildInfo();
}

void ZQVCreationChildViewController::schoolPickerPickerViewNotice(const ZQVSchoolInfoModel& school) {
  if (busy_ || !userModel_) return;
  userModel_->schoolName = school.schoolName;
  // The child's model takes only the name, so a copy of the school is kept for its id, which
  // submitChild() adds to the request.
  schoolModel_ = std::make_shared<ZQVSchoolInfoModel>(school);
  schoolLabel_->setText(school.schoolName);
  if (editing()) modificationChildInfo();
}

void ZQVCreationChildViewController::gradePickerPickerViewNotice(const ZQVGradeModel& grade) {
  if (busy_ || !userModel_) return;
  userModel_->grade = grade.gradeId;
  gradeLabel_->setText(grade.gradeName);
  if (editing()) modificationChildInfo();
}

void ZQVCreationChildViewController::cityPickerPickerViewNotice(const std::shared_ptr<ZQVAreaModel>& area) {
  if (busy_ || !userModel_ || !area) return;
  // City and area are joined by a space for display: "A" and "B" give "A B". The area's id is kept
  // apart, as it selects the school list and goes out as areaCode. Nothing is sent here; when
  // editing, the code travels with the next change that is.
  const std::string text = area->cityName + " " + area->areaName;
  userModel_->area = text;
  userModel_->areaCode = area->areaId;
  cityLabel_->setText(text);
}

void ZQVCreationChildViewController::provincePickerPickerViewNotice(const std::shared_ptr<ZQVProvinceModel>& province) {
  if (busy_ || !userModel_ || !province) return;
  userModel_->province = province->provinceName;
  provinceModel_ = province;
  provinceLabel_->setText(province->provinceName);
}

void ZQVCreationChildViewController::classPickerPickerViewNotice(const std::shared_ptr<ZQVClassInfoModel>& classInfo) {
  // Needs no userModel_, because the class is held in classModel_ until the child is submitted.
  if (busy_ || !classInfo) return;
  classModel_ = classInfo;
  classLabel_->setText(classInfo->className);
}

// --- Saving ---

sys::Json ZQVCreationChildViewController::childParams() const {
  // Callers must have made sure that userModel_ is set; begin() or an earlier check does that. The
  // fields are those common to adding and changing, and each caller adds its own.
  const ZQVUserInfoModel& child = *userModel_;
  // Sex goes out as a code: "女" gives "2" and anything else, an absent value included, gives "1".
  return {{"realName", formText(child.realName)},  {"relation", formText(child.relationid)},
          {"grade", formText(child.grade)},        {"sex", formText(child.sex) == "女" ? "2" : "1"},
          {"schoolName", formText(child.schoolName)}, {"areaCode", formText(child.areaCode)}};
}

std::string ZQVCreationChildViewController::photoBytes() const {
  // A picked photo is sent with the bytes that came with it. Encoding pImage_ is the fallback for
  // when none was picked, and with no image at all the result is empty.
  if (!pImageBytes_.empty()) return pImageBytes_;
  return pImage_ ? uploadBytes(*pImage_) : std::string();
}

// Takes the form for one request. On false the caller must stop; on true userModel_ is set, and
// each closure of the request has to clear busy_ and close the overlay, or the form stays locked.
bool ZQVCreationChildViewController::begin() {
  if (busy_ || !userModel_) return false;
  busy_ = true;
  showWaitWithMessage("加载中...");
  return true;
}

void ZQVCreationChildViewController::failed(const sys::Error& error) {
  busy_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

void ZQVCreationChildViewController::submitClick() {
  // Comes before the page type is looked at, so an open sheet goes away even if the submit is then
  // refused.
  closePickerView();
  if (pageType_ == 0) submitChild();
  else if (pageType_ == 1) deleteChild();  // at once: the button says what it does
}

void ZQVCreationChildViewController::submitChild() {
  if (busy_ || !userModel_) return;
  const ZQVUserInfoModel& child = *userModel_;
  // The first gap in this order is the one reported: with both name and grade missing, the notice
  // asks for the name. Nothing is sent and busy_ is untouched until all checks pass.
  const char* missing = nullptr;
  if (formText(child.realName).empty()) missing = "请填写姓名";
  else if (formText(child.areaCode).empty()) missing = "请选择学校地址";
  else if (formText(child.schoolName).empty()) missing = "请填写学校名称";
  else if (formText(child.grade).empty()) missing = "请选择年级";
  else if (!classModel_) missing = "请选择班级";
  else if (formText(child.relationid).empty()) missing = "请选择监护人身份";
  if (missing) {
    ZQVStringUtil::showNotice(missing);
    return;
  }
  sys::Json params = childParams();
  // The school's id comes from the sheet's choice and is "" when there is none. The class is
  // identified by its id, although the key is className.
  params["schoolId"] = schoolModel_ ? schoolModel_->schoolId : "";
  params["className"] = classModel_->classId;
  const std::string data = photoBytes();
  if (!begin()) return;
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  ZQVAddChildRequest::addChildRequestNetWork()->addChildRequestAction(
      // The service has made the child: so has the record of the parent who asked, whether or not
      // the form is still here, as long as that parent is the one signed in. After a sign-out the
      // form has gone back to its root.
      [weak, asker = Asker()](const sys::Json& reply) {
        // The asker is captured when the request is made, so the reply is matched to that parent
        // and not to whoever is signed in when it arrives. The record is updated before the screen
        // moves on, so the list it returns to can already have the child.
        const bool named = appendChildOfReply(asker, reply, "S");
        if (auto screen = weak.lock(); screen && asker.stillSignedIn()) screen->created(named);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->failed(error);
      },
      params, data);
}

void ZQVCreationChildViewController::created(bool named) {
  busy_ = false;
  closeWaitView();
  // A success that names no child has added nothing.
  if (!named) {
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  popToChildrenList();
}

// Goes back to the children list if it is on the stack, and to the root if the form was reached
// another way. It returns right after popping, so the loop doesn't run on over a stack that has
// changed.
void ZQVCreationChildViewController::popToChildrenList() {
  auto navigation = navigationController();
  if (!navigation) return;
  for (const auto& screen : navigation->viewControllers()) {
    if (std::dynamic_pointer_cast<ZQVMyChildViewController>(screen)) {
      navigation->popToViewController(screen, true);
      return;
    }
  }
  navigation->popToRootViewControllerAnimated(true);
}

void ZQVCreationChildViewController::deleteChild() {
  if (!begin()) return;
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  ZQVDeleteChildRequest::deleteChildRequestNetWork()->deleteChildAction(
      // The service has deleted the child: so has the record of the parent who asked, whether or
      // not the form is still here, as long as that parent is the one signed in.
      [weak, childId = formText(userModel_->userId), asker = Asker()](const sys::Json&) {
        const bool remain = removeChildFromParentWhoAsked(asker, childId);
        if (auto screen = weak.lock()) screen->deleted(remain);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->failed(error);
      },
      [weak](const sys::Json&) {
        if (auto screen = weak.lock()) {
          screen->busy_ = false;
          screen->closeWaitView();
        }
      },
      {{"childId", formText(userModel_->userId)}});
}

void ZQVCreationChildViewController::deleted(bool remain) {
  busy_ = false;
  closeWaitView();
  auto navigation = navigationController();
  if (!navigation) return;
  // With no child left there is nothing to list, so the form goes to the root instead.
  if (remain) popToChildrenList();
  else navigation->popToRootViewControllerAnimated(true);
}

// Sends the whole set of fields, not just the one that changed, together with the child's id. On
// success it asks for the parent's information again instead of writing to the record itself, as
// the photo change does.
void ZQVCreationChildViewController::modificationChildInfo() {
  if (!begin()) return;
  sys::Json params = childParams();
  params["childId"] = formText(userModel_->userId);
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  ZQVModificationChildRequest::modificationChildRequestNetWork()->modificationChildAction(
      [weak](const sys::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->busy_ = false;
        screen->closeWaitView();
        ZQVStringUtil::showNotice("修改成功");
        ZQVUserInformation::requestInformation();
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->failed(error);
      },
      [weak](const sys::Json&) {
        if (auto screen = weak.lock()) {
          screen->busy_ = false;
          screen->closeWaitView();
        }
      },
      params);
}

void ZQVCreationChildViewController::modificationChildImage() {
  const std::string data = photoBytes();
  if (!begin()) return;
  sys::Json params = childParams();
  params["childId"] = formText(userModel_->userId);
  std::weak_ptr<ZQVCreationChildViewController> weak = self<ZQVCreationChildViewController>();
  ZQVModificationChildRequest::modificationChildRequestNetWork()->modificationChildRequestAction(
      // The child's new picture is the record's, whether or not the form is still here.
      [weak, model = userModel_, asker = Asker()](const sys::Json& reply) {
        // A reply without an address keeps the old one.
        const std::string avatar = replyText(reply.value("data", sys::Json()), "avatar");
        if (!avatar.empty()) {
          const auto change = [avatar](ZQVUserInfoModel& child) { child.avatar = avatar; };
          // The address is set on the form's model and on the record's child of the same id, since
          // these may be separate objects. If they are one object, the second assignment changes
          // nothing.
          change(*model);
          changeChildOfParentWhoAsked(asker, formText(model->userId), change);
        }
        auto screen = weak.lock();
        if (!screen) return;
        screen->busy_ = false;
        screen->closeWaitView();
        ZQVStringUtil::showNotice("修改成功");
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->failed(error);
      },
      params, data);
}

// --- Photo ---

void ZQVCreationChildViewController::actionSheetClickedButtonAtIndex(int buttonIndex) { photoPick_->choose(buttonIndex); }
// This and the neighbouring photo methods pass straight to photoPick_, which viewDidLoad()
// creates, so they must not be called earlier. isPicking() alone checks for that and gives false.
void ZQVCreationChildViewController::photoalbumr() { photoPick_->album(); }
void ZQVCreationChildViewController::photocamera() { photoPick_->camera(); }
void ZQVCreationChildViewController::clearPhotoAlbumr() { photoPick_->clear(); }
bool ZQVCreationChildViewController::isPicking() const { return photoPick_ && photoPick_->isPicking(); }

void ZQVCreationChildViewController::picked(std::shared_ptr<const ui::Image> picture, std::string bytes) {
  // A pick without a picture or without bytes leaves the current photo as it is. The two are
  // replaced together so that the picture on show and the bytes sent by photoBytes() stay the same
  // photo.
  if (!picture || bytes.empty()) return;
  pImage_ = std::move(picture);
  pImageBytes_ = std::move(bytes);
  userImageView_->setImage(pImage_);
  // An edited child's photo is uploaded straight away; for a new child it waits in pImageBytes_
  // for submitChild().
  if (editing()) modificationChildImage();
}
