/*
 * Runs the feed list: chooses a card for each item, gives the table its heights and cells, and
 * turns taps on cards into other screens. cardOf alone decides the kind, and the identifier,
 * height and cell code all switch on its result, so they have to change together. readDB takes
 * items from the store by offset and puts them above those already in dataSource_, so the list
 * grows upwards from its end. Notifications report picture heights, the running recording and
 * newly stored notices. Many target screens come from hooks that may be unset, in which case the
 * tap opens nothing.
 */
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"

#include <algorithm>
#include <utility>

#include "server/ServerHooks.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicNoDataView.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "studyfeed/products/ZQVProbeworksViewController.h"
#include "studyfeed/products/ZQVSkybridgeClassViewController.h"
#include "studyfeed/products/ZQVStoryGalaViewController.h"
#include "studyfeed/products/ZQVVerboViewController.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace study_dynamic_screen_detail {

// Values that share a cell class still stand for different layouts of it, each with its own init,
// fill and height function.
enum class Card {
  HomeworkResult, HomeworkEnd, HomeworkLate, SpokenResult, SpokenLate, Composition, CompositionLate,
  ReadResult, ReadLate, WrongRemind, OwnComposition, StudyStatus, WrongPush, None
};

// homeworkType wins over learningDynaType: the pair "1", "4" is a late homework card, and "4"
// means WrongRemind only when the type is none of "1" to "4". Within those four types an unknown
// or empty kind falls to the late card, so None is reached only outside them.
Card cardOf(const ZQVStudyDynamicModel& item) {
  const std::string& type = item.homeworkType;
  const std::string& kind = item.learningDynaType;
  if (type == "1") return kind == "1" ? Card::HomeworkResult : kind == "3" ? Card::HomeworkEnd : Card::HomeworkLate;
  if (type == "2") return kind == "1" || kind == "3" ? Card::SpokenResult : Card::SpokenLate;
  if (type == "3") return kind == "3" ? Card::Composition : Card::CompositionLate;
  if (type == "4") return kind == "3" ? Card::ReadResult : Card::ReadLate;
  if (kind == "4") return Card::WrongRemind;
  if (kind == "5") return Card::OwnComposition;
  if (kind == "6") return Card::StudyStatus;
  if (kind == "7") return Card::WrongPush;
  return Card::None;
}

// These strings are the table's reuse keys. Cards of one class need separate keys because the cast
// in dequeue cannot tell their layouts apart: a late homework cell would otherwise be handed out
// for a result and filled by the wrong function.
const char* identifierOf(Card card) {
  switch (card) {
    case Card::HomeworkResult: return "studyDynamicCell_UP_0";
    case Card::HomeworkEnd: return "studyDynamicCell_UP_1";
    case Card::HomeworkLate: return "studyDynamicCell_UP_2";
    case Card::SpokenResult: return "studyDynamicCell_SPOKEN_0";
    case Card::SpokenLate: return "studyDynamicCell_SPOKEN_2";
    case Card::Composition: return "studyDynamicCell_composition";
    case Card::CompositionLate: return "studyDynamicCell_composition_UNFINISH";
    case Card::ReadResult: return "studyDynamicCell_READ_0";
    case Card::ReadLate: return "studyDynamicCell_READ_2";
    case Card::WrongRemind: return "studyDynamicCell_WRONG_REMIND";
    case Card::OwnComposition: return "studyDynamicCell_inde_composition";
    case Card::StudyStatus: return "studyDynamicCell_STUDYSTATUS_0";
    case Card::WrongPush: return "studyDynamicCell_WRONG_PUSH";
    case Card::None: break;
  }
  return "EMPTY_CELL";
}

// A card of the identifier's kind, dequeued or made.
template <class Cell>
std::shared_ptr<Cell> dequeue(ui::TableView& table, const std::string& identifier,
                              const std::function<std::shared_ptr<Cell>()>& make) {
  // The cast gives null both when the table has no spare cell and when the spare one is of another
  // class, and either way a new cell is made.
  auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(identifier));
  return cell ? cell : make();
}

}  // namespace study_dynamic_screen_detail

using namespace study_dynamic_screen_detail;

