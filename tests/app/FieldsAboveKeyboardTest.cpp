/*
 * Walks the app to one of its forms on one phone size and checks that the field being edited stays
 * clear of the on-screen keyboard. Each case pairs a road, a function that goes from the welcome
 * screen to a form and returns its controller or null, with a device that the fixture starts on.
 * The test records the fields' frames before the first tap, edits the fields in tree order, then
 * compares against those frames once editing ends. The frames and fields share an index, so
 * neither list may change in between.
 */
#include <cctype>
#include <functional>
#include <ostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoServiceRoad.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVBindingPhonePromptViewController.h"
#include "settings/ZQVClientHelpBotVIew.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "ui/Keyboard.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

// A form a parent reaches, on a phone of one size.
struct FormRoad {
  std::string name;
  // Opens the form through the app's own screens; null when a step does not show.
  std::function<std::shared_ptr<ui::ViewController>(class FieldsAboveKeyboard&)> open;
};

struct FormOnPhone {
  FormRoad road;
  // Not owned: it points at what the DeviceProfile accessors return, which has to outlive the
  // cases.
  const sys::DeviceProfile* device;
};

// googletest finds this by argument-dependent lookup and prints it for the parameter in a failure,
// in place of the struct's raw bytes.
void PrintTo(const FormOnPhone& form, std::ostream* out) { *out << form.road.name << " on " << form.device->name; }

// What a field keeps between its end and the keyboard's top: a finger on the keyboard's top row
// does not touch it.
constexpr double kClearance = 12;

class FieldsAboveKeyboard : public DemoServiceRoad, public ::testing::WithParamInterface<FormOnPhone> {
 public:
  // GetParam is static, so it can be read here although the WithParamInterface base is constructed
  // after DemoServiceRoad.
  FieldsAboveKeyboard() : DemoServiceRoad(*GetParam().device) {}

  std::shared_ptr<ui::ViewController> registrationLookUp() {
    auto signIn = signInFromWelcome();
    return signIn ? lookUpFrom(*signIn) : nullptr;
  }
  std::shared_ptr<ui::ViewController> registrationCodeStep() {
    auto signIn = signInFromWelcome();
    return signIn ? codeStepFrom(*signIn, kNewNumber) : nullptr;
  }
  // The new parent's 立即加入班级: 绑定孩子.
  std::shared_ptr<ZQVAddChildViewController> bindForm() {
    auto success = registerNewNumber();
    if (!success) return nullptr;
    app.tap(*success->mainButton());
    settle();
    return topOf<ZQVAddChildViewController>(*success);
  }
  // Goes through bindForm, so this road registers the new number from the start and shares no
  // state with the other roads.
  std::shared_ptr<ui::ViewController> joinClass() {
    auto bind = bindForm();
    if (!bind) return nullptr;
    app.tap(*bind->addNewChildButton());
    settle();
    return topOf<ZQVAddClassViewController>(*bind);
  }
  std::shared_ptr<ui::ViewController> classCreationChild() {
    auto bind = bindForm();
    return bind ? openClassCreationChild(*bind->navigationController(), *bind) : nullptr;
  }
  // The demo parent's drawer: 设置 → 账户与安全 → 手机号 → the change of number's look-up.
  std::shared_ptr<ui::ViewController> phoneChangeLookUp() {
    if (!signInFromWelcomeAs("demo", "123456")) return nullptr;
    auto drawer = openDrawer();
    if (!drawer) return nullptr;
    app.tap(*drawer->settingButton());
    settle();
    auto settings = topAs<ZQVSettingPageViewController>();
    if (!settings || !tapText("账户与安全")) return nullptr;
    auto security = topAs<ZQVAccountManageViewController>();
    if (!security) return nullptr;
    // Tapped by position: the phone number has to stay the first row of the first section.
    security->tableview()->tapRowAtIndexPath({0, 0});
    settle();
    auto prompt = topAs<ZQVBindingPhonePromptViewController>();
    if (!prompt) return nullptr;
    app.tap(*prompt->bindingBut());
    settle();
    app.advance(3.0);
    return top();
  }
  // The demo parent's drawer: 帮助 → 意见反馈.
  std::shared_ptr<ui::ViewController> feedback() {
    if (!signInFromWelcomeAs("demo", "123456")) return nullptr;
    auto drawer = openDrawer();
    if (!drawer) return nullptr;
    app.tap(*drawer->helpButton());
    settle();
    auto help = topAs<ZQVClientHelpListViewController>();
    if (!help) return nullptr;
    app.tap(*help->clientHelpBotView()->feedbackButton());
    settle();
    return top();
  }

 protected:
  // Looks in the navigation controller that holds `shown`; null when `shown` is in none, or when
  // the screen on top is not a T.
  template <class T>
  std::shared_ptr<T> topOf(ui::ViewController& shown) {
    auto road = shown.navigationController();
    return road ? std::dynamic_pointer_cast<T>(road->topViewController()) : nullptr;
  }
};

