/*
 * Puts a child into a class by the code the user types. The code row turns its field's events into
 * the look of its button and passes them on to the screen; a tap on the button starts the class
 * lookup. A usable reply sets the class, and the screen then either sends the add request for a
 * known child or pushes a page for choosing or creating one. Both requests share one in-flight
 * slot, which holds back further requests and, once cleared because the screen must leave, makes a
 * late lookup answer count for nothing.
 */
#include "classes/screens/ZQVAddClassViewController.h"

#include "accounts/Asker.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "classes/screens/ZQVNoClassChildViewController.h"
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

namespace add_class_detail {
const ui::Color kRowBorder = ui::Color::rgb256(214, 214, 214);
const ui::Color kEditingBorder = ui::Color::rgb256(108, 181, 6);
const ui::Color kOffGrey = ui::Color::rgb256(204, 204, 204);
const ui::Color kOffBackground = ui::Color::rgb256(230, 230, 230);
const ui::Color kScreenGrey = ui::Color::rgb256(241, 241, 241);
}  // namespace add_class_detail

using namespace add_class_detail;

// --- The code row ---

std::shared_ptr<ZQVTitleAndButtonView> ZQVTitleAndButtonView::initWithFrame(const ui::Rect& frame) {
  auto row = std::make_shared<ZQVTitleAndButtonView>(
      ui::Rect(margin(), frame.y(), sys::Device::screenWidth() - 2 * margin(), 50));
  row->setBackgroundColor(ui::Color::white());
  // Called once the shared_ptr exists, because the row makes itself the field's delegate and the
  // button's target through self<>().
  row->createViewSubView();
  return row;
}

void ZQVTitleAndButtonView::createViewSubView() {
  setCornerRadius(3);
  setClipsToBounds(true);
  setBorderWidth(1);
  setBorderColor(kRowBorder);
  const double width = frame().width();
  contentField_ = std::make_shared<ui::TextField>(ui::Rect(10, 0, width - 10, 50));
  contentField_->setDelegate(self<ZQVTitleAndButtonView>());
  contentField_->setBackgroundColor(ui::Color::clear());
  contentField_->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
  contentField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  addSubview(contentField_);
  button_ = std::make_shared<ui::Button>(ui::Rect(width - 100, 0, 100, frame().height()));
  button_->setTitleColor(kOffGrey);
  button_->setBackgroundColor(kOffBackground);
  button_->setCornerRadius(3);
  button_->setClipsToBounds(true);
  button_->titleLabel()->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
  button_->addTarget(self<ZQVTitleAndButtonView>(), &ZQVTitleAndButtonView::tap, ui::ControlEvent::TouchUpInside);
  addSubview(button_);
}

void ZQVTitleAndButtonView::tap() {
  if (titleAndContentTap) titleAndContentTap();
}

// Colour, background and enabled state change together here, so the button's look cannot disagree
// with whether it takes taps after a call.
void ZQVTitleAndButtonView::showButtonState(bool filled) {
  button_->setTitleColor(kOffGrey);
  if (filled) {
    button_->setTitleColor(ui::Color::white());
    button_->setEnabled(true);
    button_->setBackgroundColor(kThemeGreen);
  } else {
    button_->setEnabled(false);
    button_->setBackgroundColor(kOffBackground);
  }
}

// Reads the text the field holds now, which suits the start and end of editing. While a change is
// still pending that text is the old one, so the change handler works out the new text itself.
void ZQVTitleAndButtonView::buttonEnable() { showButtonState(!contentField_->text().empty()); }

// The screen's answer is dropped here and in the other events that return a value: it can watch
// the field through this row but cannot forbid anything, as the row answers true itself.
std::optional<bool> ZQVTitleAndButtonView::textFieldShouldBeginEditing(ui::TextField& field) {
  if (auto d = deleate()) d->textFieldShouldBeginEditing(field);
  return true;
}

void ZQVTitleAndButtonView::textFieldDidBeginEditing(ui::TextField& field) {
  buttonEnable();
  setBorderColor(kEditingBorder);
  if (auto d = deleate()) d->textFieldDidBeginEditing(field);
}

