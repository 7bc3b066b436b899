/*
 * Drives the sex, relation and date sheets and the sex list screen on a simulated clock, and
 * checks what each hands to its delegate. A screen test shows the host first, sets the delegate
 * that is to hear the choice, shows the sheet or list, advances past the slide and then confirms,
 * cancels or taps. One recording delegate serves all four protocols, so answers are compared as
 * plain strings in order of arrival. The last test parses child and guard records and needs no
 * screen.
 */
#include "ChildrenFixture.h"
#include "children/ZQVChildsModel.h"
#include "children/ZQVDatePickerView.h"
#include "children/ZQVRelationPickerView.h"
#include "children/ZQVSexPickerView.h"
#include "children/screens/ZQVSexListViewController.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

class Choosers : public ChildrenFixture {};

// Implements the four protocols in one object, so a single instance can be passed to whichever
// chooser is under test. Every callback appends to the same list, which means a test that reuses
// the instance must clear it or count on the order.
class SheetDelegate : public ZQVSexPickerViewDelegate,
                      public ZQVDatePickerViewDelegate,
                      public ZQVRelationPickerViewDelegate,
                      public ZQVSexListDelegate {
 public:
  void sexPickerPickerViewNotice(const std::string& sex) override { heard.push_back(sex); }
  void datePickerPickerViewNotice(const std::string& date) override { heard.push_back(date); }
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override {
    heard.push_back(relation.relationId);
  }
  void sexListModel(const std::string& code) override { heard.push_back(code); }
  std::vector<std::string> heard;
};

TEST_F(Choosers, TheSexSheetReportsTheFirstRowUntouchedAndLeavesAfterTheSlide) {
  showHost();
  auto delegate = std::make_shared<SheetDelegate>();
  auto sheet = ZQVSexPickerView::initWithDelegate(delegate);
  sheet->setPickdelegate(delegate);
  sheet->showInView(host->view());
  app.advance(0.3);
  EXPECT_EQ(ZQVPickerSheet::shownIn<ZQVSexPickerView>(*host->view()), sheet);
  EXPECT_EQ(sheet->frame().maxY(), host->view()->bounds().height()) << "on the bottom edge";
  EXPECT_EQ(sheet->frame().width(), app.window().bounds().width());
  EXPECT_TRUE(app.findByText("男"));
  sheet->onConfirmClick();
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"男"}) << "at once, while the sheet leaves";
  // The slide out lasts 0.3 s: at 0.29 s the sheet still has a superview, at 0.31 s it is gone.
  // Testing both sides of the limit catches a removal that comes too early as well as one that
  // never comes.
  app.advance(0.29);
  EXPECT_TRUE(sheet->superview());
  app.advance(0.02);
  EXPECT_FALSE(sheet->superview());
  EXPECT_FALSE(ZQVPickerSheet::shownIn<ZQVSexPickerView>(*host->view()));
}

// The delegate a sheet is made with becomes the sheet's own; only the pick delegate, which the
// caller sets afterwards, hears the choice.
TEST_F(Choosers, TheSheetsReportOnlyToThePickDelegateSetAfterThem) {
  showHost();
  auto delegate = std::make_shared<SheetDelegate>();
  // Compares ownership, not addresses. The delegate has several base classes, so pointers to
  // different bases of the same object can differ; two pointers that share a control block order
  // neither before the other. The leading test on a keeps two empty pointers from counting as
  // equal.
  auto same = [](const std::shared_ptr<void>& a, const auto& b) { return a && !a.owner_before(b) && !b.owner_before(a); };
  auto confirm = [&](auto& sheet) {
    sheet->showInView(host->view());
    app.advance(0.3);
    app.tap(*sheet->confirmBut());
    app.advance(0.31);
    EXPECT_FALSE(sheet->superview()) << sheet->className();
  };
  // Runs each sheet twice: first with no pick delegate, where confirming must report nothing, then
  // with one, where the same sheet shown again reports once. The record is cleared at the end
  // because the next sheet shares the delegate.
  auto check = [&](auto sheet) {
    EXPECT_TRUE(same(sheet->delegate(), delegate)) << sheet->className();
    EXPECT_FALSE(sheet->pickdelegate()) << sheet->className();
    confirm(sheet);
    EXPECT_TRUE(delegate->heard.empty()) << sheet->className();
    sheet->setPickdelegate(delegate);
    confirm(sheet);
    EXPECT_EQ(delegate->heard.size(), 1u) << sheet->className();
    delegate->heard.clear();
  };
  check(ZQVSexPickerView::initWithDelegate(delegate));
  check(ZQVRelationPickerView::initWithDelegate(delegate, ZQVRelationInfoDB::getArrayLoad()));
  check(ZQVDatePickerView::initWithDelegate(delegate, app.now()));
}

TEST_F(Choosers, CancelReportsNothingAndASecondRowIsReportedAfterATurn) {
  showHost();
  auto delegate = std::make_shared<SheetDelegate>();
  auto sheet = ZQVSexPickerView::initWithDelegate(delegate);
  sheet->setPickdelegate(delegate);
  sheet->showInView(host->view());
  app.advance(0.3);
  app.tap(*sheet->cancelBut());
  app.advance(0.3);
  EXPECT_TRUE(delegate->heard.empty());
  EXPECT_FALSE(sheet->superview());

  // The cancelled sheet is shown again, so this also proves that a cancel leaves it usable.
  sheet->showInView(host->view());
  app.advance(0.3);
  sheet->pickerView()->pickRow(1, 0);
  app.tap(*sheet->confirmBut());
  // The second tap lands while the sheet is already leaving and must not add a second "女".
  app.tap(*sheet->confirmBut());
  app.advance(0.3);
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"女"}) << "one report per sheet shown";
}

