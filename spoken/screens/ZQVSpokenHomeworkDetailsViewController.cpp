/*
 * Loads one spoken homework and shows it as a table of four sections: teacher's comment, item
 * kinds, recordings and reminders. Each time the screen appears, refreshLoad asks for the homework
 * again; the answer fills spolenHomeWorkModel_ and dataSource_, and the table, the header and the
 * bottom button are rebuilt from these. Taps and the bottom button lead to the reading or browsing
 * screens, or to submission, which asks for confirmation first. homeworkType_ steers much of this:
 * 0 can be submitted, 2 can be practised, and 1 has no bottom button.
 */
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"

#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVUIAlertView.h"
#include "homework/ZQVLearningGardenManager.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/ZQVContinuePlayMorelVoiceView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace spoken_details_detail {

// Used both to shorten the table and to place the button, so the two meet without overlap.
constexpr double kBottomButtonHeight = 49;
constexpr double kSectionSpacing = 15;

// Turns a list of one model type into the common item type by copying its elements, so that one
// row class can show all kinds.
template <typename List>
std::vector<ZQVSpokenReadItem> itemsOf(const List& list) {
  return std::vector<ZQVSpokenReadItem>(list.begin(), list.end());
}

// A list that is absent and one that is empty count the same: the homework has no items of that
// kind.
template <typename List>
bool present(const std::optional<List>& list) {
  return list && !list->empty();
}

// Whether the kind "1" to "4" has items and whether every one of them is read.
struct KindState {
  // Kept apart from done, because a kind without items must not be offered for reading whatever
  // its done value says.
  bool present = false;
  bool done = false;
};

// The one place that ties a type number to its list and its check. An unknown type gives neither
// present nor done.
KindState kindState(const ZQVSpokenHomeWorkModel& homework, const std::string& type) {
  if (type == "1") return {present(homework.wordList), homework.wordHomeWorkDone()};
  if (type == "2") return {present(homework.sentenceList), homework.sentenceHomeWorkDone()};
  // dialogHomeWorkDone gives the position of the first dialogue with something unread, and −1 when
  // none is left.
  if (type == "3") return {present(homework.dialogList), homework.dialogHomeWorkDone(0) == -1};
  if (type == "4") return {present(homework.extraSentenceList), homework.extraSentenceHomeWorkDone()};
  return {};
}

// The order in which startHomeworkClick and reStartHomeworkClick look for something to read.
const char* const kKinds[] = {"1", "2", "3", "4"};

}  // namespace spoken_details_detail

using namespace spoken_details_detail;

void ZQVSpokenHomeworkDetailsViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_.clear();
  tableviewShow();
  // Types other than 1 leave room for the bottom button. It is done once here, since repeating it
  // on each refresh would shrink the table by another 49 every time.
  if (homeworkType_ != 1) {
    auto frame = tableview()->frame();
    frame.size.height -= kBottomButtonHeight;
    tableview()->setFrame(frame);
  }
}

void ZQVSpokenHomeworkDetailsViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
  setNavBarBackItem();
  setNavBarWithTitle("作业详情");
  // Loading on every appearance, and not just once, brings in the new scores after a return from a
  // reading screen.
  refreshLoad();
}

// Also runs when another screen is pushed over this one, not just on leaving it.
void ZQVSpokenHomeworkDetailsViewController::viewDidDisappear(bool animated) {
  BaseTableViewController::viewDidDisappear(animated);
  ZQVContinuePlayMorelVoiceView::closeRecoringVoice();
}

void ZQVSpokenHomeworkDetailsViewController::refreshLoad() { refreshLoad(0); }