// Undoes the green outline set when editing began and matches the button to the final text, so the
// button stays usable after the keyboard closes if a code was typed.
std::optional<bool> ZQVTitleAndButtonView::textFieldShouldEndEditing(ui::TextField& field) {
  buttonEnable();
  setBorderColor(kRowBorder);
  if (auto d = deleate()) d->textFieldShouldEndEditing(field);
  return true;
}

void ZQVTitleAndButtonView::textFieldDidEndEditing(ui::TextField& field) {
  if (auto d = deleate()) d->textFieldDidEndEditing(field);
}

// Called before the field takes the change. With "1" in the field, replacing location 0, length 1
// by "" gives "", so the button goes off although the field still reads "1"; typing "2" after "1"
// gives "12" and keeps it on.
std::optional<bool> ZQVTitleAndButtonView::textFieldShouldChangeCharactersInRange(ui::TextField& field,
                                                                                  ui::TextRange range,
                                                                                  const std::string& replacement) {
  // The button follows the text as it reads once the change is made.
  showButtonState(!sys::utf16Replace(field.text(), range.location, range.length, replacement).empty());
  if (auto d = deleate()) d->textFieldShouldChangeCharactersInRange(field, range, replacement);
  return true;
}

std::optional<bool> ZQVTitleAndButtonView::textFieldShouldClear(ui::TextField& field) {
  if (auto d = deleate()) d->textFieldShouldClear(field);
  return true;
}

// The row does not close the keyboard itself; forwarding the event lets the screen do that.
std::optional<bool> ZQVTitleAndButtonView::textFieldShouldReturn(ui::TextField& field) {
  if (auto d = deleate()) d->textFieldShouldReturn(field);
  return true;
}

// --- The screen ---

void ZQVAddClassViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  showSubViewStyle();
  std::weak_ptr<ZQVAddClassViewController> weak = self<ZQVAddClassViewController>();
  leaveOnSignOut(self<ZQVAddClassViewController>(), [weak] {
    // Clearing the slot is what cancels a lookup for this screen: its answer no longer matches and
    // is dropped, so gotoPage is not reached and no join follows.
    if (auto alive = weak.lock()) alive->inFlight_.reset();
  });
  // No join is sent for a child let go on another phone.
  childGone_ = leaveWhenTheChildGoes(
      self<ZQVAddClassViewController>(),
      [weak] {
        // The id watched is that of the child given to the screen. It is empty when none was
        // given, as when the screen is to choose the child itself.
        auto alive = weak.lock();
        return alive && alive->childModel_ ? str(alive->childModel_->userId) : std::string();
      },
      [weak] {
        if (auto alive = weak.lock()) alive->inFlight_.reset();
      });
}

void ZQVAddClassViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("加入班级");
  setNavBarBackItem();
}