std::string ZQVStudyDynamicViewController::identifierOf(const ZQVStudyDynamicModel& item) {
  // The namespace has to be named, because inside this class the member identifierOf hides the
  // function that takes a Card.
  return study_dynamic_screen_detail::identifierOf(cardOf(item));
}

// The height is worked out from the item alone, before a cell exists, so each case must name the
// function that belongs to the layout filled in tableViewCellForRowAtIndexPath. An item of unknown
// kind keeps its row but gets height 0, which leaves row numbers equal to positions in
// dataSource_.
double ZQVStudyDynamicViewController::heightOf(const ZQVStudyDynamicModel& item) {
  switch (cardOf(item)) {
    case Card::HomeworkResult: return ZQVStudyDynamicTableViewCell::cellHeightModel(item);
    case Card::HomeworkEnd: return ZQVStudyDynamicTableViewCell::cellHeightEndModel(item);
    case Card::HomeworkLate: return ZQVStudyDynamicTableViewCell::cellHeightUnfinishedModel(item);
    case Card::SpokenResult: return ZQVStudyDynamicSpokenTableViewCell::cellHeightModel(item);
    case Card::SpokenLate: return ZQVStudyDynamicSpokenTableViewCell::cellHeightUnfinishedModel(item);
    case Card::Composition: return ZQVStudyDynamicCompositionTableViewCell::cellHeightModel(item);
    case Card::CompositionLate: return ZQVStudyDynamicCompositionTableViewCell::cellHeightUnfinishedModel(item);
    case Card::ReadResult: return ZQVStudyDynamicReadTableViewCell::cellHeightModel(item);
    case Card::ReadLate: return ZQVStudyDynamicReadTableViewCell::cellHeightUnfinishedModel(item);
    case Card::WrongRemind: return ZQVWrongRemindTableViewCell::cellHeightWithModel(item);
    case Card::OwnComposition: return ZQVStudyDynamicIndeCompoTableViewCell::cellHeightModel(item);
    case Card::StudyStatus: return ZQVStudyStatusTableViewCell::cellHeightWithModel(item);
    case Card::WrongPush: return ZQVWrongExercisesPushTableViewCell::cellHeightWithModel(item);
    case Card::None: break;
  }
  return 0;
}

void ZQVStudyDynamicViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // The observers and the delayed tasks hold the screen weakly, so neither the notification centre
  // nor the main loop keeps it alive after it is closed.
  std::weak_ptr<ZQVStudyDynamicViewController> weak = self<ZQVStudyDynamicViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(observer_, "ReloadTableView", [weak](const sys::Notification& note) {
    if (auto me = weak.lock()) me->reloadAction(note.userInfo());
  });
  // The id of the running recording is kept here and not in a cell, because cells are reused for
  // other items while the list scrolls. It is handed to the spoken and read result cards each time
  // they are filled.
  center.addObserver(observer_, "START_PLAY", [weak](const sys::Notification& note) {
    if (auto me = weak.lock()) me->playingNoticeId_ = note.userInfo().value("noticeId", std::string());
  });
  center.addObserver(observer_, "END_PLAY", [weak](const sys::Notification&) {
    if (auto me = weak.lock()) me->playingNoticeId_.clear();
  });
  // The notices pull posts this once it has stored what it received.
  center.addObserver(observer_, kRefreshWithChatListExchanged, [weak](const sys::Notification&) {
    if (auto me = weak.lock()) me->showItemsThatArrived();
  });
  tableviewShow();
  createHeaderView();
  const double width = sys::Device::screenWidth();
  // showNoData takes off the same 64, so that the empty view covers the list exactly; change both
  // together.
  const double height = sys::Device::screenHeight() - 64;
  tableview()->setFrame({0, 0, width, height});

  const auto& children = studyFeedHooks().childUserIds;
  const auto userId = signedInUserId();
  // Without a signed-in user or a bound child nothing is read from the store, and the view that
  // offers to bind a child is shown instead.
  if (userId && !userId->empty() && children && !children().empty()) {
    indexPage_ = 0;
    // listActs is noted now and compared when the delay ends, before readDB changes the list. If
    // listTakenSince then answers true, the list is filled but not moved to its last row.
    sys::MainLoop::shared().postDelayed(0.4, [weak, acts = listActs()] {
      if (auto me = weak.lock()) {
        const bool taken = me->listTakenSince(acts);
        me->readDB();
        if (!taken) me->goListBot();
      }
    });
    ZQVOperationStudyDynamic::updateStudyDynamicCount();
    // This screen observes the same name. As long as no empty view is up, showItemsThatArrived
    // returns at its first test, so the post does not start a second fill.
    center.post(kRefreshWithChatListExchanged);
  } else {
    showNoData(ZQVStudyDynamicNoDataView::kNoChild);
  }
}

void ZQVStudyDynamicViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
}

void ZQVStudyDynamicViewController::viewDidAppear(bool animated) {
  BaseTableViewController::viewDidAppear(animated);
  if (!refillOwed_) return;
  // Cleared before the call, because showItemsThatArrived sets it again if the screen still does
  // not count as visible; clearing it afterwards would lose that.
  refillOwed_ = false;
  showItemsThatArrived();
}

void ZQVStudyDynamicViewController::showNoData(int type) {
  // Remembers which of the two views is up: arriving items may replace the one for no items, but
  // not the one that asks for a child to be bound.
  showsNoItems_ = type == ZQVStudyDynamicNoDataView::kNoItems;
  // The screen owns the view and the view owns this block, so a shared pointer in it would keep
  // both alive.
  std::weak_ptr<ZQVStudyDynamicViewController> weak = self<ZQVStudyDynamicViewController>();
  noDataView_ = std::make_shared<ZQVStudyDynamicNoDataView>(
      ui::Rect{0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64}, type, [weak] {
        if (auto me = weak.lock()) me->addChilds();
      });
  tableview()->addSubview(noDataView_);
}

void ZQVStudyDynamicViewController::showItemsThatArrived() {
  // A first pull can land after the screen read its first page; the parent would otherwise look
  // at "no items" until the screen is opened again.
  if (!noDataView_ || !showsNoItems_ || !dataSource_.empty()) return;
  // Only a look at the store: if the notices that came held nothing for the feed, the empty view
  // stays.
  if (ZQVOperationStudyDynamic::getStudyDynamicArrayStartItem(0).empty()) return;
  // Showing them marks them read: under another screen they wait, unread, for the feed's return.
  if (!isVisible()) {
    refillOwed_ = true;
    return;
  }
  // The empty view goes, and the offset returns to 0, before readDB fills the list. The offset may
  // have moved on through refreshLoad while nothing was shown, and readDB would then skip the
  // first items.
  noDataView_->removeFromSuperview();
  noDataView_.reset();
  showsNoItems_ = false;
  indexPage_ = 0;
  // Shown, so read, as on opening; the conversation list takes its count again.
  ZQVOperationStudyDynamic::updateStudyDynamicCount();
  readDB();
  goListBot();
  // The post also comes back to this screen. noDataView_ is already reset by now, so that call
  // returns at once and there is no loop.
  sys::NotificationCenter::defaultCenter().post(kRefreshWithChatListExchanged);
}

void ZQVStudyDynamicViewController::readDB() {
  // indexPage_ is an offset in items, not a page number. Only an empty result at offset 0 means an
  // empty feed; further on it means there are no more items to add.
  auto page = ZQVOperationStudyDynamic::getStudyDynamicArrayStartItem(indexPage_);
  if (page.empty() && indexPage_ == 0) showNoData(ZQVStudyDynamicNoDataView::kNoItems);
  // Items stored while the screen is open shift the pages by one; a row already shown is not
  // added a second time.
  std::erase_if(page, [this](const std::shared_ptr<ZQVStudyDynamicModel>& item) {
    // Say ten items are shown and one more is stored: offset 10 then starts with the item that was
    // at 9, which is already shown, so it is dropped and one fewer is added. The test is by
    // noticeId against the shown rows only, so two items with equal ids inside one page both stay,
    // and an item with an empty id is dropped once another such item is shown.
    return std::any_of(dataSource_.begin(), dataSource_.end(),
                       [&item](const auto& shown) { return shown->noticeId == item->noticeId; });
  });
  // Counted after the duplicates are gone and before the lists are joined, since the scroll below
  // needs the number of rows that are really new.
  const int added = static_cast<int>(page.size());
  // The new page goes in front, so what was row 0 becomes row `added`.
  page.insert(page.end(), dataSource_.begin(), dataSource_.end());
  dataSource_ = std::move(page);
  tableview()->reloadData();
  setAllLoad(true);
  testFinishedLoadData();
  // Puts the row that was first back at the top, so the parent goes on from the same place: with 9
  // rows added above 10, that is row 9 of 19. At offset 0 the callers decide the position, through
  // goListBot. The last test makes sure that the row exists.
  if (added > 0 && indexPage_ != 0 && added < static_cast<int>(dataSource_.size()))
    tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(added, 0), ui::TableViewScrollPosition::Top, false);
}