// The number is not used; both forms load the same.
void ZQVSpokenHomeworkDetailsViewController::refreshLoad(int) {
  showWaitWithMessage("正在加载......");
  // Without a homework or student model the request still goes out, with an empty id.
  const std::string homeworkId = homeModel_ ? homeModel_->homeworkId : std::string();
  const std::string userId = studentModel_ ? studentModel_->userId.value_or("") : std::string();
  // The answer may come after the user has left; a weak reference lets the screen go in the
  // meantime, and the callback then does nothing.
  std::weak_ptr<ZQVSpokenHomeworkDetailsViewController> weak = self<ZQVSpokenHomeworkDetailsViewController>();
  ZQVLearningGardenManager::spokenHomeworkDetailsHomeworkId(
      homeworkId, userId, [weak](const std::shared_ptr<ZQVSpokenHomeWorkModel>& homework, const auto&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (homework) {
          screen->clearPromptView();
          // Set before the header and the sections, because totalGrade, allDone and readWorkNumber
          // all read it.
          screen->spolenHomeWorkModel_ = homework;
          screen->headView_ = ZQVHomeworkDetailsHeadView::initWithFrame(
              {0, 0, sys::Device::screenWidth(), 100}, screen->homeModel_, screen->homeworkType_,
              static_cast<int>(screen->totalGrade()));
          screen->tableview()->setTableHeaderView(screen->headView_);
          // The position in dataSource_ is the section number, so the order of the four entries
          // below must stay: comment, items, recordings, state.
          screen->dataSource_.clear();
          screen->dataSource_.emplace_back(initTeacherCommentModel(*homework));
          screen->dataSource_.emplace_back(initReadWorksModel(*homework));
          // Just holds the place of section 2, whose row count comes from allDone and whose
          // content comes from the homework model.
          screen->dataSource_.emplace_back(std::vector<std::string>{});
          // Must come before the next line, which stores the state as text.
          screen->initSpokenWorkState();
          screen->dataSource_.emplace_back(std::to_string(screen->spokenWorkState_));
          screen->tableview()->reloadData();
          screen->createBottomSubmitView();
        } else if (!screen->spolenHomeWorkModel_) {
          // Shown only if nothing was ever loaded. After a failed refresh the earlier homework
          // stays on screen.
          screen->addNoContentView("加载失败");
        }
        screen->closeWaitView();
      });
}

bool ZQVSpokenHomeworkDetailsViewController::allDone() const {
  return spolenHomeWorkModel_ && spolenHomeWorkModel_->allHomeWorkDone();
}

// −1 stands for no grade yet: the average is not asked for until every part is read.
long long ZQVSpokenHomeworkDetailsViewController::totalGrade() const {
  return allDone() ? spolenHomeWorkModel_->totalAverageScore() : -1;
}

// Turns empty strings into absent values, so that a part counts as given only when it has content.
ZQVSpokenTeacherCommentModel ZQVSpokenHomeworkDetailsViewController::initTeacherCommentModel(
    const ZQVSpokenHomeWorkModel& homework) {
  ZQVSpokenTeacherCommentModel comment;
  if (!homework.teacherAudio.empty()) comment.teacherAudio = homework.teacherAudio;
  if (!homework.teacherAudioLength.empty()) comment.teacherAudioLength = homework.teacherAudioLength;
  if (!homework.teacherScoreText.empty()) comment.teacherScoreText = homework.teacherScoreText;
  return comment;
}

// One entry for each kind that has items, in the order "1" to "4" and without gaps. With words and
// dialogues alone, row 0 is "1" and row 1 is "3", which is why the type is stored in the entry and
// not taken from the row.
std::vector<ZQVSpokenHomeworkItemEntry> ZQVSpokenHomeworkDetailsViewController::initReadWorksModel(
    const ZQVSpokenHomeWorkModel& homework) {
  std::vector<ZQVSpokenHomeworkItemEntry> entries;
  auto add = [&](std::vector<ZQVSpokenReadItem> list, const std::string& average, const char* type) {
    // A half-read kind gets "0" in place of its average so far.
    const bool done = kindState(homework, type).done;
    entries.push_back({std::move(list), done ? average : "0", type});
  };
  if (present(homework.wordList)) add(itemsOf(*homework.wordList), homework.wordAvgScore, "1");
  if (present(homework.sentenceList)) add(itemsOf(*homework.sentenceList), homework.sentenceAvgScore, "2");
  if (present(homework.dialogList)) add(itemsOf(*homework.dialogList), homework.dialogAvgScore, "3");
  if (present(homework.extraSentenceList))
    add(itemsOf(*homework.extraSentenceList), homework.extraSentenceAvgScore, "4");
  return entries;
}

// State 0 shows the reminder row and 1 leaves it out. Type 2 keeps it even when all is read.
void ZQVSpokenHomeworkDetailsViewController::initSpokenWorkState() {
  spokenWorkState_ = allDone() ? 1 : 0;
  if (homeworkType_ == 2) spokenWorkState_ = 0;
}

