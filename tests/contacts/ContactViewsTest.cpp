/*
 * Builds contact rows, contact and teaching blocks, a user header and a member page straight from
 * hand-made models and JSON, then reads back their labels, buttons and frames. Nothing is fetched,
 * so whatever a reply would bring is set in the model, including the difference between parents
 * not yet known (null) and none (an empty list). The table-driven view tests build a new view for
 * each case. They run in a fixture that holds the UI environment; the phone number test at the end
 * works on plain strings without it.
 */
#include <gtest/gtest.h>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "contacts/screens/ZQVCommunicationClassMemberDetailViewController.h"
#include "contacts/screens/ZQVCommunicationUserContactView.h"
#include "contacts/screens/ZQVCommunicationUserInfoView.h"
#include "contacts/screens/ZQVContactClassListTableViewCell.h"
#include "contacts/screens/ZQVContactClassMemberListTableViewCell.h"
#include "kits/Telephony.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Text.h"
#include "ui/TextView.h"

using sys::Json;

namespace {

Json membersNamed(int count) {
  Json members = Json::array();
  for (int i = 0; i < count; ++i) members.push_back({{"name", "成员" + std::to_string(i)}, {"headPic", ""}});
  return members;
}

// Every person has userId 1, so tests tell people apart by mobile or by the ids that parent()
// makes. Pass nullptr as relations when the parents are not known yet and an empty array when
// there are none: the contact block treats the two differently.
std::shared_ptr<ZQVUserInfoModel> person(const std::string& type, const std::string& mobile, const Json& relations,
                                         const std::string& isImUser = "0") {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = "1";
  user->userType = type;
  user->mobile = mobile;
  user->isImUser = isImUser;
  user->realName = "某人";
  user->relations = relations;
  return user;
}

// The id is derived from the relation, so relation 2 gives userId p2 and a recorded chat shows
// which parent it was for.
Json parent(const std::string& relation, const std::string& mobile, const std::string& isImUser) {
  return {{"userId", "p" + relation}, {"userType", "G"}, {"relation", relation}, {"mobile", mobile}, {"isImUser", isImUser}};
}

// The buttons of a contact block by tag.
std::vector<long> buttonTags(const ui::View& block) {
  std::vector<long> tags;
  for (const auto& row : block.subviews()) {
    for (const auto& child : row->subviews()) {
      if (dynamic_cast<const ui::Button*>(child.get())) tags.push_back(child->tag());
    }
  }
  return tags;
}

// Notes the mobile of each call and the parent's userId of each chat, in order. A chat without a
// parent is kept as none, so it still counts.
struct RecordingContactDelegate : ZQVCommunicationUserContactViewDelegate {
  void contactCallWithUser(const std::shared_ptr<ZQVUserInfoModel>& user) override { calls.push_back(str(user->mobile)); }
  void contactChatWithBaseUser(const std::shared_ptr<ZQVUserInfoModel>&,
                               const std::shared_ptr<ZQVUserInfoModel>& parent) override {
    chats.push_back(parent ? str(parent->userId) : "none");
  }
  std::vector<std::string> calls, chats;
};

}  // namespace

class ContactViews : public ::testing::Test {
 protected:
  test::UiEnvironment ui;
};