void ZQVStudyDynamicViewController::refreshLoad() {
  // Goes 0, 10, 20 and so on. The delayed readDB uses the value found when it runs, not the one at
  // the time of this call.
  indexPage_ += 10;
  std::weak_ptr<ZQVStudyDynamicViewController> weak = self<ZQVStudyDynamicViewController>();
  sys::MainLoop::shared().postDelayed(0.4, [weak] {
    if (auto me = weak.lock()) me->readDB();
  });
}

void ZQVStudyDynamicViewController::goListBot() {
  // An empty list would ask for row -1.
  if (dataSource_.empty()) return;
  tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(dataSource_.size()) - 1, 0),
                                      ui::TableViewScrollPosition::Top, false);
}

void ZQVStudyDynamicViewController::reloadAction(const sys::Json& userInfo) {
  // A notification without data asks for a plain reload and leaves the scroll position alone.
  if (userInfo.is_object() && !userInfo.empty()) {
    // A missing key gives a null value, which counts as height 0 below. The choice yields a copy,
    // which the const reference keeps alive to the end of the block.
    const auto& value = userInfo.contains("imageHeight") ? userInfo["imageHeight"] : sys::Json();
    const double height = value.is_number()   ? value.get<double>()
                          : value.is_string() ? sys::doubleValue(value.get<std::string>())
                                              : 0;
    auto placeholder = ui::Image::named("question_placeholder_image");
    // A missing placeholder or one of width 0 gives a ratio of 0 and avoids a division by zero.
    const double ratio =
        placeholder && placeholder->size().width > 0 ? placeholder->size().height / placeholder->size().width : 0;
    // With a screen width of 375, a ratio of 0.5 and a picture 200 high, the placeholder took 0.5
    // * 345 = 172.5, so the move is 20 - (172.5 - 200) = 47.5. Several pictures add up: two such
    // ones owe 95.
    const double width = sys::Device::screenWidth();
    // Keeps the rows in view steady when a question picture replaces its placeholder, as far as
    // the list can rest.
    steadyingOwed_ = steadyingOwed_.value_or(0) + 20 - (ratio * (width - 30) - height);
  }
  // The reload and its move go together: a finger resting on the list holds what lies under it,
  // so both wait for the lift (the reload alone would move those rows by the picture's growth),
  // taking in every picture that came meanwhile.
  std::weak_ptr<ZQVStudyDynamicViewController> weak = self<ZQVStudyDynamicViewController>();
  turnListOnceFree([weak] {
    auto me = weak.lock();
    // The task may run much later, when the screen or its table is gone.
    if (!me || !me->tableview()) return;
    me->tableview()->reloadData();
    me->testFinishedLoadData();
    // Takes the whole sum and clears it in one step, so a later task does not move the list again
    // for the same pictures. An unset value, unlike 0, means that no move was asked for and the
    // offset is not touched.
    const auto by = std::exchange(me->steadyingOwed_, std::nullopt);
    if (!by) return;
    // Read after the reload, so the move starts from where the reloaded list stands.
    const auto offset = me->tableview()->contentOffset();
    me->tableview()->setContentOffset(me->tableview()->restingPlace({0, offset.y + *by}), false);
  });
}

int ZQVStudyDynamicViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVStudyDynamicViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
  // The table can still ask for a row that is gone, since removeViewAddData empties dataSource_
  // without a reload of its own.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return 0.0;
  return heightOf(*dataSource_[static_cast<std::size_t>(indexPath.row)]);
}

