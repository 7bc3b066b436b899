/*
 * Checks how a received notice is laid out in its table cell, and that the height worked out for
 * the row agrees with the cell's own layout. The greeting depends on the shared signed-in user,
 * which the fixture sets up before each case and clears afterwards. Each case fills a notice
 * model, passes it to cellShow and then looks at the labels, the frames and the picture grid. A
 * cell is also shown twice, since a table reuses its cells.
 */
#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "sys/Sandbox.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using Cell = ZQVNoificationReceiveTableViewCell;

class ReceivedNoticeCell : public NoticeFixture {
 protected:
  // The signed-in parent with two children in class 7001 (李小明 then 李小红) and one in 7002.
  ReceivedNoticeCell() {
    auto parent = std::make_shared<ZQVLoginUserInfoModel>();
    parent->userId = "20001";
    auto child = [](const std::string& name, const std::string& classId) {
      auto c = std::make_shared<ZQVLoginUserInfoModel>();
      c->realName = name;
      auto info = std::make_shared<ZQVClassInfoModel>();
      info->classId = classId;
      c->classes = {info};
      return c;
    };
    // The order matters: both of the first two children are in 7001, and the greeting takes the
    // later one.
    parent->genearChilds = {child("李小明", "7001"), child("李小红", "7001"), child("李小刚", "7002")};
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(parent);
  }
  // The user information is shared by the whole process, so without the reset this parent would
  // still be signed in for the next case.
  ~ReceivedNoticeCell() override { ZQVUserInformation::resetShared(); }
};

// A receiver named by the notice wins over the children in its class. With neither a name nor a
// child in the class the greeting is empty, and its label is hidden.
TEST_F(ReceivedNoticeCell, SalutationTitleAndHeights) {
  struct Case {
    const char* name;
    std::string receiver, classId, title, greeting;
  } const cases[] = {
      {"the service names the receiver", "李华", "7001", "春游", "李华家长：你好！"},
      {"the later child of the class", "", "7001", "春游", "李小红家长：你好！"},
      {"no child in the class", "", "9999", "春游", ""},
      {"no title", "", "7002", "", "李小刚家长：你好！"},
  };
  for (const auto& c : cases) {
    auto n = notice("1", "1");
    n->receiveUserName = c.receiver;
    n->classId = c.classId;
    n->title = c.title;
    n->sendRealName = "张";
    auto cell = std::make_shared<Cell>();
    cell->cellShow(*n);
    EXPECT_EQ(Cell::salutation(*n), c.greeting) << c.name;
    EXPECT_EQ(cell->objectNameTitle()->isHidden(), c.greeting.empty()) << c.name;
    EXPECT_EQ(cell->titleLabel()->isHidden(), c.title.empty()) << c.name;
    // The cell adds the form of address for a teacher to the sender's name, so 张 is shown as 张老师.
    EXPECT_EQ(cell->nameLabel()->text(), "张老师") << c.name;
    // The table asks for the height without having a cell, so the static calculation and the
    // layout must give the same number or rows would overlap or leave gaps.
    EXPECT_DOUBLE_EQ(cell->frame().height(), Cell::noificationReceiceTabelCellH(*n)) << c.name;
    const double bubbleTop = cell->bgImageView()->frame().y();
    if (c.greeting.empty() && c.title.empty()) {
      EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().y(), bubbleTop + 15) << c.name;
    } else if (c.greeting.empty()) {
      // A hidden greeting gives up its space: the title then starts 15 points below the top of the
      // bubble.
      EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().y(), bubbleTop + 15) << c.name << ": the title moves up";
    }
  }
  auto longNotice = notice("2", "1");
  // Long enough to need far more than 200 points, which is the limit on the height of the content.
  longNotice->content = std::string(5000, 'x');
  auto cell = std::make_shared<Cell>();
  cell->cellShow(*longNotice);
  EXPECT_LE(cell->contentLabel()->frame().height(), 200);
}

// The service sends the content as HTML: the bubble shows its text, and the row's height is
// that of the text shown (four lines of markup would otherwise push the bubble apart).
TEST_F(ReceivedNoticeCell, TheContentIsShownWithoutItsMarkup) {
  auto marked = notice("3", "1");
  // Contains two paragraphs, a bold run and a non-breaking space. All of them vanish without
  // leaving a break or a blank, so the text equals the plain notice below.
  marked->content = "<p>明天&nbsp;春游</p><p><b>请带水</b></p>";
  auto plain = notice("4", "1");
  plain->content = "明天春游请带水";
  auto cell = std::make_shared<Cell>();
  cell->cellShow(*marked);
  EXPECT_EQ(cell->contentLabel()->text(), "明天春游请带水");
  EXPECT_DOUBLE_EQ(cell->frame().height(), Cell::noificationReceiceTabelCellH(*marked));
  // Measuring the raw markup would make this row taller than the plain one, although both show the
  // same words.
  EXPECT_DOUBLE_EQ(Cell::noificationReceiceTabelCellH(*marked), Cell::noificationReceiceTabelCellH(*plain));
}

// A web address passes through unchanged, whatever the case of its scheme. A bare file name is
// looked up in the sendImage folder, and a name with a directory part gives an empty path, so a
// notice cannot point outside that folder.
TEST_F(ReceivedNoticeCell, PicturesAndTheAvatar) {
  const std::string documents = (sys::Sandbox::documents() / "sendImage").string();
  struct Case {
    std::string address, path;
  } const cases[] = {{"http://pic/a.jpg", "http://pic/a.jpg"},
                     {"HTTP://PIC/A.JPG", "HTTP://PIC/A.JPG"},
                     {"a.jpg", documents + "/a.jpg"},
                     {"../secret.db", ""},
                     {"dir/a.jpg", ""},
                     {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(Cell::picturePath(c.address), c.path) << c.address;

  auto n = notice("1", "1");
  n->imageUrl = "a.jpg";
  auto cell = std::make_shared<Cell>();
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  // The picture browser is opened on this navigation controller, so it has to be on screen before
  // the tap.
  env.show(navigation);
  cell->setNavigationCtrl(navigation);
  int taps = 0;
  cell->setNoificationReceiveTableViewAvatarBlock([&taps](Cell&) { ++taps; });
  cell->cellShow(*n);
  ASSERT_TRUE(cell->thumbnailViews());
  EXPECT_FALSE(cell->thumbnailViews()->isHidden());
  // The row keeps 10 points more below a picture than the cell's own layout uses.
  EXPECT_DOUBLE_EQ(cell->frame().height() + 10, Cell::noificationReceiceTabelCellH(*n));
  cell->avatarButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(taps, 1);
  cell->thumbnailViewsImageClick(0);
  // Lets time pass for the browser to be opened before the top screen is examined.
  env.advance(0.5);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVImageBrowserViewController>(navigation->topViewController()));

  n->imageUrl = "";
  // The same cell is filled again, as a scrolling table would do, and must not keep the grid of
  // the previous notice.
  cell->cellShow(*n);
  EXPECT_TRUE(cell->thumbnailViews()->isHidden()) << "a reused row without a picture hides the grid";
}
