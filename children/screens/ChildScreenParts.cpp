/*
 * Gives the children screens their shared parts: form rows and buttons, ways to leave when the
 * account or the child goes, the relation sheet, and the steps that bind a child to a parent. In a
 * bind, sendBind sends the request, a success first updates the record through keepBoundChild, and
 * the reply then goes to the screen's own steps, for which showBoundChild chooses the next page.
 * The functions that add or remove a child take an Asker and leave the record alone once the
 * parent who asked is no longer signed in.
 */
#include "children/screens/ChildScreenParts.h"

#include <algorithm>
#include <vector>

#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "children/ZQVChildRequests.h"
#include "children/ZQVRelationPickerView.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "foundation/BaseViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace childparts {

double bySize(double a, double b, double c, double d) { return ZQVCustomExtra::layoutiphone6plus(a, b, c, d); }
double margin() { return bySize(15, 15, 10, 10); }
ui::Font nameFont() { return ui::Font::systemFont(bySize(17, 17, 16, 16)); }

namespace {

void showPlainAlert(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

}  // namespace

void showAlert(const std::string& message) { showPlainAlert("", message); }
void showTitleAlert(const std::string& title) { showPlainAlert(title, ""); }

std::shared_ptr<ui::Label> addFittedLabel(ui::View& parent, const std::string& text, double fontSize,
                                          const ui::Color& color, double x, double y, ui::Size box) {
  auto label = std::make_shared<ui::Label>();
  // Zero lines means no limit, so a long text can wrap inside the measured box.
  label->setNumberOfLines(0);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setText(text);
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(label->font(), text, box);
  // The frame takes the measured size and not the box, so a caller can place the next view by the
  // label's real bottom or right edge.
  label->setFrame({x, y, size.width, size.height});
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::ImageView> addDashedRule(ui::View& parent, double y) {
  // The rule is inset by the margin on both sides: on a screen 320 wide with a margin of 10 it is
  // 300 wide.
  auto rule = std::make_shared<ui::ImageView>(ui::Rect(margin(), y, sys::Device::screenWidth() - 2 * margin(), 2));
  rule->setImage(ui::Image::named("imaginary_line_1"));
  parent.addSubview(rule);
  return rule;
}

std::shared_ptr<ui::Button> makeFormButton(const std::string& title, double y, const ui::Color& background) {
  const ui::Rect frame(margin(), y, sys::Device::screenWidth() - 2 * margin(), 50);
  auto button = std::make_shared<ui::Button>(frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::white());
  button->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  button->setBackgroundColor(background);
  // The plain background colour has no separate pressed state, so the pressed colour is supplied
  // as an image for the highlighted state.
  button->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(kPressedGreen, frame.size), ui::ControlState::Highlighted);
  button->setCornerRadius(3);
  // Clipping makes the rounded corners cut the pressed image as well as the background colour.
  button->setClipsToBounds(true);
  return button;
}

std::shared_ptr<ui::View> addFormRow(ui::View& parent, double y, double height, const std::string& title) {
  const double width = sys::Device::screenWidth();
  auto row = std::make_shared<ui::View>(ui::Rect(0, y, width, height));
  row->setBackgroundColor(ui::Color::white());
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect(15, 0, 140, height));
  titleLabel->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
  titleLabel->setText(title);
  row->addSubview(titleLabel);
  // The hairline takes the last half point inside the row, so a row placed directly below does not
  // cover it. In a row 50 high it starts at 49.5.
  auto line = std::make_shared<ui::View>(ui::Rect(0, height - 0.5, width, 0.5));
  line->setBackgroundColor(kLineGrey);
  row->addSubview(line);
  parent.addSubview(row);
  return row;
}

std::shared_ptr<ui::Label> addRowValue(ui::View& row, bool arrow) {
  const double width = row.frame().size.width;
  // The arrow from addRowArrow starts 27 from the right edge, so 35 leaves a gap of 8. In a row
  // 320 wide the value ends at 285 and the arrow starts at 293.
  const double right = arrow ? 35 : 15;
  auto label = std::make_shared<ui::Label>(ui::Rect(150, 0, width - 150 - right, row.frame().size.height));
  label->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
  label->setTextAlignment(ui::TextAlignment::Right);
  label->setTextColor(kCaptionGrey);
  row.addSubview(label);
  return label;
}

std::shared_ptr<ui::ImageView> addRowArrow(ui::View& row) {
  const double width = row.frame().size.width;
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect(width - 27, (row.frame().size.height - 14) / 2, 8, 14));
  arrow->setImage(ui::Image::named("cell_accessView"));
  row.addSubview(arrow);
  return arrow;
}

void addRowTap(ui::View& row, std::function<void()> action) {
  // The button takes the row's size at this moment and lies above the subviews added earlier, so
  // it receives their taps. Set the row's final size before calling this.
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, row.frame().size.width, row.frame().size.height));
  button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
  row.addSubview(button);
}