// Each bool adds 0 or 1. The tests are those of initReadWorksModel, so the sum equals the number
// of entries and every row has one.
int ZQVSpokenHomeworkDetailsViewController::readWorkNumber() const {
  if (!spolenHomeWorkModel_) return 0;
  const auto& homework = *spolenHomeWorkModel_;
  return present(homework.wordList) + present(homework.sentenceList) + present(homework.dialogList) +
         present(homework.extraSentenceList);
}

// Gives one row if any of the three parts is there. A length counts just when it is above 0, so
// "0" on its own gives no row.
int ZQVSpokenHomeworkDetailsViewController::numberOfTeacherCommentSection(const ZQVSpokenTeacherCommentModel& comment) {
  if (comment.teacherAudio && !comment.teacherAudio->empty()) return 1;
  if (comment.teacherAudioLength && !comment.teacherAudioLength->empty() &&
      sys::integerValue(*comment.teacherAudioLength) > 0)
    return 1;
  if (comment.teacherScoreText && !comment.teacherScoreText->empty()) return 1;
  return 0;
}

// Null before the first load. The pointer leads into dataSource_ and must not be kept past the
// next refresh, which clears it.
const ZQVSpokenTeacherCommentModel* ZQVSpokenHomeworkDetailsViewController::commentEntry() const {
  return dataSource_.empty() ? nullptr : std::get_if<ZQVSpokenTeacherCommentModel>(&dataSource_[0]);
}

const std::vector<ZQVSpokenHomeworkItemEntry>* ZQVSpokenHomeworkDetailsViewController::itemEntries() const {
  return dataSource_.size() < 2 ? nullptr : std::get_if<std::vector<ZQVSpokenHomeworkItemEntry>>(&dataSource_[1]);
}

// --- Table ---

int ZQVSpokenHomeworkDetailsViewController::numberOfSectionsInTableView(ui::TableView&) {
  // 0 until the first answer arrives, so the table stays empty while loading.
  return static_cast<int>(dataSource_.size());
}

int ZQVSpokenHomeworkDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  switch (section) {
    case 0:
      return commentEntry() ? numberOfTeacherCommentSection(*commentEntry()) : 0;
    case 1:
      return readWorkNumber();
    case 2:
      // The recordings are offered only once every part has been read.
      return allDone() ? 1 : 0;
    case 3:
      return spokenWorkState_ == 0 ? 1 : 0;
    default:
      return 0;
  }
}

// Sections 1 and 3 always get their space; 0 and 2 get it only when they have a row, so an absent
// section leaves no visible gap.
std::optional<double> ZQVSpokenHomeworkDetailsViewController::tableViewHeightForHeaderInSection(ui::TableView& tableView,
                                                                                                int section) {
  bool spaced = false;
  switch (section) {
    case 0:
      spaced = tableViewNumberOfRowsInSection(tableView, 0) > 0;
      break;
    case 2:
      spaced = allDone();
      break;
    case 1:
    case 3:
      spaced = true;
      break;
    default:
      break;
  }
  // A header of height 0 would fall back to the table's default height.
  return spaced ? kSectionSpacing : 0.01;
}

ui::ViewPtr ZQVSpokenHomeworkDetailsViewController::tableViewViewForHeaderInSection(ui::TableView& tableView,
                                                                                  int section) {
  // The height function returns a value for every section, so it can be read without a test.
  const double height = *tableViewHeightForHeaderInSection(tableView, section);
  auto spacer = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), height));
  spacer->setBackgroundColor(ui::Color::clear());
  // A plain list keeps the header over the rows passing under it: a tap there is meant for them.
  spacer->setUserInteractionEnabled(false);
  return spacer;
}

// Has to agree with the cells, which size themselves by the same static functions.
std::optional<double> ZQVSpokenHomeworkDetailsViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      return commentEntry() ? ZQVSpokenTeacherCommentTableViewCell::tableViewCellHeightCommentModel(*commentEntry()) : 0;
    case 1:
      return ZQVSpokenHomeworkItemsTableViewCell::tableViewCellH();
    case 2:
      return ZQVSpokenChildAudioTableViewCell::CellH();
    case 3:
      // The same choice of status as in tableViewCellForRowAtIndexPath; if the two differed, the
      // row's height would not fit its labels.
      return ZQVSpokenRemindDetailsTableViewCell::tableViewCellHeightStatus(homeworkType_ == 2 ? 2 : 0);
    default:
      return 0.0;
  }
}