// The fields of `root` a finger can reach, in the order of the tree.
void gatherFields(const std::shared_ptr<ui::View>& root, std::vector<std::shared_ptr<ui::View>>& fields) {
  // A hidden or disabled view takes its whole subtree out, since no touch gets through to what
  // lies inside it.
  if (root->isHidden() || !root->isUserInteractionEnabled()) return;
  if (std::dynamic_pointer_cast<ui::TextField>(root) || std::dynamic_pointer_cast<ui::TextView>(root)) {
    fields.push_back(root);
    // A field is a leaf here: its own inner views are not searched.
    return;
  }
  for (const auto& sub : root->subviews()) gatherFields(sub, fields);
}

std::string describe(const ui::View& field) {
  std::ostringstream out;
  if (auto text = dynamic_cast<const ui::TextField*>(&field)) out << "\"" << text->placeholder() << "\"";
  else out << "a text view";
  return out.str();
}

// Each field of the form is tapped in turn, the keyboard up: it ends above the keyboard's top
// while it edits, and a field the form lifted is lifted by no more than that takes. When editing
// ends, every field is back where the form laid it out.
TEST_P(FieldsAboveKeyboard, TheEditedFieldEndsAboveTheKeyboard) {
  auto screen = GetParam().road.open(*this);
  ASSERT_TRUE(screen) << GetParam().road.name << " does not open";
  settle();
  std::vector<std::shared_ptr<ui::View>> fields;
  gatherFields(screen->view(), fields);
  ASSERT_FALSE(fields.empty()) << GetParam().road.name;
  std::vector<ui::Rect> laidOut;
  // Measured in window coordinates, after settling and before any tap, so that a frame can be
  // compared with the keyboard's and with the same field's later one.
  for (const auto& field : fields) laidOut.push_back(test::UiEnvironment::frameInWindow(*field));

  // Counts the fields that took the keyboard; without it a form whose fields were all skipped
  // would pass with nothing checked.
  int edited = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& field = fields[i];
    // Asked at the field's turn, because the form may have moved for the one edited before.
    if (!test::UiEnvironment::isShown(*field)) continue;
    app.tap(*field);
    // Twice the keyboard's animation time, so the frames read below are final and not halfway
    // through a slide.
    app.advance(2 * ui::Keyboard::kAnimationDuration);
    if (!field->isFirstResponder()) continue;  // a row that opens a picker
    ++edited;
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    const double keyboardTop = ui::Keyboard::shared().frame().minY();
    const double fieldEnd = test::UiEnvironment::frameInWindow(*field).maxY();
    // With the keyboard's top at 264, the field may end at 252 at the lowest.
    EXPECT_LE(fieldEnd, keyboardTop - kClearance)
        << GetParam().road.name << ": " << describe(*field) << " lies under the keyboard while it edits";
    // Only a field that now ends higher than it was laid out counts as lifted. With the keyboard's
    // top at 264, one laid out to end at 300 must now end between 251.5 and 252; one that ended at
    // 200 and stayed there is not held to this.
    if (fieldEnd < laidOut[i].maxY())
      EXPECT_NEAR(fieldEnd, keyboardTop - kClearance, 0.5)
          << GetParam().road.name << ": " << describe(*field) << " is not lifted by the least that clears it";
  }
  EXPECT_GT(edited, 0) << GetParam().road.name << ": no field took the keyboard";

  screen->view()->endEditing(true);
  app.advance(2 * ui::Keyboard::kAnimationDuration);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  // Covers the skipped fields too, since lifting one field can carry its neighbours along.
  for (std::size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(test::UiEnvironment::frameInWindow(*fields[i]), laidOut[i])
        << GetParam().road.name << ": " << describe(*fields[i]) << " is not back where it was";
}

std::vector<FormOnPhone> formsOnPhones() {
  const std::vector<FormRoad> roads = {
      {"registration look-up", [](FieldsAboveKeyboard& t) { return t.registrationLookUp(); }},
      {"registration code and password", [](FieldsAboveKeyboard& t) { return t.registrationCodeStep(); }},
      {"bind a child", [](FieldsAboveKeyboard& t) -> std::shared_ptr<ui::ViewController> { return t.bindForm(); }},
      {"join a class", [](FieldsAboveKeyboard& t) { return t.joinClass(); }},
      {"child made in a class", [](FieldsAboveKeyboard& t) { return t.classCreationChild(); }},
      {"change of phone look-up", [](FieldsAboveKeyboard& t) { return t.phoneChangeLookUp(); }},
      {"feedback", [](FieldsAboveKeyboard& t) { return t.feedback(); }},
  };
  std::vector<FormOnPhone> cases;
  // Three devices by seven roads gives 21 cases. Each case copies its road, as `roads` is gone
  // once this returns.
  for (const auto* device : {&sys::DeviceProfile::iPhone4(), &sys::DeviceProfile::iPhone5(), &sys::DeviceProfile::iPhone6()})
    for (const auto& road : roads) cases.push_back({road, device});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, FieldsAboveKeyboard, ::testing::ValuesIn(formsOnPhones()),
                         [](const ::testing::TestParamInfo<FormOnPhone>& info) {
                           // googletest takes only letters, digits and underscores in a test name,
                           // so "join a class on " becomes "join_a_class_on_". Names must also be
                           // unique, which the road and device together provide.
                           std::string name = info.param.road.name + " on " + info.param.device->name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