// One cell is filled three times, as a table reuses its rows, so each filling must also undo what
// the one before it set.
TEST_F(ContactViews, MemberRowsShowSubjectsAndPlaceTheirSeparators) {
  auto cell = ZQVContactClassMemberListTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "m");
  const double width = cell->frame().width();
  Json section = {{"A", Json::array({{{"name", "安"}, {"subjects", {{{"subjectName", "语文"}}, {{"subjectName", "数学"}}}}},
                                     {{"name", "白"}}})}};
  cell->showCellWithDataSource(section, {0, 0});
  EXPECT_EQ(cell->subjectLabel()->text(), "语文 数学 ");
  // With subjects beside it the name gets a fixed 110; without them it takes the row's width less
  // 72 and 30. The line starts at 72 while another row follows and at 0 on the last row.
  EXPECT_EQ(cell->nameLabel()->frame().width(), 110);
  EXPECT_EQ(cell->lineView()->frame().minX(), 72);
  EXPECT_TRUE(cell->mobileLabel()->isHidden());
  cell->showCellWithDataSource(section, {0, 1});
  EXPECT_EQ(cell->subjectLabel()->text(), "");
  EXPECT_EQ(cell->nameLabel()->frame().width(), width - 72 - 30);
  EXPECT_EQ(cell->lineView()->frame().minX(), 0);
  // A search passes the bare member list without the letter key, and this filling brings out the
  // mobile label.
  cell->showCellWithSearchDataSource(section["A"], {0, 0});
  EXPECT_FALSE(cell->mobileLabel()->isHidden());

  Json sections = Json::array({{{"老师", membersNamed(12)}}});
  auto header = ZQVContactClassMemberListTableViewCell::viewForHeaderInSection(0, sections);
  ASSERT_TRUE(header);
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(1))->text(), "老师");
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(2))->text(), "(12)");
  EXPECT_FALSE(ZQVContactClassMemberListTableViewCell::viewForHeaderInSection(1, sections));

  auto classRow = ZQVContactClassListTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "c");
  Json classes = Json::array({{{"className", "1班"}}, {{"className", "2班"}}});
  classRow->showCellWithDataSource(classes, {0, 0});
  EXPECT_EQ(classRow->classNameLabel()->text(), "1班");
  EXPECT_EQ(classRow->lineView()->frame().minX(), 15);
  classRow->showCellWithDataSource(classes, {0, 1});
  EXPECT_EQ(classRow->lineView()->frame().minX(), 0);
  classRow->removeAccessImageView();
  EXPECT_FALSE(classRow->accessImageView());
}