ui::TableViewCellPtr ZQVSpokenHomeworkDetailsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      return createZQVSpokenTeacherCommentTableViewCell(tableView, indexPath);
    case 1:
      return createZQVSpokenHomeworkItemsTableViewCell(tableView, indexPath);
    case 2:
      return createZQVSpokenChildAudioTableViewCell(tableView, indexPath);
    default:
      return createZQVSpokenRemindDetailsTableViewCell(tableView, indexPath, homeworkType_ == 2 ? 2 : 0);
  }
}

ui::TableViewCellPtr ZQVSpokenHomeworkDetailsViewController::createZQVSpokenTeacherCommentTableViewCell(
    ui::TableView& tableView, const ui::IndexPath&) {
  static const std::string kIdentifier = "ZQVSpokenTeacherCommentTableViewCell";
  // The cast gives null when the queue has no cell to offer, and a new one is made below.
  auto cell = std::dynamic_pointer_cast<ZQVSpokenTeacherCommentTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) cell = ZQVSpokenTeacherCommentTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, kIdentifier);
  if (commentEntry()) cell->showTableViewCellCommentModel(*commentEntry());
  return cell;
}

ui::TableViewCellPtr ZQVSpokenHomeworkDetailsViewController::createZQVSpokenHomeworkItemsTableViewCell(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  static const std::string kIdentifier = "ZQVSpokenHomeworkItemsTableViewCell";
  auto cell = std::dynamic_pointer_cast<ZQVSpokenHomeworkItemsTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) cell = ZQVSpokenHomeworkItemsTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, kIdentifier);
  // The entire list goes along, as the cell works out its borders from its place among the rows.
  if (itemEntries()) cell->showTableViewCellItemList(*itemEntries(), indexPath);
  return cell;
}

ui::TableViewCellPtr ZQVSpokenHomeworkDetailsViewController::createZQVSpokenRemindDetailsTableViewCell(
    ui::TableView& tableView, const ui::IndexPath&, int status) {
  static const std::string kIdentifier = "ZQVSpokenRemindDetailsTableViewCell";
  auto cell = std::dynamic_pointer_cast<ZQVSpokenRemindDetailsTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  // A new cell needs the status already here, because its labels are made for it once.
  if (!cell)
    cell = ZQVSpokenRemindDetailsTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, kIdentifier, status);
  cell->showTableViewCellStatus(status);
  return cell;
}

ui::TableViewCellPtr ZQVSpokenHomeworkDetailsViewController::createZQVSpokenChildAudioTableViewCell(
    ui::TableView& tableView, const ui::IndexPath&) {
  static const std::string kIdentifier = "ZQVSpokenChildAudioTableViewCell";
  auto cell = std::dynamic_pointer_cast<ZQVSpokenChildAudioTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) cell = ZQVSpokenChildAudioTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, kIdentifier);
  if (spolenHomeWorkModel_) cell->showCellHomeworkModel(*spolenHomeWorkModel_);
  return cell;
}

// Only item rows react. A kind still unfinished opens for reading; a finished one opens for
// looking through.
void ZQVSpokenHomeworkDetailsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto* entries = itemEntries();
  // The bounds are checked before the entry is read.
  if (indexPath.section != 1 || !entries || !spolenHomeWorkModel_ || indexPath.row < 0 ||
      static_cast<std::size_t>(indexPath.row) >= entries->size())
    return;
  const std::string type = (*entries)[static_cast<std::size_t>(indexPath.row)].Type;
  if (!kindState(*spolenHomeWorkModel_, type).done) {
    openReadAlong(type, false);
    return;
  }
  auto navigation = navigationController();
  if (!navigation) return;
  // Dialogues have a browsing screen of their own; the other kinds share one that is told the
  // type.
  if (type == "3") {
    auto browse = std::make_shared<ZQVSpokenHomeworkDialogBrowseViewController>();
    browse->spolenHomeWorkModel = spolenHomeWorkModel_;
    browse->homeworkType = homeworkType_;
    browse->studentModel = studentModel_;
    navigation->pushViewController(browse, true);
    return;
  }
  auto list = std::make_shared<ZQVSpokenHomeworkReadWordViewController>();
  list->spolenHomeWorkModel = spolenHomeWorkModel_;
  list->studentModel = studentModel_;
  list->type = type;
  list->isFinish = homeworkType_ == 1;
  navigation->pushViewController(list, true);
}