namespace {

// What a sign-out does to a screen: its wait closes, it forgets its request, its navigation goes
// back to the root.
void leave(BaseViewController& screen, const std::function<void()>& reset) {
  screen.closeWaitView();
  if (reset) reset();
  if (auto navigation = screen.navigationController()) navigation->popToRootViewControllerAnimated(false);
}

}  // namespace

void leaveOnSignOut(const std::shared_ptr<BaseViewController>& screen, std::function<void()> reset) {
  // The observer's closure holds the screen weakly, so waiting for a sign-out does not keep a
  // closed screen alive.
  std::weak_ptr<BaseViewController> weak = screen;
  sys::NotificationCenter::defaultCenter().addObserver(
      screen, ZQVUserInformation::kLoginLogout, [weak, reset = std::move(reset)](const sys::Notification&) {
        if (auto alive = weak.lock()) leave(*alive, reset);
      });
}

std::function<bool()> leaveWhenTheChildGoes(const std::shared_ptr<BaseViewController>& screen,
                                            std::function<std::string()> childId, std::function<void()> reset) {
  std::weak_ptr<BaseViewController> weak = screen;
  // The flag remembers that the record has once contained the child, and the observer and the
  // returned function share it. A child bound without a class leaves it false and the screen
  // stays; once the record lists the child it turns true, and the next look that misses the child
  // reports it gone.
  auto held = std::make_shared<bool>(false);
  const auto holds = [childId](bool& held) {
    const std::string id = childId();
    // Without an id there is no child to lose, so the screen stays and the flag keeps its value.
    if (id.empty()) return true;
    if (ZQVUserInformation::loginUserChild(id)) held = true;
    else if (held) return false;
    return true;
  };
  // This first look marks a child that is already in the record as held. Without it, a removal
  // that came as the very first change would pass for a child not yet listed.
  holds(*held);
  sys::NotificationCenter::defaultCenter().addObserver(
      screen, ZQVUserInformation::kRecordChanged,
      [weak, held, holds, reset = std::move(reset)](const sys::Notification&) {
        auto alive = weak.lock();
        if (!alive || holds(*held)) return;
        auto navigation = alive->navigationController();
        if (!navigation) return;
        const auto& stack = navigation->viewControllers();
        // A screen already on its way out (its own unbind popped it) has nothing left to leave.
        if (std::find(stack.begin(), stack.end(), alive) == stack.end()) return;
        leave(*alive, reset);
      });
  // Each call reads the record afresh and may set the flag itself, so the answer does not depend
  // on the observer having run first.
  return [held, holds] { return !holds(*held); };
}

void showRelationSheet(const std::shared_ptr<ui::View>& view, std::shared_ptr<ZQVRelationPickerView>& kept,
                       const std::shared_ptr<ZQVRelationPickerViewDelegate>& delegate) {
  // The old sheet comes off first, so repeated taps cannot stack sheets and the kept one can be
  // added again.
  removeRelationSheet(*view);
  auto relations = ZQVRelationInfoDB::getArrayLoad();
  if (relations.empty()) return;
  if (!kept) kept = ZQVRelationPickerView::initWithDelegate(delegate, std::move(relations));
  // A kept sheet was given its delegate when it was made, so the current one is set at every
  // showing.
  kept->setPickdelegate(delegate);
  kept->showInView(view);
}

void removeRelationSheet(ui::View& view) {
  if (auto sheet = ZQVPickerSheet::shownIn<ZQVRelationPickerView>(view)) sheet->removeFromSuperview();
}

// A string comes back unchanged and a number as its description. A missing key, a null, a boolean,
// a list or an object gives an empty text, so a caller cannot tell a missing value from an empty
// one.
std::string replyText(const sys::Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto value = object.find(key);
  if (value == object.end() || value->is_null()) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return sys::describe(*value);
  return {};
}

std::string uploadBytes(const ui::Image& picture) {
  auto encoded = picture.pngData();
  if (encoded.empty()) encoded = picture.jpegData(0.5);
  return std::string(encoded.begin(), encoded.end());
}

std::string loginUserId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : std::string();
}

void appendChildToParentWhoAsked(const Asker& asker, const ZQVUserInfoModel& child) {
  if (!asker.stillSignedIn()) return;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return;
  // The record may have been read again since the request went out (the parent signed out and in
  // again, a refresh): a child it already holds is listed once.
  for (const auto& one : user->genearChilds)
    if (one && str(one->userId) == str(child.userId)) return;
  // The record lists ZQVLoginUserInfoModel objects while the child arrives as the base type. Only
  // the base part is copied, and the fields the derived type adds keep their defaults.
  auto added = std::make_shared<ZQVLoginUserInfoModel>();
  static_cast<ZQVUserInfoModel&>(*added) = child;
  // The list is copied, extended and put back whole before recordChanged runs, so whoever reads
  // the record on that call already finds the new child.
  auto children = user->genearChilds;
  children.push_back(std::move(added));
  user->genearChilds = std::move(children);
  ZQVUserInformation::recordChanged();
}