// Null relations give a pupil one unknown-parent row that dials the pupil's own number; an empty
// list gives the same row without a button. With two parents the tags go by row: the first has a
// number and messaging (1 and 11), the second only messaging (1 + 11 = 12).
TEST_F(ContactViews, ContactBlocksOfferWhatTheDataAllows) {
  struct Case {
    const char* name;
    std::shared_ptr<ZQVUserInfoModel> user;
    std::vector<std::string> texts;
    std::vector<long> buttons;  // call i + 1, chat i + 11
  } cases[] = {
      {"teacher with a number", person("T", "13800138000", nullptr, "1"), {"13800138000"}, {1}},
      {"teacher without one", person("T", "", nullptr), {"暂无号码"}, {}},
      {"pupil with two parents",
       person("S", "", Json::array({parent("2", "13800138000", "1"), parent("1", "", "1")})),
       {"妈妈", "爸爸"},
       {1, 11, 12}},
      {"no relations at all, own number", person("S", "13900000000", nullptr), {"未知家长"}, {1}},
      {"empty relations", person("S", "13900000000", Json::array()), {"未知家长"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto block = ZQVCommunicationUserContactView::initWithFrame({0, 95, 375, 300}, "联系方式", c.user,
                                                                ZQVCommunicationUserContactView::kContactStyle);
    std::vector<std::string> texts;
    for (int i = 0; i < int(block->dataSource().size()); ++i) texts.push_back(block->textWithDataSource(block->dataSource(), i));
    EXPECT_EQ(texts, c.texts);
    auto tags = buttonTags(*block);
    // Buttons were collected in subview order, so they are sorted before the comparison.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, c.buttons);
    // 44 comes on top of the rows, so two parents make 44 + 2 * rowHeight.
    EXPECT_EQ(block->frame().height(), 44 + double(c.texts.size()) * block->rowHeight());
    // A row's text stands still: it neither scrolls nor shows scroll bars.
    int textViews = 0;
    for (const auto& row : block->subviews()) {
      for (const auto& view : row->subviews()) {
        auto text = std::dynamic_pointer_cast<ui::TextView>(view);
        if (!text) continue;
        ++textViews;
        EXPECT_FALSE(text->isScrollEnabled()) << text->text();
        EXPECT_FALSE(text->showsVerticalScrollIndicator()) << text->text();
        EXPECT_FALSE(text->showsHorizontalScrollIndicator()) << text->text();
      }
    }
    // Without this count a block with no text view at all would pass the loop above.
    EXPECT_EQ(textViews, int(c.texts.size()));
  }
}

TEST_F(ContactViews, ContactBlockTapsReachTheDelegateWhenItAnswers) {
  auto block = ZQVCommunicationUserContactView::initWithFrame(
      {0, 95, 375, 300}, "家长关系", person("S", "", Json::array({parent("2", "13800138000", "1")})),
      ZQVCommunicationUserContactView::kContactStyle);
  // Bare buttons stand in for those drawn in the block, so the tag alone picks the row: 1 is the
  // call and 11 the chat of row 0.
  ui::Button call, chat;
  call.setTag(1);
  chat.setTag(11);
  block->call(call);  // no delegate: nothing happens
  auto delegate = std::make_shared<RecordingContactDelegate>();
  block->setDelegate(delegate);
  block->call(call);
  block->chat(chat);
  // The pupil's own mobile is empty, so the number recorded is the parent's. A single entry shows
  // that the tap made before the delegate was set was not kept for later.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"13800138000"}));
  EXPECT_EQ(delegate->chats, (std::vector<std::string>{"p2"}));
}

TEST_F(ContactViews, TeachingBlocksListClassesByNumberWithTheirSubjects) {
  auto teacher = person("T", "", nullptr);
  auto klass = [](const std::string& name, const std::string& charge, std::vector<std::string> subjects) {
    auto k = std::make_shared<ZQVClassInfoModel>();
    k->className = name;
    k->isChargeUser = charge;
    for (auto& s : subjects) k->subjects.push_back({"", KnownText(s), std::nullopt});
    return k;
  };
  // Given as 3, 1, 2 and expected as 1, 2, 3. 1班 has no subjects, which reads 暂无任课 even though
  // isChargeUser is 1.
  teacher->classes = {klass("3班", "0", {"语文", "数学"}), klass("1班", "1", {}), klass("2班", "0", {"英语"})};
  auto block = ZQVCommunicationUserContactView::initWithFrame({0, 95, 375, 300}, "任教信息", teacher,
                                                              ZQVCommunicationUserContactView::kTeachingStyle);
  const auto& rows = block->dataSource();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(block->textWithDataSource(rows, 0), "1班");
  EXPECT_EQ(block->classSubjectNameWithDataSource(rows, 0), "暂无任课");
  EXPECT_EQ(block->classSubjectNameWithDataSource(rows, 1), "英语");
  EXPECT_EQ(block->classSubjectNameWithDataSource(rows, 2), "语文/数学");

  // As drawn: each class name's view is as wide as its name, so the subjects beside it have the
  // room their whole text takes.
  const std::vector<std::string> shownSubjects = {"暂无任课", "英语", "语文/数学"};
  std::size_t row = 0;
  for (const auto& rowView : block->subviews()) {
    std::shared_ptr<ui::TextView> name;
    std::shared_ptr<ui::Label> subjects;
    for (const auto& child : rowView->subviews()) {
      if (auto t = std::dynamic_pointer_cast<ui::TextView>(child)) name = t;
      if (auto l = std::dynamic_pointer_cast<ui::Label>(child); l && l->textAlignment() == ui::TextAlignment::Right)
        subjects = l;
    }
    if (!name) continue;
    // Stops before shownSubjects is read past its end, should the block draw more rows than
    // expected.
    ASSERT_LT(row, shownSubjects.size());
    SCOPED_TRACE(name->text());
    ASSERT_TRUE(subjects);
    EXPECT_EQ(subjects->text(), shownSubjects[row]);
    // Measured in a box far wider than these names, so the text stays on one line. A name 30.2
    // wide allows a view of at most 31 + 11 = 42.
    const double nameWidth = ui::measureText(name->text(), name->font(), {1e4, 100}).width;
    EXPECT_LE(name->frame().width(), std::ceil(nameWidth) + 11) << "the class name's view does not fit its name";
    const double subjectsWidth = subjects->sizeThatFits({1e4, 100}).width;
    EXPECT_GE(subjects->frame().width(), subjectsWidth) << "the subjects are cut";
    ++row;
  }
  EXPECT_EQ(row, 3u);
}

// Tag 1 goes with messaging and tag 2 without it. For a pupil one messaging parent among several
// is enough for tag 1, and the button is then hidden; null and empty parents both give tag 2 and a
// visible button.
TEST_F(ContactViews, TheBigButtonFollowsTheMemberAndTheParents) {
  struct Case {
    const char* name;
    std::shared_ptr<ZQVUserInfoModel> user;
    int tag;
    bool hidden;
  } cases[] = {
      {"teacher on messaging", person("T", "1", nullptr, "1"), 1, false},
      {"teacher not on messaging", person("T", "1", nullptr, "0"), 2, false},
      {"pupil, parents not fetched", person("S", "1", nullptr), 2, false},
      {"pupil, no parents", person("S", "1", Json::array()), 2, false},
      {"pupil, a parent on messaging", person("S", "1", Json::array({parent("1", "", "0"), parent("2", "", "1")})), 1, true},
      {"pupil, no parent on messaging", person("S", "1", Json::array({parent("1", "", "0")})), 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = ZQVCommunicationClassMemberDetailViewController::initWithUserInfoModel(c.user, ZQVClassInfoModel());
    EXPECT_EQ(page->btnTag(), c.tag);
    EXPECT_EQ(page->btnHidden(), c.hidden);
  }
}

// Names are joined with 、 and 老师 is added once at the end. Style 1 still works out the line but
// makes no label for it; without subjects the line stays empty.
TEST_F(ContactViews, TheHeaderNamesTheSubjectsTaught) {
  struct Case {
    std::vector<std::string> subjects;
    int style;
    std::string line;
    bool shown;
  } cases[] = {
      {{"语文"}, 2, "语文老师", true},
      {{"语文", "数学"}, 2, "语文、数学老师", true},
      {{}, 2, "", false},
      {{"语文"}, 1, "语文老师", false},
  };
  for (const auto& c : cases) {
    auto user = person("T", "", nullptr);
    // Set in every case, so the badge can be missing only for want of a shown subject line.
    user->isChargeUser = "1";
    for (const auto& s : c.subjects) user->subjects.push_back({"", KnownText(s), std::nullopt});
    auto header = ZQVCommunicationUserInfoView::initWithFrame({0, 0, 375, 95}, user, c.style);
    EXPECT_EQ(header->subjectName(), c.line);
    EXPECT_EQ(header->subjectLabel() != nullptr, c.shown);
    // The head-teacher badge only ever sits beside a subject line.
    EXPECT_EQ(header->chiefView() != nullptr, c.shown);
    // Without a subject line the name moves to the middle of the 95 high header: 95 / 2 - 9 = 38.5
    // instead of 27.
    EXPECT_EQ(header->nameLabel()->frame().minY(), c.shown ? 27 : 95 / 2.0 - 9);
  }
}

// Spaces, hyphens, dots and brackets are dropped and a plus is kept only in front. The other
// characters tried here spoil the whole text, so 10086*#21# is refused and not shortened to
// 1008621; a lone plus is no number either.
TEST(PersonNumbers, OnlyDigitsWithALeadingPlusAreDialled) {
  struct Case {
    const char* text;
    std::optional<std::string> number;
  } cases[] = {
      {"138-0013-8000", "13800138000"},
      {"+86 138 0013 8000", "+8613800138000"},
      {"(010) 6552.1234", "01065521234"},
      {"10086*#21#", std::nullopt},
      {"10086;1", std::nullopt},
      {"(null)", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"138+1", std::nullopt},
  };
  auto phone = std::make_shared<kits::LocalTelephony>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kits::Telephony::personNumber(c.text), c.number);
    EXPECT_EQ(phone->callPerson(c.text), c.number.has_value());
  }
  // One phone object serves all nine cases, so its URLs add up: three accepted numbers and nothing
  // for the rest.
  EXPECT_EQ(phone->openedURLs().size(), 3u);
}