// --- Bottom button and reading ---

void ZQVSpokenHomeworkDetailsViewController::createBottomSubmitView() {
  if (bottomButton_) bottomButton_->removeFromSuperview();
  bottomButton_.reset();
  // For other types the old button is still removed, but none takes its place.
  if (homeworkType_ != 0 && homeworkType_ != 2) return;
  const bool done = allDone();
  std::string title;
  ui::Color colour;
  // Title, colour and action are chosen together; the button below then needs one handler for all
  // four cases.
  void (ZQVSpokenHomeworkDetailsViewController::*action)() = nullptr;
  if (homeworkType_ == 0) {
    title = done ? "提交作业" : "开始做作业";
    colour = done ? ZQVHomeworkDetailsHeadView::green() : ZQVHomeworkDetailsHeadView::blue();
    action = done ? &ZQVSpokenHomeworkDetailsViewController::submitHomeworkClick
                  : &ZQVSpokenHomeworkDetailsViewController::startHomeworkClick;
  } else {
    title = done ? "再练一练" : "补练作业";
    colour = done ? ZQVHomeworkDetailsHeadView::blue() : ZQVHomeworkDetailsHeadView::red();
    action = done ? &ZQVSpokenHomeworkDetailsViewController::reStartHomeworkClick
                  : &ZQVSpokenHomeworkDetailsViewController::startHomeworkClick;
  }
  const double width = sys::Device::screenWidth();
  // Its y counts from the screen's height: at 667 it is 667 − 64 − 49 = 554.
  bottomButton_ = std::make_shared<ui::Button>(
      ui::Rect(0, sys::Device::screenHeight() - 64 - kBottomButtonHeight, width, kBottomButtonHeight));
  bottomButton_->setBackgroundColor(colour);
  bottomButton_->setTitle(title);
  bottomButton_->setTitleColor(ui::Color::white());
  // The screen holds the button and the button holds this handler, so a strong reference here
  // would keep the screen alive for good.
  std::weak_ptr<ZQVSpokenHomeworkDetailsViewController> weak = self<ZQVSpokenHomeworkDetailsViewController>();
  bottomButton_->addAction(
      [weak, action](ui::Control&) {
        if (auto screen = weak.lock()) ((*screen).*action)();
      },
      ui::ControlEvent::TouchUpInside);
  view()->addSubview(bottomButton_);
}

// Opens the reading screen of one kind, from the first unread part or, with reread, from the
// start. An unknown type leaves the screen null and nothing is opened.
void ZQVSpokenHomeworkDetailsViewController::openReadAlong(const std::string& type, bool reread) {
  auto navigation = navigationController();
  if (!navigation || !spolenHomeWorkModel_) return;
  std::shared_ptr<ZQVLinkReadViewController> screen;
  if (type == "1") screen = std::make_shared<ZQVWordLinkReadVewController>();
  if (type == "2") screen = std::make_shared<ZQVSentenceLinkReadViewController>();
  if (type == "3") {
    // A first reading goes on at the first dialogue with an unread sentence, so the dialogues
    // already read keep their recordings and scores; reading again starts at the first.
    auto dialogue = std::make_shared<ZQVDialogueLinkReadViewController>();
    const int unread = spolenHomeWorkModel_->dialogHomeWorkDone(0);
    // With dialogue 2 the first unread, a first reading starts at 2. A reread, or −1 for nothing
    // unread, starts at 0.
    dialogue->environment = !reread && unread != -1 ? unread : 0;
    screen = dialogue;
  }
  if (type == "4") screen = std::make_shared<ZQVExtendSentenceLinkReadViewController>();
  if (!screen) return;
  // The screen gets its data before the push, so it is there when its view loads.
  screen->isRereadType = reread;
  screen->spolenHomeWorkModel = spolenHomeWorkModel_;
  screen->studentModel = studentModel_;
  navigation->pushViewController(screen, true);
}

// Opens the first kind that has items and is not finished. With words read and sentences not, that
// is "2"; with nothing left to read, the tap does nothing.
void ZQVSpokenHomeworkDetailsViewController::startHomeworkClick() {
  if (!spolenHomeWorkModel_) return;
  for (const char* type : kKinds) {
    const auto state = kindState(*spolenHomeWorkModel_, type);
    if (state.present && !state.done) return openReadAlong(type, false);
  }
}