bool removeChildFromParentWhoAsked(const Asker& asker, const std::string& childId) {
  // An answer that comes after the sign-out counts as children remaining, so the caller does not
  // act as if the parent had lost the last one.
  if (!asker.stillSignedIn()) return true;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return true;
  std::vector<std::shared_ptr<ZQVLoginUserInfoModel>> kept;
  for (const auto& one : user->genearChilds) {
    // Null entries are dropped together with the named child, so the result counts real children
    // only. With children "7" and "9", removing "7" returns true and then removing "9" returns
    // false.
    if (one && str(one->userId) != childId) kept.push_back(one);
  }
  user->genearChilds = kept;
  ZQVUserInformation::recordChanged();
  return !kept.empty();
}

void changeChildOfParentWhoAsked(const Asker& asker, const std::string& childId,
                                 const std::function<void(ZQVUserInfoModel&)>& change) {
  asker.changeRecord(childId, change);
}

namespace {

// The child a bind or creation reply names under "data"; null when it names none.
std::shared_ptr<ZQVUserInfoModel> childOfReply(const sys::Json& reply) {
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return nullptr;
  return ZQVUserInfoModel::initDictionary(*data);
}

// The service has bound the child: a child already in a class is the asking parent's from now on,
// whether or not the screen that asked is still there. A child in no class joins the record only
// once it has joined a class.
void keepBoundChild(const Asker& asker, const sys::Json& reply) {
  auto child = childOfReply(reply);
  // The list of classes decides here: an empty one leaves the record untouched, and the child is
  // added later by the step that joins a class.
  if (!child || child->classes.empty() || !asker.stillSignedIn()) return;
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
  ZQVUserInformation::requestInformation();
  // The child is added directly besides asking for the information again. The id check in
  // appendChildToParentWhoAsked keeps it from being listed twice when the record already has it.
  appendChildToParentWhoAsked(asker, *child);
}

}  // namespace

// True means that the reply named a child, not that the record changed: the append may still skip
// it after a sign-out or as a duplicate.
bool appendChildOfReply(const Asker& asker, const sys::Json& reply, const std::string& userType) {
  auto child = childOfReply(reply);
  if (!child) return false;
  child->userType = userType;
  appendChildToParentWhoAsked(asker, *child);
  return true;
}

void sendBind(const std::shared_ptr<BaseViewController>& screen, std::shared_ptr<ZQVBangdingChildRequest>& request,
              const sys::Json& params, std::function<void(const sys::Json&)> succeeded, std::function<void()> failed) {
  screen->showWaitWithMessage("正在绑定....");
  // The request lives in the caller's own variable, so it is made once and used again for later
  // binds from that screen.
  if (!request) request = ZQVBangdingChildRequest::bangdingChildRequestNetWork();
  std::weak_ptr<BaseViewController> weak = screen;
  // The Asker is created while the bind is being sent, so it stands for the parent signed in at
  // that time. Created inside the reply, it would stand for whoever is signed in by then.
  request->bangdingChildAction(
      // After a sign-out the screen has gone back to its root: the child is nobody's here.
      [weak, succeeded = std::move(succeeded), asker = Asker()](const sys::Json& reply) {
        // The record is updated before the screen's steps run, so they already find a child with a
        // class in it. The wait overlay is not closed on this path, which leaves that to
        // succeeded.
        keepBoundChild(asker, reply);
        if (weak.lock() && asker.stillSignedIn()) succeeded(reply);
      },
      [weak, failed = std::move(failed)](const sys::Error& error) {
        auto alive = weak.lock();
        if (!alive) return;
        // The screen's own clean-up runs before the wait closes and the error shows, so its state
        // is settled by then.
        failed();
        alive->closeWaitView();
        alive->showErr(&error, "网络异常稍后重试");
      },
      nullptr, params);
}

// True means only that the success page was shown. False covers both the join-a-class case and a
// reply without a child, so a caller cannot tell these two apart by the result.
bool showBoundChild(BaseViewController& screen, const sys::Json& reply, int pageType, const std::string& account,
                    const std::string& password) {
  auto child = childOfReply(reply);
  // A success without the child's record names nobody to bind or to put into a class.
  if (!child) {
    screen.showErr(nullptr, "网络异常稍后重试");
    return false;
  }
  if (!child->classes.empty()) {
    auto page = ZQVAddChildSucessPageVIew::init();
    page->setPageType(pageType);
    page->setChildName(str(child->realName));
    page->setChildUserName(account);
    page->setChildPassWord(password);
    page->setControll(screen.self<ui::ViewController>());
    page->showView();
    return true;
  }
  const auto& make = childrenHooks().addClassScreen;
  // With no hook installed, or a hook that returns null, nothing is pushed and the result is still
  // false.
  auto join = make ? make(pageType, child) : nullptr;
  if (auto navigation = screen.navigationController(); navigation && join) navigation->pushViewController(join, true);
  return false;
}

}  // namespace childparts