TEST_F(Choosers, TheRelationSheetIsOneOfTheFamily) {
  showHost();
  auto delegate = std::make_shared<SheetDelegate>();
  auto sheet = ZQVRelationPickerView::initWithDelegate(delegate, ZQVRelationInfoDB::getArrayLoad());
  sheet->setPickdelegate(delegate);
  sheet->showInView(host->view());
  app.advance(0.3);
  EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(0), 9);
  // This sheet is one point wider than the window, unlike the sex sheet, which matches it exactly.
  EXPECT_EQ(sheet->frame().width(), app.window().bounds().width() + 1);
  EXPECT_EQ(sheet->frame().maxY(), host->view()->bounds().height()) << "on the bottom edge";
  // Rows count from 0 and the ids in the list from 1, so row 3 reports "4".
  sheet->pickerView()->pickRow(3, 0);
  sheet->onConfirmClick();
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"4"});
}

TEST_F(Choosers, TheDateSheetCoversTheKeyWindowAndReportsTenOrNineteenCharacters) {
  showHost();
  auto delegate = std::make_shared<SheetDelegate>();
  // Both modes report to the same delegate, so the order here fixes the indexes checked below:
  // entry 0 comes from DateAndTime, entry 1 from Date.
  for (auto mode : {ui::DatePickerMode::DateAndTime, ui::DatePickerMode::Date}) {
    auto sheet = ZQVDatePickerView::initWithDelegate(delegate, app.now());
    sheet->setPickdelegate(delegate);
    sheet->datePicker()->setDatePickerMode(mode);
    sheet->setPickerTitle("选择日期");
    // An empty title is ignored and the one set before stays.
    sheet->setPickerTitle("");
    EXPECT_EQ(sheet->titleLabel()->text(), "选择日期");
    // Passing null shows that the sheet does not depend on the given view; its backdrop goes on
    // the window.
    sheet->showInView(nullptr);
    app.advance(0.3);
    ASSERT_TRUE(sheet->bgView());
    EXPECT_EQ(sheet->bgView()->superview().get(), &app.window()) << "on the key window, not the given view";
    EXPECT_EQ(sheet->bgView()->frame().size, app.window().bounds().size);
    EXPECT_NEAR(sheet->bgView()->backgroundColor()->a, 0.5, 1e-9);
    app.tap(*sheet->confirmBut());
    app.advance(0.31);
    EXPECT_FALSE(sheet->bgView()->superview()) << "the backdrop goes once cleared";
  }
  // Stops here if a report is absent, as the lines below index the list. The date takes 10
  // characters, and the time mode adds 9 more to make 19.
  ASSERT_EQ(delegate->heard.size(), 2u);
  EXPECT_EQ(delegate->heard[0].size(), 19u);
  EXPECT_EQ(delegate->heard[0].substr(0, 10), "2026-03-02");
  EXPECT_EQ(delegate->heard[1], "2026-03-02");
}

TEST_F(Choosers, TheSexListTicksTheChildsSexAndReportsItsCode) {
  showHost();
  auto list = std::make_shared<ZQVSexListViewController>();
  auto delegate = std::make_shared<SheetDelegate>();
  list->setDelegate(delegate);
  navigation->pushViewController(list, false);
  app.runUntilIdle();
  // A row without a cell of the expected class counts as unticked, so the later true answer for
  // row 1 is what shows that the cells can be reached.
  auto ticked = [&](int row) {
    auto cell = std::dynamic_pointer_cast<ZQVChooseTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, row}));
    return cell && !cell->chooseImageView()->isHidden();
  };
  EXPECT_FALSE(ticked(0));
  EXPECT_FALSE(ticked(1)) << "no sex yet, no tick";
  list->setUserSex("女");
  // The reload makes the rows read the newly set sex.
  list->tableview()->reloadData();
  app.runUntilIdle();
  EXPECT_FALSE(ticked(0));
  EXPECT_TRUE(ticked(1));
  app.tap(*app.findByText("女"));
  app.advance(1);
  // The tick is matched by the name "女", but the delegate hears the code "2". The tap also pops
  // the list, hence the wait before the top screen is checked.
  EXPECT_EQ(delegate->heard, std::vector<std::string>{"2"});
  EXPECT_EQ(navigation->topViewController(), host);
}

// Covers the edges of parsing: an empty or null list gives no result at all, while an empty object
// inside a list still gives an entry with empty fields. Numbers sent as text are converted, so
// "77" becomes 77, and absent ones become 0.
TEST(ChildSummaries, ReadTheirKeysAndAnEmptyListGivesNothing) {
  EXPECT_FALSE(ZQVChildsModel::childsModelWithArray(Json::array()));
  EXPECT_FALSE(ZQVChildsModel::childWithChildsArray(nullptr));
  auto list = ZQVChildsModel::childsModelWithArray(
      Json::array({Json{{"className", "三年级(2)班"}, {"headPic", "http://a/1.png"}, {"realName", "王小明"}}, Json::object()}));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0]->className, "三年级(2)班");
  EXPECT_EQ((*list)[0]->headPicURL, "http://a/1.png");
  EXPECT_EQ((*list)[1]->realName, "");
  auto guard = ZQVGuardInformation::initWithDic({{"ismain", "1"}, {"guId", "77"}, {"relation", "2"}});
  EXPECT_EQ(guard->ismain, 1);
  EXPECT_EQ(guard->guId, 77);
  EXPECT_EQ(guard->myRelation, "2");
  auto empty = ZQVGuardInformation::initWithDic(Json::object());
  EXPECT_EQ(empty->ismain, 0);
  EXPECT_EQ(empty->guId, 0);
  EXPECT_EQ(ZQVGuardInformation::getListArray(Json::array({Json::object(), Json::object()})).size(), 2u);
}

}  // namespace
