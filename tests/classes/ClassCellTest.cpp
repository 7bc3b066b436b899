/*
 * Checks how a class member's JSON record turns into the look of a table cell: the mark on the
 * right, the subjects line, the places of the labels and the separator, and the section headers.
 * The fixture installs hooks that name 20001 as the signed-in user and 30001 as a child, and the
 * marks for the user and the child depend on them. Within a test the same cell is shown one member
 * after another, as a table reuses its cells, so a leftover of the previous member makes a check
 * fail. Taps on the button end in a delegate that records them.
 */
#include "ClassScreensFixture.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassCell.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

using sys::Json;

class ClassCell : public ClassScreensFixture {
 protected:
  // The cell is made by its member initializer, before this body runs. The hooks therefore have to
  // be in place by the time a member is shown, not when the cell is created.
  ClassCell() {
    ClassesHooks hooks;
    hooks.loginUserId = [] { return std::string("20001"); };
    hooks.childUserIds = [] { return std::vector<std::string>{"30001"}; };
    setClassesHooks(hooks);
  }
  // The hooks are shared by the whole process, so they are emptied again and do not reach the next
  // test.
  ~ClassCell() override { setClassesHooks({}); }
  std::shared_ptr<ZQVClassCell> cell = ZQVClassCell::initWithStyle(ui::TableViewCellStyle::Default, "ZQVClassCell");
};

class Invites : public ZQVClassCellDelegate {
 public:
  void inviteBtnClick(const Json& member) override { heard.push_back(member); }
  std::vector<Json> heard;
};