ui::TableViewCellPtr ZQVStudyDynamicViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return nullptr;
  const auto& item = dataSource_[static_cast<std::size_t>(indexPath.row)];
  const Card card = cardOf(*item);
  // The identifier and the switch below use the same card, so a dequeued cell always has the
  // layout that its case fills.
  const std::string id = study_dynamic_screen_detail::identifierOf(card);
  const auto style = ui::TableViewCellStyle::Default;
  auto me = self<ZQVStudyDynamicViewController>();
  switch (card) {
    case Card::HomeworkResult:
    case Card::HomeworkEnd:
    case Card::HomeworkLate: {
      // The init function is chosen only when there is no cell to reuse. The fill runs every time,
      // since a reused cell still shows its previous item.
      auto cell = dequeue<ZQVStudyDynamicTableViewCell>(table, id, [&] {
        return card == Card::HomeworkResult ? ZQVStudyDynamicTableViewCell::initWithStyle(style, id)
               : card == Card::HomeworkEnd  ? ZQVStudyDynamicTableViewCell::initEndWithStyle(style, id)
                                            : ZQVStudyDynamicTableViewCell::initUnfinishedWithStyle(style, id);
      });
      if (card == Card::HomeworkResult) cell->showCellDataModel(item);
      if (card == Card::HomeworkEnd) cell->showCellDataEndModel(item);
      if (card == Card::HomeworkLate) cell->showCellDataUnfinishedModel(item);
      cell->setDelegate(me);
      return cell;
    }
    case Card::SpokenResult:
    case Card::SpokenLate: {
      auto cell = dequeue<ZQVStudyDynamicSpokenTableViewCell>(table, id, [&] {
        return card == Card::SpokenResult ? ZQVStudyDynamicSpokenTableViewCell::initWithStyle(style, id)
                                          : ZQVStudyDynamicSpokenTableViewCell::initUnfinishedWithStyle(style, id);
      });
      if (card == Card::SpokenResult) {
        // Passing the running recording's id lets a card scrolled back into view be filled
        // according to whether its own recording is playing.
        cell->showCellDataModel(item, playingNoticeId_);
      } else {
        cell->showCellDataUnfinishedModel(item);
      }
      cell->setDelegate(me);
      return cell;
    }
    case Card::Composition:
    case Card::CompositionLate: {
      auto cell = dequeue<ZQVStudyDynamicCompositionTableViewCell>(table, id, [&] {
        return card == Card::Composition ? ZQVStudyDynamicCompositionTableViewCell::initWithStyle(style, id)
                                         : ZQVStudyDynamicCompositionTableViewCell::initUnfinishedWithStyle(style, id);
      });
      if (card == Card::Composition) {
        cell->showCellDataModel(item);
      } else {
        cell->showCellDataUnfinishedModel(item);
      }
      cell->setDelegate(me);
      return cell;
    }
    case Card::ReadResult:
    case Card::ReadLate: {
      auto cell = dequeue<ZQVStudyDynamicReadTableViewCell>(table, id, [&] {
        return card == Card::ReadResult ? ZQVStudyDynamicReadTableViewCell::initWithStyle(style, id)
                                        : ZQVStudyDynamicReadTableViewCell::initUnfinishedWithStyle(style, id);
      });
      if (card == Card::ReadResult) {
        cell->showCellDataModel(item, playingNoticeId_);
      } else {
        cell->showCellDataUnfinishedModel(item);
      }
      cell->setDelegate(me);
      return cell;
    }
    case Card::WrongRemind: {
      auto cell = dequeue<ZQVWrongRemindTableViewCell>(
          table, id, [&] { return std::make_shared<ZQVWrongRemindTableViewCell>(style, id); });
      cell->showCellWithModel(item);
      cell->setDelegate(me);
      return cell;
    }
    case Card::OwnComposition: {
      auto cell = dequeue<ZQVStudyDynamicIndeCompoTableViewCell>(
          table, id, [&] { return std::make_shared<ZQVStudyDynamicIndeCompoTableViewCell>(style, id); });
      cell->showCellDataModel(item);
      cell->setDelegate(me);
      return cell;
    }
    case Card::StudyStatus: {
      auto cell = dequeue<ZQVStudyStatusTableViewCell>(
          table, id, [&] { return std::make_shared<ZQVStudyStatusTableViewCell>(style, id); });
      cell->showCellWithModel(item);
      cell->setDelegate(me);
      return cell;
    }
    case Card::WrongPush: {
      auto cell = dequeue<ZQVWrongExercisesPushTableViewCell>(
          table, id, [&] { return std::make_shared<ZQVWrongExercisesPushTableViewCell>(style, id); });
      cell->showCellWithModel(item);
      cell->setDelegate(me);
      return cell;
    }
    case Card::None: break;
  }
  // A plain cell for an item of unknown kind, whose row has height 0.
  auto cell = table.dequeueReusableCellWithIdentifier(id);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(style, id);
  return cell;
}

