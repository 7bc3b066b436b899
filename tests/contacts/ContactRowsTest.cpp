/*
 * Fills the table rows of the contact screens with small hand-made data and checks titles, button
 * states, the delegate's calls and the exact places of their views. Most tests make a cell, fill
 * it for an index path and read its labels and frames back; no list is on screen. The position in
 * the section matters throughout, because the bottom line is drawn differently on a last row. The
 * closing test runs many kinds of row through one procedure: fill, measure, narrow the row, fill
 * again and measure once more.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classes/ZQVClassCell.h"
#include "contacts/ZQVOtherInfoCell.h"
#include "contacts/screens/ZQVColleaguesCell.h"
#include "contacts/screens/ZQVCommunicationListViewController.h"
#include "contacts/screens/ZQVContactClassChooseMemberListTableViewCell.h"
#include "contacts/screens/ZQVContactClassListTableViewCell.h"
#include "contacts/screens/ZQVContactClassMemberListTableViewCell.h"
#include "contacts/screens/ZQVContactFromMobileCell.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtra.h"
#include "groups/ZQVClassMemberModel.h"
#include "groups/screens/ZQVContactCell.h"
#include "support/app/AppEnvironment.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using sys::Json;

namespace {

// The sign-in is stored before the launch, so the app starts with a parent already signed in. Rows
// that recognise the user himself depend on this. The short advance and the idle run let the
// start-up work finish before a test makes its cells.
class ContactRows : public ::testing::Test {
 protected:
  void SetUp() override {
    app.storeSignIn(test::AppEnvironment::parent());
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
  }
  test::AppEnvironment app;
};

// Records the button's taps.
struct TapRecorder : ZQVContactFromMobileCellDelegate {
  // The row and the status are copied into the list, so they stay valid after the cell has been
  // filled with something else.
  void addFriendWithDatasource(const Json& datasource, const std::string& status) override {
    taps.emplace_back(datasource, status);
  }
  std::vector<std::pair<Json, std::string>> taps;
};

// The relation is read from statusWithMe: "1" is a friend, "2" a user who can be added, and
// anything else, even a missing value, means inviting. The user's own id matters only under "1" or
// "2", where the title becomes 自己 and the status is reported as "1" even if the data said "2".
TEST_F(ContactRows, APhoneContactsButtonFollowsItsRelationToTheUser) {
  struct Case {
    const char* what;
    Json row;
    const char* title;
    const char* status;
    bool enabled;
  } cases[] = {
      {"a friend", {{"name", "张老师"}, {"userId", "20009"}, {"statusWithMe", "1"}}, "已添加", "1", false},
      {"a user, no friend", {{"name", "王五"}, {"userId", "20020"}, {"statusWithMe", "2"}}, "添加", "2", true},
      {"not a user", {{"name", "赵六"}, {"userId", ""}, {"statusWithMe", "0"}}, "邀请", "0", true},
      {"oneself, matched as friend", {{"name", "王芳"}, {"userId", "20001"}, {"statusWithMe", "1"}}, "自己", "1", false},
      {"oneself, matched as user", {{"name", "王芳"}, {"userId", "20001"}, {"statusWithMe", "2"}}, "自己", "1", false},
      {"no statusWithMe (even oneself)", {{"name", "王芳"}, {"userId", "20001"}}, "邀请", "0", true},
      {"an unknown status", {{"name", "孙七"}, {"statusWithMe", "9"}}, "邀请", "0", true},
  };
  auto recorder = std::make_shared<TapRecorder>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cell = ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle::Default, "identifier");
    cell->setDelegate(recorder);
    // The path names section 1 although the data is the first letter section, because section 0
    // belongs to the entry rows. The extra row "x" keeps row 0 from being the last one, which is
    // why its line starts at 72.
    cell->showCellWithDataSource(Json{{"Z", Json::array({c.row, Json{{"name", "x"}}})}}, {1, 0});
    EXPECT_EQ(cell->addPersonBtn()->currentTitle(), c.title);
    EXPECT_EQ(cell->status(), c.status);
    EXPECT_EQ(cell->addPersonBtn()->isEnabled(), c.enabled);
    EXPECT_FALSE(cell->addPersonBtn()->isHidden());
    EXPECT_EQ(cell->nameLabel()->text(), c.row["name"].get<std::string>());
    EXPECT_EQ(cell->mobileLabel()->text(), "") << "the number is not shown";
    EXPECT_EQ(cell->lineView()->frame().x(), 72) << "not the section's last row";
    // The recorder serves all cases, so the taps of earlier ones are removed before this one is
    // counted.
    recorder->taps.clear();
    cell->addPersonBtn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // For enabled buttons the delegate must receive the complete row, not just an id, together
    // with the status the cell worked out.
    if (c.enabled) {
      ASSERT_EQ(recorder->taps.size(), 1u);
      EXPECT_EQ(recorder->taps[0].first, c.row);
      EXPECT_EQ(recorder->taps[0].second, c.status);
    }
  }
  // An enabled green button, a disabled grey title.
  auto cell = ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle::Default, "identifier");
  // The two setters are called without any data, so the colours are tested apart from the choice
  // of relation. The grey is 160 / 256, that is 0.625.
  cell->setAddPersonBtnStatusIsNotFriendsButFromIM();
  EXPECT_EQ(cell->addPersonBtn()->backgroundColor(), ui::Color::rgb256(141, 201, 55));
  cell->setAddPersonBtnStatusIsFriends();
  EXPECT_EQ(cell->addPersonBtn()->titleColorForState(ui::ControlState::Disabled), ui::Color::white(160.0 / 256));
}

// The results mix two kinds of entry: objects are contacts, while a plain string is the typed
// number, offered as a search on the network. That row has no button and carries the status "9",
// which none of the contact rows above use.
TEST_F(ContactRows, SearchResultsShowContactsAndTheTypedNumber) {
  auto cell = ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle::Default, "ChatListCell");
  const Json results = Json::array({Json{{"name", "王五"}, {"statusWithMe", "2"}, {"userId", "20020"}}, "138"});
  cell->showCellWithSearchDataSource(results, {0, 1});
  EXPECT_EQ(cell->nameLabel()->text(), "查找好友");
  EXPECT_EQ(cell->mobileLabel()->text(), "网络查找: 138");
  EXPECT_FALSE(cell->mobileLabel()->isHidden());
  EXPECT_TRUE(cell->addPersonBtn()->isHidden());
  EXPECT_EQ(cell->status(), "9");
  EXPECT_EQ(cell->lineView()->frame().x(), 0) << "the last result's line runs across";
  // The same cell goes from the number row back to a contact, so the hidden button has to reappear
  // and the title has to be set anew.
  cell->showCellWithSearchDataSource(results, {0, 0});
  EXPECT_EQ(cell->nameLabel()->text(), "王五");
  EXPECT_EQ(cell->addPersonBtn()->currentTitle(), "添加");
  EXPECT_FALSE(cell->addPersonBtn()->isHidden());
}

// Section 0 holds the entry rows, 44 high and without a header; the letter sections follow with
// rows of 62 and headers of 25.
TEST_F(ContactRows, ThePhoneContactsSizesAndHeaders) {
  EXPECT_EQ(ZQVContactFromMobileCell::heightForRowAtIndexPath({0, 1}), 44);
  EXPECT_EQ(ZQVContactFromMobileCell::heightForRowAtIndexPath({3, 0}), 62);
  EXPECT_EQ(ZQVContactFromMobileCell::heightForRowAtIndexPathAtSearch(), 62);
  EXPECT_EQ(ZQVContactFromMobileCell::heightForHeaderInSection(0), 0);
  EXPECT_EQ(ZQVContactFromMobileCell::heightForHeaderInSection(2), 25);
  Json twelve = Json::array();
  for (int i = 0; i < 12; ++i) twelve.push_back(Json{{"name", "w" + std::to_string(i)}});
  // Table sections run one ahead of this array. Section 3 reads index 2, the letter W with its
  // twelve rows, and section 4 would read index 3, which does not exist.
  const Json sections = Json::array({Json{{"A", Json::array({Json::object()})}}, Json{{"L", Json::array()}}, Json{{"W", twelve}}});
  // Section 0 has no letter behind it, so it must yield no header instead of reading index -1.
  EXPECT_FALSE(ZQVContactFromMobileCell::viewForHeaderInSection(0, sections));
  EXPECT_FALSE(ZQVContactFromMobileCell::viewForHeaderInSection(4, sections));
  auto header = ZQVContactFromMobileCell::viewForHeaderInSection(3, sections);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame().size, (ui::Size{320, 25}));
  // The header's labels are found by tag: 1 is the letter and 2 the number of rows in brackets.
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(1))->text(), "W");
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(2))->text(), "(12)");
}

TEST_F(ContactRows, EntryRowsDependOnTheirHostAndPlace) {
  // The case table below keeps a pointer into this string, so the string has to stay alive and
  // unchanged until the loop is done.
  const std::string invite = "邀请来" + ZQVCustomExtra::appNameFromBundleID();
  struct Case {
    const char* host;
    ui::IndexPath path;
    const char* text;  // nullptr: the row is left as it was
    bool arrow;
    double lineX;
  } cases[] = {
      {ZQVOtherInfoCell::kFromMobileHost, {0, 0}, invite.c_str(), false, 15},
      {ZQVOtherInfoCell::kFromMobileHost, {0, 1}, "直接邀请朋友", true, 0},
      {ZQVOtherInfoCell::kChatContactHost, {0, 0}, "班级通讯录", true, 0},
      {ZQVOtherInfoCell::kChatContactHost, {0, 1}, "群聊", true, 0},
      {ZQVOtherInfoCell::kFromMobileHost, {0, 2}, nullptr, false, 15},
      {ZQVOtherInfoCell::kChatContactHost, {1, 0}, nullptr, false, 15},
      {"ZQVSomeOtherScreen", {0, 0}, nullptr, false, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.path.section) + "/" + std::to_string(c.path.row));
    // A fresh cell for each case means that an arrow or line left by one host cannot pass for the
    // result of another.
    auto cell = std::make_shared<ZQVOtherInfoCell>();
    // The marker text tells a row that was left alone from one that was filled with an empty text.
    // Unknown hosts and places must leave it standing, show no arrow and keep the line at 15.
    cell->textLabel()->setText("untouched");
    cell->showCellWithViewController(c.host, c.path);
    EXPECT_EQ(cell->textLabel()->text(), c.text ? c.text : "untouched");
    const auto& arrow = cell->accessImageView();
    // An arrow counts as shown only if it exists, is not hidden and hangs in a view. Any of the
    // three ways of not showing it is accepted.
    const bool arrowShown = arrow && !arrow->isHidden() && arrow->superview();
    EXPECT_EQ(arrowShown, c.arrow);
    EXPECT_EQ(cell->lineView()->frame().x(), c.lineX);
  }
}

// The row's title joins the child's name with the word for the relation: 李小明 with "1" gives 李小明爸爸,
// with "2" 李小明妈妈. The empty avatar of the father must lead to the default picture.
TEST_F(ContactRows, AParentRowNamesTheChildAndTheRelation) {
  auto father = std::make_shared<ZQVClassMember>();
  father->userID = "20031";
  father->relation = "1";
  father->avatar = "";
  auto mother = std::make_shared<ZQVClassMember>();
  mother->userID = "20032";
  mother->relation = "2";
  const std::vector<std::shared_ptr<ZQVClassMember>> parents{father, mother};
  ZQVContactClassChooseMemberListTableViewCell cell(ui::TableViewCellStyle::Default, "contactIdentifier");
  // The child's name is not part of the parents' data, so it is handed over before the rows are
  // filled.
  cell.setRealName("李小明");
  cell.showCellWithDataSource(parents, {0, 0});
  EXPECT_EQ(cell.nameLabel()->text(), "李小明爸爸");
  EXPECT_EQ(cell.lineView()->frame().x(), 72);
  EXPECT_EQ(cell.headView()->defaultHeadImage(), ui::Image::named("chatListCellHead"));
  ASSERT_TRUE(cell.accessImageView());
  // The arrow starts 22 before the right edge and is 8 wide, leaving 14 free. In a cell 320 wide
  // it runs from 298 to 306.
  EXPECT_EQ(cell.accessImageView()->frame(), (ui::Rect{cell.frame().width() - 22, 25, 8, 13}));
  cell.showCellWithDataSource(parents, {0, 1});
  EXPECT_EQ(cell.nameLabel()->text(), "李小明妈妈");
  EXPECT_EQ(cell.lineView()->frame().x(), 0) << "only the last row's line runs across";
  EXPECT_EQ(ZQVContactClassChooseMemberListTableViewCell::heightForRowAtIndexPath({0, 0}), 62);
  // Removing takes the arrow out of the view tree, but the cell still holds it, so the accessor
  // can be used afterwards.
  cell.removeAccessImageView();
  EXPECT_FALSE(cell.accessImageView()->superview());
}

// A list with a side index lays its rows out narrower by the index's width, and shows them so
// again when it reloads. A row places its labels, arrow and bottom line by the width it was made
// with (the screen's), so a row filled again after that sits as it did.
TEST_F(ContactRows, RowsBesideTheSideIndexKeepThePlacesTheyWereMadeWith) {
  using Frames = std::vector<std::array<double, 4>>;
  // The views are given as functions, not as pointers, because a cell may create a view only while
  // it is being filled. Each measurement asks for them again. The bottom line has to be the last
  // entry of placed, since the check of the right edge reads the last frame.
  struct Row {
    std::shared_ptr<ui::TableViewCell> cell;
    std::function<void()> fill;
    std::vector<std::function<std::shared_ptr<ui::View>()>> placed;
  };
  // The long subject and the missing number give this row texts in both the subject label and the
  // right-hand button, so both have a place to lose.
  const Json teacher = {{"userId", "20013"},
                        {"userType", "T"},
                        {"name", "孙丽"},
                        {"mobile", "(null)"},
                        {"isImUser", "0"},
                        {"subjects", Json::array({{{"subjectName", "其他(音乐、体育等副科)"}}})}};
  const Json guardian = {{"userId", "20031"}, {"userType", "G"}, {"name", "王芳"}};
  const Json classSection = {{"老师", Json::array({teacher, guardian})}};
  const Json person = {{"userId", "20040"}, {"name", "刘洋"}, {"headPic", ""}, {"mobile", "13800000040"},
                       {"isImUser", "0"}, {"statusWithMe", "2"}, {"subjects", Json::array()}};
  // The same person appears twice so that row 0 is not the section's last row, and its line keeps
  // the inset of an ordinary row.
  const Json personSection = {{"L", Json::array({person, person})}};
  auto parent = std::make_shared<ZQVClassMember>();
  parent->relation = "1";
  const std::vector<std::shared_ptr<ZQVClassMember>> parents{parent, parent};
  struct Case {
    const char* row;
    // Each case is a factory, so its cell is made when its turn comes. The functions it returns
    // hold the cell by shared pointer, which keeps it alive beyond the factory's end, while the
    // shared data is held by reference and has to outlive the loop.
    std::function<Row()> make;
  } cases[] = {
      {"class member row, a teacher with 无联系方式",
       [&] {
         auto cell = ZQVClassCell::initWithStyle(ui::TableViewCellStyle::Value1, "identifier");
         return Row{cell, [cell, &classSection] { cell->showCellWithDataSource(classSection, {0, 0}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->subjectLabel(); },
                     [cell] { return cell->inviteBtn(); }, [cell] { return cell->lineView(); }}};
       }},
      {"class member row, a parent without a mark",
       [&] {
         auto cell = ZQVClassCell::initWithStyle(ui::TableViewCellStyle::Value1, "identifier");
         return Row{cell, [cell, &classSection] { cell->showCellWithDataSource(classSection, {0, 1}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->lineView(); }}};
       }},
      {"contacts tab class member row without subjects",
       [&] {
         // This cell is filled with an empty subject list, which covers the layout without
         // subjects; the teacher above covers the one with them.
         auto cell = ZQVContactClassMemberListTableViewCell::initWithStyle(ui::TableViewCellStyle::Value1, "identifier");
         return Row{cell, [cell, &personSection] { cell->showCellWithDataSource(personSection, {0, 0}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->subjectLabel(); },
                     [cell] { return cell->mobileLabel(); }, [cell] { return cell->lineView(); }}};
       }},
      {"colleague row",
       [&] {
         auto cell = ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle::Value1, "identifier");
         return Row{cell, [cell, &personSection] { cell->showCellWithDataSource(personSection, {0, 0}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->inviteBtn(); },
                     [cell] { return cell->lineView(); }}};
       }},
      {"friend row",
       [&] {
         auto cell = std::make_shared<ZQVContactCell>();
         return Row{cell, [cell, &personSection] { cell->showCellWithDataSource(personSection, {1, 0}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->lineView(); }}};
       }},
      {"friend row to choose",
       [&] {
         auto cell = std::make_shared<ZQVChooseContactCell>();
         // Both friend rows use section 1 for the only letter section, as the phone contact row
         // does, while the class and colleague rows count from 0.
         return Row{cell, [cell, &personSection] { cell->showCellWithDataSource(personSection, {1, 0}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->lineView(); }}};
       }},
      {"phone contact row",
       [&] {
         auto cell = ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle::Default, "identifier");
         return Row{cell, [cell, &personSection] { cell->showCellWithDataSource(personSection, {1, 0}); },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->addPersonBtn(); },
                     [cell] { return cell->lineView(); }}};
       }},
      {"entry row 班级通讯录",
       [&] {
         auto cell = std::make_shared<ZQVOtherInfoCell>();
         return Row{cell, [cell] { cell->showCellWithViewController(ZQVOtherInfoCell::kChatContactHost, {0, 0}); },
                    {[cell] { return cell->accessImageView(); }, [cell] { return cell->lineView(); }}};
       }},
      {"entry row 邀请来",
       [&] {
         auto cell = std::make_shared<ZQVOtherInfoCell>();
         return Row{cell, [cell] { cell->showCellWithViewController(ZQVOtherInfoCell::kFromMobileHost, {0, 0}); },
                    {[cell] { return cell->lineView(); }}};
       }},
      {"parent to choose",
       [&] {
         auto cell = std::make_shared<ZQVContactClassChooseMemberListTableViewCell>(ui::TableViewCellStyle::Default,
                                                                                   "contactIdentifier");
         return Row{cell,
                    [cell, &parents] {
                      cell->showCellWithDataSource(parents, {0, 0});
                      // The arrow is made in a separate step after the data, and the refill
                      // repeats that step. Creating it a second time on the narrower row must give
                      // the same place as before.
                      cell->createAccessImageView();
                    },
                    {[cell] { return cell->nameLabel(); }, [cell] { return cell->accessImageView(); },
                     [cell] { return cell->lineView(); }}};
       }},
      {"teacher's contacts home, 我的同事",
       [&] {
         auto cell = ZQVCommunicationCell::initWithStyle(ui::TableViewCellStyle::Default, "identifier", {0, 0});
         return Row{cell,
                    [cell] {
                      // This row is chosen by its type and path, so it is filled without any data.
                      cell->showCellWithDataSource(nullptr, {0, 0}, ZQVCommunicationDataSourceType::MyColleagues, {});
                    },
                    {[cell] { return cell->countLabel(); }, [cell] { return cell->lineView(); }}};
       }},
      {"class of the class list",
       [&] {
         auto cell = ZQVContactClassListTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "identifier");
         // This array is local to the factory and is therefore captured by copy. A reference, as
         // used for the data declared outside, would dangle once the factory returns.
         const Json classes = Json::array({{{"className", "3班"}}, {{"className", "4班"}}});
         return Row{cell, [cell, classes] { cell->showCellWithDataSource(classes, {0, 0}); },
                    {[cell] { return cell->classNameLabel(); }, [cell] { return cell->lineView(); }}};
       }},
  };
  const double W = sys::Device::screenWidth();
  const double indexWidth = 15;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Row row = c.make();
    // Collects x, y, width and height of each listed view. If one of them is missing the result is
    // empty, which stops the test after the first fill and counts as a difference after the
    // second.
    const auto frames = [&row] {
      Frames out;
      for (const auto& view : row.placed) {
        auto v = view();
        if (!v) return Frames{};
        out.push_back({v->frame().x(), v->frame().y(), v->frame().width(), v->frame().height()});
      }
      return out;
    };
    row.fill();
    const Frames made = frames();
    ASSERT_FALSE(made.empty());
    // The left end plus the width must give the screen's width. On a screen 320 wide, a line
    // starting at 72 has to be 248 long.
    EXPECT_EQ(made.back()[0] + made.back()[2], W) << "the bottom line reaches the row's right edge";
    // Only now does the row get the width it has beside the side index, 305 instead of 320.
    // Narrowing it before the first fill would leave no full-width places to compare with.
    row.cell->setFrame({0, 0, W - indexWidth, row.cell->frame().height()});
    row.fill();
    // A fill that took its positions from the current width would move the right-hand views 15 to
    // the left or end the line at 305. All four numbers of each view have to match exactly.
    EXPECT_EQ(frames(), made);
  }
}

}  // namespace