// Lays the page out from top to bottom, each part placed from the lower edge of the one before. It
// also creates classIdView_, which queClassInfo uses without a null check, so it has to run before
// a lookup.
void ZQVAddClassViewController::showSubViewStyle() {
  const double width = sys::Device::screenWidth();
  const double m = margin();
  const double font = bySize(15, 15, 14, 14);
  auto intro = addFittedLabel(*view(), "通过班级编号加入班级", font, kCaptionGrey, m, 30, {width - 2 * m, 25});
  intro->setBackgroundColor(kScreenGrey);

  classIdView_ = ZQVTitleAndButtonView::initWithFrame({m, intro->frame().maxY() + 10, width - 2 * m, 50});
  classIdView_->button()->setTitle("立即加入");
  classIdView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Done);
  classIdView_->setDeleate(self<ZQVAddClassViewController>());
  std::weak_ptr<ZQVAddClassViewController> weak = self<ZQVAddClassViewController>();
  // The screen owns the row and the row owns this function; a strong pointer to the screen would
  // close a cycle and keep both alive.
  classIdView_->titleAndContentTap = [weak] {
    if (auto screen = weak.lock()) screen->queClassInfo();
  };
  view()->addSubview(classIdView_);

  auto mark = std::make_shared<ui::Label>(ui::Rect(m, classIdView_->frame().maxY() + 15, 20, 20));
  mark->setText("?");
  mark->setTextAlignment(ui::TextAlignment::Center);
  mark->setFont(ui::Font::systemFont(font));
  mark->setTextColor(kScreenGrey);
  mark->setBackgroundColor(kThemeGreen);
  mark->setCornerRadius(10);
  mark->setClipsToBounds(true);
  view()->addSubview(mark);

  auto question = addFittedLabel(*view(), "不知道“班级编号”怎么办？", font, kCaptionGrey, mark->frame().maxX() + 2, 0,
                                 {width - 2 * m, 25});
  question->setBackgroundColor(kScreenGrey);
  auto frame = question->frame();
  // The label is first added at y 0 because its height is known only after fitting. It is then
  // centred on the mark: with the mark at y 100, 20 high, and a label 18 high, y becomes 101.
  frame.origin.y = mark->frame().y() + (mark->frame().height() - frame.height()) / 2;
  frame.size.width = width - 2 * m;
  question->setFrame(frame);

  auto answer = addFittedLabel(*view(), "向孩子所在班级的班主任老师咨询。", font, kThemeGreen, m, question->frame().maxY() + 15,
                               {width - 2 * m, 1000});
  answer->setBackgroundColor(kScreenGrey);
  auto answerFrame = answer->frame();
  // Only the width is set back to the full row; the fitted height stays, and the dashed rule is
  // placed 20 points below it.
  answerFrame.size.width = width - 2 * m;
  answer->setFrame(answerFrame);
  addDashedRule(*view(), answer->frame().maxY() + 20);
}

std::optional<bool> ZQVAddClassViewController::textFieldShouldReturn(ui::TextField& field) {
  // The Done key only closes the keyboard; the lookup starts from the row's button.
  field.resignFirstResponder();
  return true;
}

void ZQVAddClassViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  if (classIdView_) classIdView_->contentField()->resignFirstResponder();
  BaseViewController::touchesBegan(touches, event);
}

void ZQVAddClassViewController::queClassInfo() {
  // Counted at each tap, before the checks below, so taps with an empty field or during a running
  // request are counted too.
  kits::Analytics::shared()->event("IJoin");
  classIdView_->contentField()->resignFirstResponder();
  const std::string code = classIdView_->contentField()->text();
  // Checked here whatever state the button is in, so that no lookup goes out without a code.
  if (code.empty()) {
    showAlert("请输入班级编号");
    return;
  }
  // The slot serves the lookup and the add request alike, so a tap while a child is being added is
  // ignored as well.
  if (inFlight_) return;
  showWaitWithMessage("加载中...");
  auto request = ZQVClassInfoRequest::classInfoRequestNetWork();
  inFlight_ = request;
  std::weak_ptr<ZQVAddClassViewController> weak = self<ZQVAddClassViewController>();
  // An answer after the screen left (a sign-out, its child let go) leads nowhere.
  const void* sent = request.get();
  // Only the request's address is captured, and it is compared but not dereferenced, so the
  // callbacks do not own the request. After a leave the slot is null, differs from the address,
  // and neither a page nor an alert follows.
  request->classInfoAction(
      [weak, sent](const sys::Json& reply) {
        if (auto screen = weak.lock(); screen && screen->inFlight_.get() == sent) screen->classInfoSucceed(reply);
      },
      [weak, sent](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen || screen->inFlight_.get() != sent) return;
        // Emptied before the error is shown, so that the next tap can send a new lookup.
        screen->inFlight_.reset();
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"classCode", code}});
}

void ZQVAddClassViewController::classInfoSucceed(const sys::Json& reply) {
  // Must come before gotoPage: addChildToClass returns at once while the slot is taken, and the
  // child would never be added.
  inFlight_.reset();
  closeWaitView();
  // A reply without a class (or without its code) cannot lead anywhere: nothing more is sent.
  const auto data = reply.find("data");
  // A code may come as a number or as text: 1024 and "1024" both pass, while "", null or a missing
  // code do not. In that case the reply's own message is shown if it has one, else the general
  // network text.
  bool hasClass = false;
  if (data != reply.end() && data->is_object() && data->contains("classCode")) {
    const auto& code = (*data)["classCode"];
    hasClass = code.is_number() || (code.is_string() && !code.get<std::string>().empty());
  }
  if (!hasClass) {
    const auto msg = reply.find("msg");
    const std::string text = msg != reply.end() && msg->is_string() ? msg->get<std::string>() : std::string();
    showErr(nullptr, text.empty() ? "网络异常稍后重试" : text);
    return;
  }
  classModel_ = ZQVClassInfoModel::initDictionary(*data);
  gotoPage();
}