// Finds the item by the row the cell holds now; a position remembered when the cell was filled
// would go wrong as soon as readDB puts rows above it. Null means that the cell is no longer in
// the table or its row has no item.
std::shared_ptr<ZQVStudyDynamicModel> ZQVStudyDynamicViewController::itemOfCell(const ui::TableViewCell& cell) {
  auto path = tableview()->indexPathForCell(cell);
  if (!path || path->row < 0 || path->row >= static_cast<int>(dataSource_.size())) return nullptr;
  return dataSource_[static_cast<std::size_t>(path->row)];
}

void ZQVStudyDynamicViewController::stopVoice() {
  if (const auto& close = studyFeedHooks().closeRecoringVoice) close();
}

void ZQVStudyDynamicViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
  auto nav = navigationController();
  // Null screens are accepted here, so callers can pass on a hook's result without testing it.
  if (screen && nav) nav->pushViewController(screen, true);
}

void ZQVStudyDynamicViewController::openScan(int pageType, const std::string& studentUserId,
                                             const std::string& homeworkType, const std::string& homeworkId) {
  const auto& scan = studyFeedHooks().scanPage;
  if (auto nav = navigationController(); scan && nav) scan(pageType, studentUserId, homeworkType, homeworkId, "", "", nav);
}

void ZQVStudyDynamicViewController::openSpokenDetails(const ZQVStudyDynamicModel& item) {
  const auto& hooks = studyFeedHooks();
  if (!hooks.childUserIds || !hooks.spokenHomeworkDetails) return;
  for (const auto& child : hooks.childUserIds()) {
    // Only a child bound to this parent opens the details; an item about anyone else does nothing.
    if (child != item.studentUserId) continue;
    // A child listed twice still opens one details screen.
    push(hooks.spokenHomeworkDetails(item, child));
    return;
  }
}

void ZQVStudyDynamicViewController::openComposition(const ZQVStudyDynamicModel& item) {
  // The last argument is "U" for an item of kind "5" and "H" for the others. It depends on
  // learningDynaType alone, whatever card was tapped.
  if (const auto& page = studyFeedHooks().compositionDetails)
    push(page(item.compositionId, item.homeworkName, item.summary, item.learningDynaType == "5" ? "U" : "H"));
}

void ZQVStudyDynamicViewController::goDetailsClickType(int clickType, const std::string& studentId) {
  // Runs before the type is looked at, so an unknown clickType stops the recording too and then
  // opens nothing.
  stopVoice();
  std::shared_ptr<ZQVStudyBannerViewController> page;
  std::string moduleType;
  switch (clickType) {
    case 90: page = std::make_shared<ZQVSkybridgeClassViewController>(), moduleType = "1"; break;
    case 91: page = std::make_shared<ZQVVerboViewController>(), moduleType = "2"; break;
    case 92: page = std::make_shared<ZQVNumbrookViewController>(), moduleType = "3"; break;
    case 93: page = std::make_shared<ZQVProbeworksViewController>(), moduleType = "4"; break;
    case 94: page = std::make_shared<ZQVStoryGalaViewController>(), moduleType = "5"; break;
    default: return;
  }
  // Both values are set before the push, so the page has them when it comes on screen.
  page->setModuleType(moduleType);
  page->setStudentUserId(studentId);
  push(page);
}

