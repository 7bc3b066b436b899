/*
 * Draws the form that makes a child account inside a class, checks the typed name and sends the
 * request. The views must be laid out before the starting relation is set, because setting it also
 * writes the name into a field. The relation comes back from the picker sheet through the delegate
 * call and is kept whole, since the request needs its id and the form only its name. One request
 * runs at a time, with `inFlight_` as the guard. Its reply leads either to the phone check or to
 * the success page, and its callbacks hold the screen weakly because it may be gone by then.
 */
#include "classes/screens/ZQVClassCreationChildViewController.h"

#include "accounts/Asker.h"
#include "accounts/ZQVClassInfoModel.h"
#include "children/ZQVChildRequests.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVVerificationPhoneViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/Analytics.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace childparts;

namespace {

// The phone numbers the service already knows for the child of a creation reply's "data", each with
// its owner's relation. Only an object of phone numbers counts; any other shape reads as none.
std::vector<std::pair<std::string, std::string>> knownMobiles(const sys::Json& data) {
  std::vector<std::pair<std::string, std::string>> mobiles;
  if (data.contains("mobiles") && data["mobiles"].is_object()) {
    for (const auto& [phone, relation] : data["mobiles"].items()) {
      // A relation that is not a string is turned into text instead of being skipped, so its phone
      // number still reaches the phone check.
      mobiles.emplace_back(phone, relation.is_string() ? relation.get<std::string>() : sys::describe(relation));
    }
  }
  return mobiles;
}

}  // namespace

void ZQVClassCreationChildViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  showSubViewStyle();
  liftEditedFieldAboveKeyboard();
  // Comes after showSubViewStyle: before it `kinshipView_` is null, and the relation would be
  // stored while the field stayed blank.
  kinshipModel(ZQVRelationInfoDB::getOneItem("爸爸"));
  std::weak_ptr<ZQVClassCreationChildViewController> weak = self<ZQVClassCreationChildViewController>();
  leaveOnSignOut(self<ZQVClassCreationChildViewController>(), [weak] {
    // Dropping the handle also lifts the guard in submitClick.
    if (auto alive = weak.lock()) alive->inFlight_.reset();
  });
}

void ZQVClassCreationChildViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  view()->setBackgroundColor(ui::Color::white());
  setNavBarWithTitle("创建孩子帐号");
  setNavBarBackItem();
}

// Stacks the views from top to bottom, each placed from the bottom edge of the one before, so they
// have to be made in this order. A view added in the middle must also become the anchor of the
// next one.
void ZQVClassCreationChildViewController::showSubViewStyle() {
  const double width = sys::Device::screenWidth();
  const double m = margin();
  const double font = bySize(15, 15, 14, 14);
  auto intro = addFittedLabel(*view(), "创建孩子的岚舟网帐号，便于你的孩子加入班级", font, ui::Color::black(), m, 30,
                              {width - 2 * m, 25});
  auto caption = addFittedLabel(*view(), "班级信息:", font, kCaptionGrey, m, intro->frame().maxY() + 15, {width - 2 * m, 25});
  // Widens the label to the full column again and keeps the height that fitting gave it.
  caption->setFrame({m, caption->frame().y(), width - 2 * m, caption->frame().height()});
  const std::string name = classModel_ ? classModel_->schoolName + " " + classModel_->className : std::string(" ");
  // The height limit of 1000 leaves room for a long school and class name to wrap; the dashed rule
  // and the fields below move down with it.
  auto classLabel = addFittedLabel(*view(), name, bySize(19, 18, 17, 17), kThemeGreen, m, caption->frame().maxY() + 6,
                                   {width - 2 * m, 1000});
  classLabel->setFrame({m, classLabel->frame().y(), width - 2 * m, classLabel->frame().height()});
  auto rule = addDashedRule(*view(), classLabel->frame().maxY() + 20);

  nameView_ = ZQVTitleAndContentView::initWithFrame({m, rule->frame().maxY() + 15, width - 2 * m, 50}, 3);
  nameView_->titleLabel()->setText("姓名");
  nameView_->contentField()->setPlaceholder("孩子的真实姓名");
  nameView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Next);
  nameView_->setDeleate(self<ZQVClassCreationChildViewController>());
  view()->addSubview(nameView_);

  kinshipView_ = ZQVTitleAndContentView::initWithFrame({m, nameView_->frame().maxY() + 15, width - 2 * m, 50}, 2);
  kinshipView_->titleLabel()->setText("关系");
  kinshipView_->contentField()->setPlaceholder("请选择与孩子的关系");
  std::weak_ptr<ZQVClassCreationChildViewController> weak = self<ZQVClassCreationChildViewController>();
  // The closure is stored in a view this screen owns, so a strong capture would make a cycle and
  // neither would be freed.
  kinshipView_->titleAndContentTap = [weak] {
    if (auto screen = weak.lock()) screen->kinshipClick();
  };
  view()->addSubview(kinshipView_);

  submitButton_ = makeFormButton("创建", kinshipView_->frame().maxY() + 25, kButtonGreen);
  submitButton_->addTarget(self<ZQVClassCreationChildViewController>(), &ZQVClassCreationChildViewController::submitClick,
                           ui::ControlEvent::TouchUpInside);
  view()->addSubview(submitButton_);
}

// Return in the name field leads on to the relation: the keyboard is closed first, then the sheet
// opens. The answer is false for any field.
std::optional<bool> ZQVClassCreationChildViewController::textFieldShouldReturn(ui::TextField& field) {
  if (nameView_ && &field == nameView_->contentField().get()) {
    field.resignFirstResponder();
    relativeClick();
  }
  return false;
}

