#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/Color.h"
#include "sys/JsonFwd.h"
#include "ui/Geometry.h"

namespace ui {
struct Font;
class Button;
class Image;
class ImageView;
class Label;
class View;
}  // namespace ui
class Asker;
class BaseViewController;
class ZQVBangdingChildRequest;
class ZQVLoginUserInfoModel;
class ZQVRelationPickerView;
class ZQVRelationPickerViewDelegate;
class ZQVUserInfoModel;

// What the children and class screens draw alike.
namespace childparts {

inline const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
inline const ui::Color kButtonGreen = ui::Color::rgb256(141, 201, 55);
inline const ui::Color kPressedGreen = ui::Color::rgb256(111, 177, 16);
inline const ui::Color kCaptionGrey = ui::Color::rgb256(120, 120, 120);
inline const ui::Color kLineGrey = ui::Color::rgb256(204, 204, 204);

// The size for a screen 736, any other, 568 and 480 points high; and the side margin.
double bySize(double a, double b, double c, double d);
double margin();
// The 17-point (16 on the smaller screens) font of a child's name in a list.
ui::Font nameFont();

// An alert with an empty title, the message and "确定".
void showAlert(const std::string& message);
// An alert with the title, no message and "确定".
void showTitleAlert(const std::string& title);

// A label at (x, y), as large as its text needs within `box`, added to `parent`.
std::shared_ptr<ui::Label> addFittedLabel(ui::View& parent, const std::string& text, double fontSize,
                                          const ui::Color& color, double x, double y, ui::Size box);
// The dashed rule "imaginary_line_1" across the screen's width less the margins at y.
std::shared_ptr<ui::ImageView> addDashedRule(ui::View& parent, double y);
// The white screen-wide rows of the children forms: the title on the left, a hairline below.
std::shared_ptr<ui::View> addFormRow(ui::View& parent, double y, double height, const std::string& title);
// The grey value on the right of a row; with an arrow it stops before the arrow.
std::shared_ptr<ui::Label> addRowValue(ui::View& row, bool arrow);
// The arrow "cell_accessView" on the right of a row.
std::shared_ptr<ui::ImageView> addRowArrow(ui::View& row);
// A tap anywhere on the row runs `action`.
void addRowTap(ui::View& row, std::function<void()> action);
// A tap on the row runs the screen's `action` while the screen lives.
template <class Screen>
void addRowTap(ui::View& row, const std::shared_ptr<Screen>& screen, void (Screen::*action)()) {
  std::weak_ptr<Screen> weak = screen;
  addRowTap(row, [weak, action] {
    if (auto alive = weak.lock()) ((*alive).*action)();
  });
}

// A full-width green button of the forms: title in white, pressed background darker.
std::shared_ptr<ui::Button> makeFormButton(const std::string& title, double y, const ui::Color& background);

// A sign-out answers no closure of a request: on "HOMESCHOOL_LOGINLOGOUT" the screen closes its
// wait overlay, runs `reset` (it forgets the request in flight) and pops its navigation to the root.
void leaveOnSignOut(const std::shared_ptr<BaseViewController>& screen, std::function<void()> reset);
// A screen about one of the parent's children (`childId` says which; empty: none) leaves as on a
// sign-out once the record, having held that child, no longer does (let go on another phone, the
// record read again), while the screen is still in its navigation. A child the record has not held
// yet (bound without a class, it joins the record with its class) keeps the screen. The function
// returned tells, at any time, whether the child has so gone (an answer may come before the screen
// has left).
std::function<bool()> leaveWhenTheChildGoes(const std::shared_ptr<BaseViewController>& screen,
                                            std::function<std::string()> childId, std::function<void()> reset);

// The relation sheet over `view`: one already up is taken off first; the sheet is made once (kept
// in `kept`) from the built-in relations and shown again from the start. An empty list opens nothing.
void showRelationSheet(const std::shared_ptr<ui::View>& view, std::shared_ptr<ZQVRelationPickerView>& kept,
                       const std::shared_ptr<ZQVRelationPickerViewDelegate>& delegate);
// Takes the relation sheet off `view` when it is up.
void removeRelationSheet(ui::View& view);
// Whether a number-or-text reply value reads as a non-empty text; its text.
std::string replyText(const sys::Json& object, const char* key);

// A child's picture as the service takes it: PNG, else JPEG at quality 0.5; empty when neither works.
std::string uploadBytes(const ui::Image& picture);

// The signed-in user's id, or empty.
std::string loginUserId();
// Adds `child` to the children of the parent who asked as a new list (old children first), while that
// parent is still the one signed in (an answer after a sign-out adds to nobody's record).
void appendChildToParentWhoAsked(const Asker& asker, const ZQVUserInfoModel& child);
// The child a reply names under "data", its `userType` set to the one given, joins the children of
// the parent who asked as above. False when the reply names no child.
bool appendChildOfReply(const Asker& asker, const sys::Json& reply, const std::string& userType);
// Takes the child of `childId` off the children of the parent who asked, while that parent is still
// the one signed in (an answer after a sign-out touches nobody's record). Whether that parent has
// any child left (true when it touched no record).
bool removeChildFromParentWhoAsked(const Asker& asker, const std::string& childId);
// Makes `change` to the child of `childId` among the children of the parent who asked, while that
// parent is still the one signed in.
void changeChildOfParentWhoAsked(const Asker& asker, const std::string& childId,
                                 const std::function<void(ZQVUserInfoModel&)>& change);

// Sends a bind with `params` through `request` (made on first use) under the "正在绑定...." wait.
// The service's answer reaches the record whether or not `screen` is still there: a bound child
// already in a class joins the children of the parent who sent the bind, while that parent is the
// one signed in (the groups and the user's information are fetched again). While `screen` lives
// and that parent is signed in, the reply then goes to `succeeded` for the screen's own steps; a
// failure runs `failed`, then closes the wait and shows the error (else "网络异常稍后重试").
void sendBind(const std::shared_ptr<BaseViewController>& screen, std::shared_ptr<ZQVBangdingChildRequest>& request,
              const sys::Json& params, std::function<void(const sys::Json&)> succeeded, std::function<void()> failed);
// A bind request's success on `screen` (the child is already in the record, see sendBind). A child
// already in a class: the success page shows the child's name with the account and password typed:
// true. A child in no class opens the join-a-class screen for `pageType`. A reply without the
// child's record shows the network error.
bool showBoundChild(BaseViewController& screen, const sys::Json& reply, int pageType, const std::string& account,
                    const std::string& password);

}  // namespace childparts