// The rules are tried in order: the user, a child of the user, then whether an invitation is due,
// and last whether there is a mobile number to send it to. The first two cases would also meet the
// invitation rule, which proves the order. For a teacher isImUser decides, and "0", the number 0
// and "abc" all count as without messaging; for a student isInvite does, where "1" and "2" invite
// and "0" does not.
TEST_F(ClassCell, TheRightHandMarkFollowsTheFirstRuleThatHolds) {
  const double width = cell->frame().width();
  const struct {
    const char* name;
    Json member;
    const char* mark;
    bool enabled;
    double x;
  } cases[] = {
      {"the user, even as an uninvited teacher", Json{{"userId", "20001"}, {"userType", "T"}, {"isImUser", "0"}, {"mobile", "138"}},
       "本人", false, width - 84},
      {"a child of the user", Json{{"userId", "30001"}, {"userType", "S"}, {"isInvite", "1"}, {"mobile", "138"}},
       "我的孩子", false, width - 84},
      {"a teacher without messaging", Json{{"userId", "1"}, {"userType", "T"}, {"isImUser", "0"}, {"mobile", "13900000000"}},
       "邀请", true, width - 84},
      {"an invitable student", Json{{"userId", "2"}, {"userType", "S"}, {"isInvite", "2"}, {"mobile", "13900000000"}},
       "邀请", true, width - 84},
      {"isImUser not a number", Json{{"userId", "3"}, {"userType", "T"}, {"isImUser", "abc"}, {"mobile", "139"}},
       "邀请", true, width - 84},
      {"empty mobile", Json{{"userId", "4"}, {"userType", "T"}, {"isImUser", "0"}, {"mobile", ""}}, "无联系方式", false, width - 104},
      {"mobile (null)", Json{{"userId", "5"}, {"userType", "T"}, {"isImUser", 0}, {"mobile", "(null)"}}, "无联系方式", false, width - 104},
      {"no mobile", Json{{"userId", "6"}, {"userType", "S"}, {"isInvite", "1"}}, "无联系方式", false, width - 104},
      {"a teacher with messaging", Json{{"userId", "7"}, {"userType", "T"}, {"isImUser", "1"}, {"mobile", "139"}}, "", false, 0},
      {"a student not invitable", Json{{"userId", "8"}, {"userType", "S"}, {"isInvite", "0"}, {"mobile", "139"}}, "", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cell->showDatasource(c.member, {0, 0}, false);
    EXPECT_EQ(cell->rightButtonTitle(), c.mark);
    // Without a mark the button is hidden and the name gets its room: the label grows from width -
    // 165 to width - 77, which is 88 points more. The enabled and x values of such a case are not
    // looked at.
    if (*c.mark == '\0') {
      EXPECT_TRUE(cell->inviteBtn()->isHidden());
      EXPECT_EQ(cell->nameLabel()->frame().width(), width - 77);
      continue;
    }
    EXPECT_FALSE(cell->inviteBtn()->isHidden());
    EXPECT_EQ(cell->inviteBtn()->isEnabled(), c.enabled);
    EXPECT_EQ(cell->inviteBtn()->frame().origin.x, c.x);
    EXPECT_EQ(cell->nameLabel()->frame().width(), width - 165);
  }
}

TEST_F(ClassCell, OnlyTheInviteLookTellsTheDelegate) {
  auto invites = std::make_shared<Invites>();
  cell->setDelegate(invites);
  // The text "null" counts as no number, like "(null)" and an empty text in the cases above.
  cell->showDatasource({{"userId", "4"}, {"userType", "T"}, {"isImUser", "0"}, {"mobile", "null"}}, {0, 0}, false);
  EXPECT_FALSE(cell->inviteBtn()->isEnabled()) << "无联系方式 takes no tap";
  cell->showDatasource({{"userId", "1"}, {"userType", "T"}, {"isImUser", "0"}, {"mobile", "13900000000"}, {"name", "张老师"}},
                       {0, 0}, false);
  // The button was disabled for the previous member, so showing an invitable one has to enable it
  // again before a tap can count.
  cell->inviteBtn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_EQ(invites->heard.size(), 1u);
  // The delegate gets the id and the mobile number, not the whole member: name and type are left
  // out.
  EXPECT_EQ(invites->heard[0], (Json{{"userId", "1"}, {"mobile", "13900000000"}}));
}

TEST_F(ClassCell, SubjectsAndLabelPlacesByUserType) {
  cell->showDatasource({{"userType", "T"}, {"isChargeUser", "1"}, {"name", "张老师"},
                        {"subjects", Json::array({Json{{"subjectName", "语文"}}, Json{{"subjectName", "数学"}}})}},
                       {0, 0}, false);
  // The mark of a head teacher comes first, and each part is followed by a space, so the text ends
  // in one.
  EXPECT_EQ(cell->subjectLabel()->text(), "班主任 语文 数学 ");
  EXPECT_FALSE(cell->subjectLabel()->isHidden());
  EXPECT_EQ(cell->nameLabel()->frame().origin.y, 4);
  EXPECT_EQ(cell->subjectLabel()->frame().origin.y, 36);

  // The head teacher mark appears only along with subjects. The text of the member shown before
  // must be cleared too, while the label stays visible because the member is a teacher.
  cell->showDatasource({{"userType", "T"}, {"isChargeUser", "1"}, {"name", "李老师"}}, {0, 0}, false);
  EXPECT_EQ(cell->subjectLabel()->text(), "") << "a head teacher without subjects";
  EXPECT_FALSE(cell->subjectLabel()->isHidden());

  // Subjects in the record do not matter for a type other than teacher. The subject label is
  // hidden and the name moves from y 4 down to 15, as it stands alone in the row.
  cell->showDatasource({{"userType", "G"}, {"name", "王芳"}, {"subjects", Json::array({Json{{"subjectName", "语文"}}})}},
                       {0, 0}, false);
  EXPECT_TRUE(cell->subjectLabel()->isHidden());
  EXPECT_EQ(cell->nameLabel()->frame().origin.y, 15);
  EXPECT_EQ(cell->nameLabel()->text(), "王芳");
}

TEST_F(ClassCell, SectionsMarkTheirLastRowAndHaveLetterHeaders) {
  const Json section{{"W", Json::array({Json{{"name", "王一"}}, Json{{"name", "王二"}}})}};
  cell->showCellWithDataSource(section, {0, 0});
  // A row inside the section has its line start at 72; the last one, here row 1 of two, has it run
  // from the left edge.
  EXPECT_EQ(cell->lineView()->frame().origin.x, 72);
  cell->showCellWithDataSource(section, {0, 1});
  EXPECT_EQ(cell->lineView()->frame().origin.x, 0);
  EXPECT_EQ(cell->nameLabel()->text(), "王二");
  // Half a point above the bottom of a row that is 62 high.
  EXPECT_EQ(cell->lineView()->frame().origin.y, 61.5);

  const Json sections = Json::array({Json{{"老师", Json::array()}}, section});
  auto header = ZQVClassCell::viewForHeaderInSection(1, sections);
  ASSERT_TRUE(header);
  // The header's label is found by its tag, so the tag is part of what other code can rely on.
  auto label = std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(1));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "W");
  // There are two sections, so index 2 lies past the end and gives no header. The height does not
  // look at the sections and stays 25.
  EXPECT_FALSE(ZQVClassCell::viewForHeaderInSection(2, sections));
  EXPECT_EQ(ZQVClassCell::heightForHeaderInSection(2), 25);
  EXPECT_EQ(ZQVClassCell::heightForRowAtIndexPath({0, 0}), 62);
}

}  // namespace