// The reverse of textFieldShouldReturn: going back to typing takes the relation sheet away.
void ZQVClassCreationChildViewController::textFieldDidBeginEditing(ui::TextField&) { removeRelationSheet(*view()); }

void ZQVClassCreationChildViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  removeRelationSheet(*view());
  // A touch can only close the keyboard once showSubViewStyle has made the name field, hence the
  // null check.
  if (nameView_) nameView_->contentField()->resignFirstResponder();
  BaseTableViewController::touchesBegan(touches, event);
}

void ZQVClassCreationChildViewController::kinshipClick() { relativeClick(); }

// Passes the screen as the sheet's delegate, so the choice arrives in
// relationPickerPickerViewNotice.
void ZQVClassCreationChildViewController::relativeClick() {
  showRelationSheet(view(), relationPickerView_, self<ZQVClassCreationChildViewController>());
}

// Asks the view what it shows and does not rely on `relationPickerView_` being set.
bool ZQVClassCreationChildViewController::isRelationPickerView() {
  return ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*view()) != nullptr;
}

void ZQVClassCreationChildViewController::relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {
  kinshipModel(relation);
}

void ZQVClassCreationChildViewController::kinshipModel(const ZQVRelationInfoModel& relation) {
  // The whole model is kept because submitClick sends its `relationId`, which the text in the
  // field does not carry.
  selectedModel_ = relation;
  if (kinshipView_) kinshipView_->contentField()->setText(relation.relationName);
}

void ZQVClassCreationChildViewController::submitClick() {
  kits::Analytics::shared()->event("CCAccount");
  removeRelationSheet(*view());
  nameView_->contentField()->resignFirstResponder();
  const std::string name = nameView_->contentField()->text();
  // Counted in UTF-16 units, not bytes: "张三" is 2 units and passes, though it takes 6 bytes in
  // UTF-8. A character beyond U+FFFF counts as 2.
  const std::size_t length = sys::utf16Length(name);
  // Tested before the length, since an empty name has length 0 and would otherwise get the message
  // about 2 to 10 characters.
  if (name.empty()) {
    showAlert("请输入真实姓名");
    return;
  }
  if (length < 2 || length > 10) {
    showAlert("姓名长度请控制在2到10位汉字以内");
    return;
  }
  if (!ZQVCustomExtra::stringIsZhongwen(name)) {
    showAlert("姓名中不能包含字母、数字或特殊字符");
    return;
  }
  // A second tap while a reply is awaited sends nothing, so one form cannot ask for two accounts
  // at once. Both reply paths clear the guard; a path that forgot to would block every later
  // submit.
  if (inFlight_) return;
  showWaitWithMessage("加载中...");
  auto request = ZQVAddChildRequest::addChildRequestNetWork();
  // Set before the request is sent: if a reply came during the call, setting it afterwards would
  // leave the guard up for good.
  inFlight_ = request;
  std::weak_ptr<ZQVClassCreationChildViewController> weak = self<ZQVClassCreationChildViewController>();
  // The name, page type and asker are captured by value at the tap, so the reply can be handled
  // without reading the screen.
  request->addChildClassRequestAction(
      [weak, name, pageType = pageType_, asker = Asker()](const sys::Json& reply) {
        // Missing or oddly shaped data becomes an empty object, so the lookups below find absent
        // keys and need no shape checks of their own.
        const sys::Json data = reply.contains("data") && reply["data"].is_object() ? reply["data"] : sys::Json::object();
        auto screen = weak.lock();
        if (screen) {
          screen->inFlight_.reset();
          screen->closeWaitView();
        }
        // A child the service knew already is bound only once the parent has proved a link to it,
        // on the phone check this screen opens.
        if (auto mobiles = knownMobiles(data); !mobiles.empty()) {
          // The return stands outside the check for the screen: a known child must not fall
          // through to the success page even when the screen is gone.
          if (screen) screen->checkPhone(data, std::move(mobiles), name);
          return;
        }
        // The service has made the child in the class: the record of the parent who asked learns it
        // whether or not this screen is still here; only the success page needs the screen.
        ZQVAddChildSucessPageVIew::showAfterRefresh(asker, weak, pageType, name, replyText(data, "studentAccount"),
                                                    replyText(data, "studentPassword"));
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->inFlight_.reset();
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"classCode", classModel_ ? classModel_->classCode : std::string()},
                {"studentName", name},
                {"userId", loginUserId()},
                {"relation", selectedModel_ ? selectedModel_->relationId : std::string()}});
}

// Opens the phone check with everything it needs from the reply, the form and this screen; nothing
// is pushed when the child's id is missing.
void ZQVClassCreationChildViewController::checkPhone(const sys::Json& data,
                                                     std::vector<std::pair<std::string, std::string>> mobiles,
                                                     const std::string& name) {
  const std::string studentUserId = replyText(data, "studentUserId");
  // Without the child's id the binding would name nobody.
  if (studentUserId.empty()) {
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  auto check = std::make_shared<ZQVVerificationPhoneViewController>();
  check->setPageType(pageType_);
  // The account goes in as the user id here, while the child's own id is set separately by
  // setStudentUserId below. The two must not be swapped.
  check->setUserid(replyText(data, "studentAccount"));
  check->setPassword(replyText(data, "studentPassword"));
  check->setUserName(name);
  check->setRelationId(selectedModel_ ? selectedModel_->relationId : std::string());
  check->setMobiles(std::move(mobiles));
  check->setStudentUserId(studentUserId);
  if (auto navigation = navigationController()) navigation->pushViewController(check, true);
}