// Takes the first kind with items, finished or not, and opens it as a reread.
void ZQVSpokenHomeworkDetailsViewController::reStartHomeworkClick() {
  if (!spolenHomeWorkModel_) return;
  for (const char* type : kKinds)
    if (kindState(*spolenHomeWorkModel_, type).present) return openReadAlong(type, true);
}

// --- Alerts, submission and back ---

namespace spoken_details_detail {

// Shows a question with two buttons and sends the answer to alertViewTag, where the tag tells
// which question was asked.
void askWithAlert(const std::shared_ptr<ZQVSpokenHomeworkDetailsViewController>& screen, long tag,
                  const std::string& title, const std::string& cancel, const std::string& other) {
  // The open alert does not keep the screen alive; an answer after it has gone is dropped.
  std::weak_ptr<ZQVSpokenHomeworkDetailsViewController> weak = screen;
  ZQVUIAlertView::showViewController(
      screen,
      [weak](long tag, long index) {
        if (auto screen = weak.lock()) screen->alertViewTag(tag, index);
      },
      tag, title, cancel, "", std::vector<std::string>{other});
}

}  // namespace spoken_details_detail

// Only asks; the request itself goes out from submitHomework after button 1.
void ZQVSpokenHomeworkDetailsViewController::submitHomeworkClick() {
  askWithAlert(self<ZQVSpokenHomeworkDetailsViewController>(), kSubmitAlertTag, "提交作业后不能再读，是否提交？", "取消",
               "提交");
}

// Index 0 is the cancel text and 1 the other one. Combinations not listed, such as 0 in the submit
// question, leave the screen as it is.
void ZQVSpokenHomeworkDetailsViewController::alertViewTag(long tag, long buttonIndex) {
  if (tag == kNotFinishedBackTag && buttonIndex == 1) return leave();
  if (tag == kSubmitAlertTag && buttonIndex == 1) return submitHomework();
  // In this alert the cancel button reads "返回", so leaving is index 0 here and not 1 as in the
  // not-finished alert.
  if (tag == kNotSubmittedBackTag && buttonIndex == 0) return leave();
  // "提交" in the not-submitted back alert asks for the same confirmation as the bottom button.
  if (tag == kNotSubmittedBackTag && buttonIndex == 1) return submitHomeworkClick();
}

void ZQVSpokenHomeworkDetailsViewController::submitHomework() {
  showWaitWithMessage("加载中...");
  const std::string homeworkId = homeModel_ ? homeModel_->homeworkId : std::string();
  const std::string userId = studentModel_ ? studentModel_->userId.value_or("") : std::string();
  std::weak_ptr<ZQVSpokenHomeworkDetailsViewController> weak = self<ZQVSpokenHomeworkDetailsViewController>();
  ZQVLearningGardenManager::spokenHomeworkSubmitHomeworkId(homeworkId, userId, [weak](bool submitted, const auto&) {
    auto screen = weak.lock();
    if (!screen) return;
    // Closed before the result is looked at, so the wait view goes away on failure as well.
    screen->closeWaitView();
    if (!submitted) {
      // The user stays on the screen and can submit again with the same button.
      screen->showNotice("提交失败");
      return;
    }
    // The delegate hears of the success before the screen is popped.
    if (auto delegate = screen->delegate()) delegate->sumbitLineDownHomeWorkSuccessful();
    screen->leave();
  });
}

// Type 0 alone asks before leaving, with one question when everything is read but not submitted
// and another when something is still unread.
void ZQVSpokenHomeworkDetailsViewController::leftBackNavBar() {
  if (homeworkType_ != 0) return leave();
  if (allDone())
    askWithAlert(self<ZQVSpokenHomeworkDetailsViewController>(), kNotSubmittedBackTag, "您的作业还没有提交，确定要返回吗？",
                 "返回", "提交");
  else
    askWithAlert(self<ZQVSpokenHomeworkDetailsViewController>(), kNotFinishedBackTag, "您的作业还没有完成，确定要返回吗？",
                 "取消", "确定");
}

// Leaves without asking; the questions belong to the callers. Without a navigation controller
// nothing happens.
void ZQVSpokenHomeworkDetailsViewController::leave() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
