/*
 * Checks the relation lookups, the SQLite table that stores relations and the list screen that
 * picks one. Lookups answer from a built-in list of nine, and that list also decides whether a
 * refreshed relation is inserted or updated. The table starts empty in these tests, so an update
 * of a built-in id changes no row, and the row counts show which ids were taken as new.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include "ChildrenFixture.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "children/screens/ZQVKinshipListViewController.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

class Kinship : public ChildrenFixture {
 protected:
  // The table has to exist before a test counts its rows, and making it here is why a later
  // create() returns false.
  Kinship() { ZQVRelationInfoDB::create(); }
  // The condition is appended directly to the table name, so it must start with a space, as in "
  // WHERE relationId = '10'". An empty one counts the whole table.
  int storedRows(const std::string& where = "") {
    auto db = ZQVUserInfoOperation::openDatabase();
    return db->execAndGet("SELECT COUNT(*) FROM RELATIONINFO_TABLE" + where).getInt();
  }
};

// An id or name that is not found falls back to entry "9", "其他". The show lookup renames 9 to "家长"
// only when 9 itself is asked for: "42" also ends at id 9 but keeps "其他".
TEST_F(Kinship, LookUpsAnswerFromTheBuiltInList) {
  const struct {
    const char* name;
    ZQVRelationInfoModel got;
    const char* id;
    const char* relationName;
  } cases[] = {
      {"id 2", ZQVRelationInfoDB::getItem("2"), "2", "妈妈"},
      {"unknown id", ZQVRelationInfoDB::getItem("10"), "9", "其他"},
      {"empty id", ZQVRelationInfoDB::getItem1(""), "9", "其他"},
      {"shown 9", ZQVRelationInfoDB::getShowItem("9"), "9", "家长"},
      {"shown unknown", ZQVRelationInfoDB::getShowItem("42"), "9", "其他"},
      {"shown 5", ZQVRelationInfoDB::getShowItem("5"), "5", "外公"},
      {"by name", ZQVRelationInfoDB::getOneItem("爸爸"), "1", "爸爸"},
      {"unknown name", ZQVRelationInfoDB::getOneItem("表哥"), "9", "其他"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.relationId, c.id);
    EXPECT_EQ(c.got.relationName, c.relationName);
  }
  auto list = ZQVRelationInfoDB::getArrayLoad();
  ASSERT_EQ(list.size(), 9u);
  // Changes the returned copy, then reads the list afresh, to prove that callers cannot alter the
  // built-in names.
  list[0].relationName = "changed";
  EXPECT_EQ(ZQVRelationInfoDB::getArray()[0].relationName, "爸爸") << "every call gets its own list";
}

TEST_F(Kinship, TheTableIsMadeOnceAndARefreshInsertsOnlyUnknownIds) {
  EXPECT_FALSE(ZQVRelationInfoDB::create());
  // One known id and two unknown ones: "1" goes down the update path and finds no row, "10" and
  // "11" are inserted, which gives the two rows expected below.
  service.reply("/04/4", ok({{"1", "父亲"}, {"10", "舅舅"}, {"11", ""}}));
  int completions = 0;
  ZQVRelationInfoDB::loadPhaseStudying([&] { ++completions; });
  app.runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(storedRows(), 2) << "\"1\" is known: an update of a row that is not there";
  EXPECT_EQ(storedRows(" WHERE relationId = '10' AND relationName = '舅舅'"), 1);
  EXPECT_EQ(storedRows(" WHERE relationId = '11' AND relationName = ''"), 1) << "a name sent empty stays empty";
  EXPECT_FALSE(service.requestsTo("/04/4")[0].envelope.contains("params"));

  // The completion is attached again, so the count staying at 1 shows that an error reply skips
  // it.
  service.reply("/04/4", fake::Reply::withStatus(500));
  ZQVRelationInfoDB::loadPhaseStudying([&] { ++completions; });
  app.runUntilIdle();
  EXPECT_EQ(completions, 1) << "a failed refresh runs nothing";
}

// Separates a name never set from one set to empty: the first is stored as the text '0', the
// second as ''. An update with an empty name then replaces the '0'. Writes given no model return
// false.
TEST_F(Kinship, WritesFillUpAnUnsetNameOnlyAndIgnoreNothing) {
  EXPECT_FALSE(ZQVRelationInfoDB::addItem(std::nullopt));
  EXPECT_FALSE(ZQVRelationInfoDB::updateItem(std::nullopt));
  ZQVRelationInfoModel unnamed;
  unnamed.relationId = "11";
  EXPECT_TRUE(ZQVRelationInfoDB::addItem(unnamed));
  EXPECT_EQ(storedRows(" WHERE relationId = '11' AND relationName = '0'"), 1);
  EXPECT_TRUE(ZQVRelationInfoDB::addItem(ZQVRelationInfoModel{"12", ""}));
  EXPECT_EQ(storedRows(" WHERE relationId = '12' AND relationName = ''"), 1) << "a name given empty stays empty";
  EXPECT_TRUE(ZQVRelationInfoDB::updateItem(ZQVRelationInfoModel{"11", ""}));
  EXPECT_EQ(storedRows(" WHERE relationId = '11' AND relationName = ''"), 1);
  EXPECT_TRUE(ZQVRelationInfoDB::deleteItem("11"));
  EXPECT_TRUE(ZQVRelationInfoDB::deleteItem("12"));
  EXPECT_EQ(storedRows(), 0);
}

class KinshipDelegate : public ZQVKinshipListDelegate {
 public:
  void kinshipModel(const ZQVRelationInfoModel& relation) override { chosen.push_back(relation.relationId); }
  std::vector<std::string> chosen;
};

// The selected relation has id "2", which sits in row 1 because rows count from 0. Tapping "外婆"
// must report its id, "6", and pop back to the host.
TEST_F(Kinship, TheListTicksTheChosenRelationAndATapReportsAndCloses) {
  showHost();
  auto list = std::make_shared<ZQVKinshipListViewController>();
  auto delegate = std::make_shared<KinshipDelegate>();
  list->setDelegate(delegate);
  list->setSelectedModel(ZQVRelationInfoModel{"2", "妈妈"});
  navigation->pushViewController(list, false);
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("关系"));
  ASSERT_EQ(list->tableview()->numberOfRowsInSection(0), 9);
  auto ticked = [&](int row) {
    auto cell = std::dynamic_pointer_cast<ZQVChooseTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, row}));
    return cell && !cell->chooseImageView()->isHidden();
  };
  EXPECT_FALSE(ticked(0));
  EXPECT_TRUE(ticked(1));
  EXPECT_EQ(list->tableview()->rectForRowAtIndexPath({0, 1}).height(), 44);
  app.tap(*app.findByText("外婆"));
  app.advance(1);
  EXPECT_EQ(delegate->chosen, std::vector<std::string>{"6"});
  EXPECT_EQ(navigation->topViewController(), host);
}

TEST_F(Kinship, AKinshipReplyIsStoredAndShownInTheOrderOfItsIds) {
  auto list = std::make_shared<ZQVKinshipListViewController>();
  // Hands the reply straight to the handler, with no screen shown. The ids sort as numbers: as
  // text, "10" would come before "2" and would not be last.
  list->kinshioListSucceed(ok({{"10", "舅舅"}, {"2", "妈妈"}, {"1", "爸爸"}}));
  ASSERT_EQ(list->contentArray().size(), 3u);
  EXPECT_EQ(list->contentArray()[0].relationId, "1");
  EXPECT_EQ(list->contentArray()[2].relationId, "10");
  // Only "10" is outside the built-in list; "1" and "2" are updates that match no row.
  EXPECT_EQ(storedRows(), 1);
}

}  // namespace
