// 群资料 on the small phones: the demo parent types a new 我的群名片 in 三年二班家长群's details and
// moves the list (the keyboard's inset lets the row leave the screen) away and back. The text and
// the keyboard stay, and 完成 sends the new card, which the member list then shows.
#include <algorithm>
#include <string>

#include "DemoServiceRoad.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "ui/Keyboard.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

enum class By { Wheel, Drag };

struct CardCase {
  const char* phone;
  By by;
};

class GroupCardWhileScrolled : public DemoServiceRoad, public ::testing::WithParamInterface<CardCase> {
 protected:
  GroupCardWhileScrolled() : DemoServiceRoad(*sys::DeviceProfile::find(GetParam().phone)) {}

  // Moves the list by the wheel or by a finger's drag over the part above the keyboard: `down`
  // carries the rows up and off the top, as far as the list goes.
  void move(ui::TableView& table, bool down) {
    const ui::Rect frame = test::UiEnvironment::frameInWindow(table);
    const double top = frame.minY() + 10;
    const double bottom = ui::Keyboard::shared().frame().minY() - 10;
    if (GetParam().by == By::Wheel) {
      app.window().sendWheel({160, (top + bottom) / 2}, {0, down ? -600.0 : 600.0});
    } else {
      app.swipe({160, down ? bottom : top}, {160, down ? top : bottom}, 0.15, 5);
    }
    settle();
  }
};

TEST_P(GroupCardWhileScrolled, KeepsTheTypedCardAndSendsIt) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto details = openClassGroupDetails();
  ASSERT_TRUE(details);
  auto table = details->tableview();
  auto field = details->nickNameField();
  ASSERT_TRUE(field);
  ASSERT_EQ(field->text(), "王芳");
  const ui::IndexPath cardRow{0, 2};

  app.tap(*field);
  ASSERT_TRUE(field->isFirstResponder());
  field->selectAll();  // the desktop's Ctrl+A: what is typed replaces the old card
  app.type("王芳妈妈");
  settle();

  move(*table, true);
  const auto shown = table->indexPathsForVisibleRows();
  ASSERT_EQ(std::count(shown.begin(), shown.end(), cardRow), 0) << "the row left the screen";
  EXPECT_TRUE(field->isFirstResponder()) << "still typing";
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  EXPECT_TRUE(demo->requestsTo("/05/15").empty());

  move(*table, false);
  const auto back = table->indexPathsForVisibleRows();
  ASSERT_EQ(std::count(back.begin(), back.end(), cardRow), 1) << "the row is back";
  EXPECT_EQ(details->nickNameField(), field) << "the row came back with its field";
  EXPECT_EQ(field->text(), "王芳妈妈");
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(test::UiEnvironment::isShown(*field));

  ui::Keyboard::shared().pressReturn();  // 完成
  settle();
  EXPECT_FALSE(field->isFirstResponder());
  const auto sent = demo->requestsTo("/05/15");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params.value("groupNickName", ""), "王芳妈妈");
  EXPECT_FALSE(app.findByText("网络异常稍后重试"));

  app.tap(*table->cellForRowAtIndexPath({0, 3}));  // the members
  settle();
  ASSERT_TRUE(topAs<ZQVGroupMembersListVIewController>());
  EXPECT_TRUE(app.findByText("王芳妈妈"));
}

INSTANTIATE_TEST_SUITE_P(SmallPhones, GroupCardWhileScrolled,
                         ::testing::Values(CardCase{"iphone4", By::Wheel}, CardCase{"iphone4", By::Drag},
                                           CardCase{"iphone5", By::Wheel}, CardCase{"iphone5", By::Drag}),
                         [](const auto& info) {
                           return std::string(info.param.phone) + (info.param.by == By::Wheel ? "Wheel" : "Drag");
                         });

}  // namespace