std::shared_ptr<ZQVUserInfoModel> ZQVAddClassViewController::childModel() const {
  return ZQVUserInformation::currentChild(childModel_);
}

// Picks the way on once the class is known. The given child comes first. Without one, a missing
// user, an empty child list or page type 0 leads to the page for a new child; otherwise the
// children without a class decide.
void ZQVAddClassViewController::gotoPage() {
  // The class came after the record let the child go: the screen is leaving.
  if (childGone_ && childGone_()) return;
  if (auto child = childModel()) {
    addChildToClass(child);
    return;
  }
  auto user = ZQVUserInformation::loginUser();
  if (!user || user->genearChilds.empty() || pageType_ == 0) {
    addChildPage();
    return;
  }
  std::vector<std::shared_ptr<ZQVUserInfoModel>> withoutClass;
  for (const auto& child : user->genearChilds) {
    if (child && child->classes.empty()) withoutClass.push_back(child);
  }
  // Of three children, two without a class open the list, exactly one is added without asking, and
  // none leads to the page for a new child.
  if (withoutClass.size() == 1) addChildToClass(withoutClass.front());
  else if (withoutClass.empty()) addChildPage();
  else addChildListPage(withoutClass);
}

void ZQVAddClassViewController::addChildToClass(const std::shared_ptr<ZQVUserInfoModel>& child) {
  // Returns without a message: a request still running, no child or no class means there is
  // nothing to send.
  if (inFlight_ || !child || !classModel_) return;
  showWaitWithMessage("加载中...");
  auto request = ZQVAddChildToClassRequest::addChildToClassRequestNetWork();
  inFlight_ = request;
  std::weak_ptr<ZQVAddClassViewController> weak = self<ZQVAddClassViewController>();
  // Copied now, so the success page can be given the name even if the screen and its child are
  // gone by then.
  const std::string name = str(child->realName);
  request->addChildToClassAction(
      // The service has put the child into the class: the record of the parent who asked learns it
      // whether or not this screen is still here; only the success page needs the screen.
      [weak, name, pageType = pageType_, asker = Asker()](const sys::Json&) {
        // A missing screen skips only the clean-up of its slot and wait view; the refresh below
        // runs either way, with the page type captured when the request was made.
        if (auto screen = weak.lock()) {
          screen->inFlight_.reset();
          screen->closeWaitView();
        }
        ZQVAddChildSucessPageVIew::showAfterRefresh(asker, weak, pageType, name, "", "");
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        // Unlike success, a failure changes nothing in the record, so there is nothing to do
        // without a screen to show it on.
        if (!screen) return;
        screen->inFlight_.reset();
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"userId", loginUserId()},
                {"classCode", classModel_->classCode},
                {"studentIds", sys::Json::array({str(child->userId)})}});
}

void ZQVAddClassViewController::addChildListPage(const std::vector<std::shared_ptr<ZQVUserInfoModel>>& children) {
  auto list = std::make_shared<ZQVNoClassChildViewController>();
  // The page type, the children and the class are handed over before the push, so the page has
  // them by the time it appears. Without a navigation controller the page is simply dropped.
  list->setPageType(pageType_);
  list->setDataSource(children);
  list->setClassModel(classModel_);
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void ZQVAddClassViewController::addChildPage() {
  auto creation = std::make_shared<ZQVClassCreationChildViewController>();
  creation->setPageType(pageType_);
  // The class found by the lookup goes along, so the new page knows which class the road is about
  // without asking for the code again.
  creation->setClassModel(classModel_);
  if (auto navigation = navigationController()) navigation->pushViewController(creation, true);
}