void ZQVStudyDynamicViewController::studyDynamicTableViewCell(ZQVStudyDynamicTableViewCell& cell, int clickType) {
  // The item is held by a shared pointer from here on, so it stays valid even if stopping the
  // recording changes the list. The recording stops even when no item is found.
  auto item = itemOfCell(cell);
  stopVoice();
  if (!item) return;
  // "6" and "7" belong to the page being opened and are passed in place of the item's own
  // homeworkType.
  if (clickType == 10) openScan(10, item->studentUserId, "6", item->homeworkId);
  if (clickType == 11) openScan(11, item->studentUserId, "7", item->homeworkId);
  if (clickType == 90) goDetailsClickType(90, item->studentUserId);
}

void ZQVStudyDynamicViewController::studyDynamicSpokenTableViewCell(ZQVStudyDynamicSpokenTableViewCell& cell,
                                                                    int clickType) {
  auto item = itemOfCell(cell);
  stopVoice();
  if (!item) return;
  if (clickType == 20 || clickType == 21) openSpokenDetails(*item);
  if (clickType == 91) goDetailsClickType(91, item->studentUserId);
}

void ZQVStudyDynamicViewController::studyDynamicReadTableViewCell(ZQVStudyDynamicReadTableViewCell&, int clickType) {
  stopVoice();
  // This page gets no child or homework, so the cell's item is not looked up at all.
  if (clickType == 10) openScan(10, "", "", "");
}

void ZQVStudyDynamicViewController::studyDynamicCompositionTableViewCell(ZQVStudyDynamicCompositionTableViewCell& cell,
                                                                         int) {
  auto item = itemOfCell(cell);
  stopVoice();
  if (item) openComposition(*item);
}

void ZQVStudyDynamicViewController::ZQVStudyDynamicCompositionTableViewCellDelegate(
    ZQVStudyDynamicCompositionTableViewCell& cell, int) {
  auto item = itemOfCell(cell);
  const auto& page = studyFeedHooks().compositionDetails;
  // Unlike openComposition, this passes an empty id and an empty last argument, and it leaves a
  // running recording alone.
  if (item && page) push(page("", item->homeworkName, item->summary, ""));
}

void ZQVStudyDynamicViewController::studyDynamicIndeCompoTableViewCell(ZQVStudyDynamicIndeCompoTableViewCell& cell, int) {
  if (auto item = itemOfCell(cell)) openComposition(*item);
}

void ZQVStudyDynamicViewController::studyStatusTableViewCell(ZQVStudyStatusTableViewCell& cell, int clickType) {
  auto item = itemOfCell(cell);
  if (!item) return;
  // The five product buttons stop the recording inside goDetailsClickType; other taps do nothing
  // but stop it.
  if (clickType >= 90 && clickType <= 94) goDetailsClickType(clickType, item->studentUserId);
  else stopVoice();
}

void ZQVStudyDynamicViewController::wrongRemindTableViewCell(ZQVWrongRemindTableViewCell& cell, int clickType) {
  // The card's clickType goes on unchanged as the page type, so the values that cell sends must be
  // ones scanPage accepts.
  if (auto item = itemOfCell(cell)) openScan(clickType, item->studentUserId, "7", item->homeworkId);
}

void ZQVStudyDynamicViewController::wrongExercisesPushTableViewCell(ZQVWrongExercisesPushTableViewCell& cell, int) {
  auto item = itemOfCell(cell);
  const auto& explain = studyFeedHooks().wrongExerciseExplanation;
  // The model keeps questionImg as sent, so the domain is joined here, and the explanation page
  // gets a list of one picture.
  if (item && explain) push(explain(item, {item->dataServerDomain + item->questionImg}));
}

void ZQVStudyDynamicViewController::addChilds() {
  if (const auto& add = studyFeedHooks().addChild) push(add());
}

void ZQVStudyDynamicViewController::leftBackNavBar() {
  stopVoice();
  // The list is emptied before the pop, and also when there is no navigation controller to pop
  // from.
  removeViewAddData();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ZQVStudyDynamicViewController::removeViewAddData() {
  BaseTableViewController::removeViewAddData();
  if (noDataView_) noDataView_->removeFromSuperview();
  // With the pointer reset, a notices post that comes late finds no empty view to replace, so
  // showItemsThatArrived does not refill a screen being closed.
  noDataView_.reset();
  showsNoItems_ = false;
  dataSource_.clear();
}
