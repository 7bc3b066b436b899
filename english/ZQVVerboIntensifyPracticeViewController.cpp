/*
 * Shows two word banks, switched by a segmented control, as a list of word groups, and opens the
 * practice for a tapped group. Lists are requested in selectedSegmentIndex, which is reached from
 * the control or, after a reading is done, through reloadData. The answer is used only if its bank
 * is still the chosen one; it then replaces the stored groups, from which the table's methods draw
 * the rows. A tap fetches the group's content and pushes a practice screen on the entry box's
 * navigation controller. Requests and the notification hold the page weakly, so any of them may
 * outlive it.
 */
#include "english/ZQVVerboIntensifyPracticeViewController.h"

#include <iostream>

#include "accounts/ZQVUserInfoModel.h"
#include "english/VerboPageParts.h"
#include "english/VerboPracticeOpeners.h"
#include "english/VerboStyle.h"
#include "english/ZQVHomeWorkVerboManager.h"
#include "foundation/ZQVTabsView.h"
#include "homework/ZQVLearningGardenManager.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace verbo_intensify_detail {

// The control keeps its delegate strongly; the page is told through a weak link, so that the
// control inside the page does not keep the page alive.
struct SegmentRelay : ZQVSegmentedControlDelegate {
  // Must be set after the relay is made, as viewDidLoad does; while it is empty, or once the page
  // is gone, a change of segment is simply dropped.
  std::weak_ptr<ZQVVerboIntensifyPracticeViewController> page;
  void selectedSegmentIndex(long index) override {
    if (auto shown = page.lock()) shown->selectedSegmentIndex(index);
  }
};

// Every index but 0 gives the second name. The names repeat the segment titles set in viewDidLoad,
// so a change to one has to be made in both places.
const char* bankName(long index) { return index == 0 ? "分类单词" : "小升初词库"; }

}  // namespace verbo_intensify_detail

// --- Row ---

ZQVVerboIntensifyPracticeTableViewCell::ZQVVerboIntensifyPracticeTableViewCell(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::white());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = verbo::screenWidth() - 20;
  // The height of 100 is provisional: showCellWithModel sets the card to 66 and moves the dashed
  // line from the top to the bottom edge.
  bgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 100});
  bgView_->setBackgroundColor(ui::Color::clear());
  dashLine_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 0.5});
  dashLine_->setBackgroundColor(ui::Color::clear());
  // The line's own background is clear, so only the dashes are seen.
  drawDashLine(dashLine_, 2, 2, verbo::grey(204));
  bgView_->addSubview(dashLine_);
  itemNameLabel_ = verbo::makeLabel(verbo::font(17, 17, 16, 16), ui::Color::black());
  itemNameLabel_->setFrame({15, 15, 100, 19});
  detailsLabel_ = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(120));
  detailsLabel_->setFrame({15, verbo::bottomOf(*itemNameLabel_) + 7, width - 15, 13});
  scoreImageView_ = std::make_shared<ui::ImageView>(ui::Rect{width - 31 - 10, 17, 31, 31});
  scoreImageView_->setCornerRadius(15.5);
  contentView()->addSubview(bgView_);
  bgView_->addSubview(itemNameLabel_);
  bgView_->addSubview(detailsLabel_);
  bgView_->addSubview(scoreImageView_);
}

// The average is compared as text: "4" down to "1" give the pictures a to d. Anything else, such
// as an empty text or "0", gives the record button's picture, so a group without a grade still has
// an image.
std::string ZQVVerboIntensifyPracticeTableViewCell::scoreImageWithModel(const ZQVStrengthenPracticeModel& group) {
  if (group.avgScore == "4") return "spoken_read_word_score_image_a";
  if (group.avgScore == "3") return "spoken_read_word_score_image_b";
  if (group.avgScore == "2") return "spoken_read_word_score_image_c";
  if (group.avgScore == "1") return "spoken_read_word_score_image_d";
  return "verbo_read_word_record_button";
}

ui::AttributedString ZQVVerboIntensifyPracticeTableViewCell::attributeStringWithModel(
    const ZQVStrengthenPracticeModel& group) {
  // A wordCount of "20" reads "共 20个 词汇".
  return ui::AttributedString("共 " + group.wordCount + "个 词汇", verbo::font(14, 13, 12, 12), verbo::grey(120));
}

// Sets every text, picture and frame that depends on the group, so a reused row keeps nothing of
// the group it showed before.
void ZQVVerboIntensifyPracticeTableViewCell::showCellWithModel(const ZQVStrengthenPracticeModel& group) {
  itemNameLabel_->setText(group.name);
  detailsLabel_->setAttributedText(attributeStringWithModel(group));
  const double width = verbo::screenWidth() - 20;
  bgView_->setFrame({0, 0, width, 66});
  dashLine_->setFrame({0, 66 - 0.5, width, 0.5});
  auto badge = ui::Image::named(scoreImageWithModel(group));
  // A missing picture leaves a space of 31 by 31. The picture is placed from the right with a
  // margin of 10: on a card 355 wide, one 31 wide starts at 314.
  const ui::Size size = badge ? badge->size() : ui::Size{31, 31};
  scoreImageView_->setImage(badge);
  scoreImageView_->setFrame({width - size.width - 10, 17, size.width, size.height});
}

// --- Page ---

void ZQVVerboIntensifyPracticeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = verbo::screenWidth(), height = verbo::screenHeight();
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, height});
  bgImageView_->setImage(ui::Image::named(bgImageName));
  view()->addSubview(bgImageView_);
  setStatusWithUIStatusBarStyleLightContent();

  // Starts 20 points above the page and is 148 high, so it ends at 128. Positions inside it are
  // therefore 20 larger than on the page: a child at 20 stands at the page's top edge.
  topView_ = std::make_shared<ui::View>(ui::Rect{0, -20, width, 148});
  view()->addSubview(topView_);
  auto leave = ui::Image::named(topLeftButtonImageName);
  // Without a picture the button is still 20 points wide.
  const double buttonWidth = (leave ? leave->size().width : 0) + 20;
  topLeftButton_ = std::make_shared<ui::Button>(ui::Rect{0, 20, buttonWidth, 44});
  topLeftButton_->setImage(leave);
  topLeftButton_->addTarget(self<ZQVVerboIntensifyPracticeViewController>(),
                            &ZQVVerboIntensifyPracticeViewController::leftBackNavBar, ui::ControlEvent::TouchUpInside);
  topView_->addSubview(topLeftButton_);
  // Replaces the first frame, which put the button at the left: its right edge now meets the right
  // edge of the bar.
  topLeftButton_->setFrame({topView_->frame().width() - buttonWidth, 22, buttonWidth, 44});

  // Centred: 192 wide, starting 96 left of the middle. The order of the titles matters, since the
  // index decides which type is requested and which bank name is shown.
  segmentedControl_ = ZQVSegmentedControl::initWithFrame({width / 2 - 96, 29, 192, 27}, {"分类单词", "小升初词库"});
  auto relay = std::make_shared<verbo_intensify_detail::SegmentRelay>();
  relay->page = self<ZQVVerboIntensifyPracticeViewController>();
  // The relay stands between control and page because the delegate is held strongly; the page as
  // delegate would form a cycle, page to control to page.
  segmentedControl_->delegate = relay;
  segmentedControl_->setSelectedIndex(0);
  topView_->addSubview(segmentedControl_);

  topWordsNumView_ = std::make_shared<ui::View>(ui::Rect{10, 74, width - 20, 64});
  topWordsNumView_->setCornerRadius(5);
  topWordsNumView_->setBackgroundColor(verbo::rgb(249, 249, 249));
  topView_->addSubview(topWordsNumView_);
  const double panelWidth = topWordsNumView_->frame().width();
  topWordsArrayLabel_ = verbo::makeLabel(verbo::font(17, 17, 16, 16), verbo::grey(51));
  topWordsArrayLabel_->setFrame({10, 10, panelWidth - 20, 24});
  topWordsNumView_->addSubview(topWordsArrayLabel_);
  topWordsNumLabel_ = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(120));
  topWordsNumLabel_->setFrame({10, 35, panelWidth - 20, 24});
  topWordsNumView_->addSubview(topWordsNumLabel_);

  const double top = verbo::bottomOf(*topView_);
  // Takes the space below the top bar, less 39 at the bottom. On a page 667 high that is 667 - 128
  // - 39 = 500, and the table inside it gets 490.
  tableviewBgView_ = std::make_shared<ui::View>(ui::Rect{10, top, width - 20, height - top - 39});
  tableviewBgView_->setBackgroundColor(ui::Color::clear());
  tableviewBgView_->setCornerRadius(5);
  tableviewBgView_->setClipsToBounds(true);
  view()->addSubview(tableviewBgView_);
  const auto holder = tableviewBgView_->frame();
  tableview_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, holder.width(), holder.height() - 10});
  tableview_->setDataSource(self<ZQVVerboIntensifyPracticeViewController>());
  tableview_->setDelegate(self<ZQVVerboIntensifyPracticeViewController>());
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setBackgroundColor(ui::Color::clear());
  tableview_->setTableFooterView(std::make_shared<ui::View>());
  tableviewBgView_->addSubview(tableview_);

  // The observer's block captures this weak link; a strong one would let the block itself keep the
  // page alive.
  std::weak_ptr<ZQVVerboIntensifyPracticeViewController> weak = self<ZQVVerboIntensifyPracticeViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVVerboIntensifyPracticeViewController>(), kHaveDoneRead,
                                                       [weak](const sys::Notification&) {
                                                         // Asks for the chosen bank again, so that the rows
                                                         // show the averages the server has after the
                                                         // reading.
                                                         if (auto page = weak.lock()) page->reloadData();
                                                       });
}

// Goes the same way as a tap on the segment already chosen. The check covers a call before
// viewDidLoad, when there is no control yet.
void ZQVVerboIntensifyPracticeViewController::reloadData() {
  if (segmentedControl_) selectedSegmentIndex(segmentedControl_->selectedIndex());
}

void ZQVVerboIntensifyPracticeViewController::selectedSegmentIndex(long index) {
  // The server's types count from 1: the first segment asks for "1", the second for "2".
  const std::string type = std::to_string(index + 1);
  std::clog << "type === " << type << "\n";
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVVerboIntensifyPracticeViewController> weak = self<ZQVVerboIntensifyPracticeViewController>();
  // The index travels with the request, so that groupsArrived can tell which bank the answer
  // belongs to. Without a student the id is sent as an empty text.
  ZQVHomeWorkVerboManager::verBoStrengthenListStudentId(
      student ? str(student->userId) : "", type,
      [weak, index](const auto& groups, const auto& allWordCount, const auto& learnedCount, const auto& error) {
        if (auto page = weak.lock()) page->groupsArrived(index, groups, allWordCount, learnedCount, error);
      });
}

void ZQVVerboIntensifyPracticeViewController::groupsArrived(
    long index, const std::optional<std::vector<ZQVStrengthenPracticeModel>>& groups,
    const std::optional<std::string>& allWordCount, const std::optional<std::string>& learnedCount,
    const std::optional<sys::Error>& error) {
  // The parent switched banks while this one loaded: its answer is not for the rows shown.
  if (segmentedControl_ && index != segmentedControl_->selectedIndex()) return;
  // Comes after the check above, so a dropped answer leaves the waiting view up for the newer
  // request. If the first bank's answer comes while the second is chosen, the view stays until the
  // second one's arrives.
  closeWaitView();
  // Needs both numbers, else the old line remains. This is done before the list is checked, so the
  // counts can change even when no groups came. With "120" and "5" it reads "共 120个 词汇，已学 5组".
  if (allWordCount && !allWordCount->empty() && learnedCount && !learnedCount->empty()) {
    const ui::Font font = verbo::font(14, 13, 12, 12);
    ui::AttributedString counts;
    counts.append(verbo::run("共 " + *allWordCount + "个 词汇，已学 ", font, verbo::grey(120)));
    counts.append(verbo::run(*learnedCount + "组", font, verbo::blue()));
    topWordsNumLabel_->setAttributedText(counts);
  }
  // No list, or an empty one: the notice, and the rows and the bank's line stay as they were.
  if (!groups || groups->empty()) {
    // An empty list may come without an error, so the error can be null here; the fixed text is
    // passed along with it.
    showErr(error ? &*error : nullptr, "网络请求超时");
    return;
  }
  // Twelve groups of the second bank read "小升初词库12组".
  topWordsArrayLabel_->setText(std::string(verbo_intensify_detail::bankName(index)) + std::to_string(groups->size()) + "组");
  // The groups are copied, since the table asks for rows long after this call. The reload has to
  // follow directly, so that the table's row count matches the new list.
  dataSource_ = *groups;
  tableview_->reloadData();
}

// Fetches the content of one group and chooses the practice by it. The page is locked for the
// whole callback, so it can't go away between closing the waiting view and pushing the screen.
void ZQVVerboIntensifyPracticeViewController::loadStrengthenDetails(const ZQVStrengthenPracticeModel& group) {
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVVerboIntensifyPracticeViewController> weak = self<ZQVVerboIntensifyPracticeViewController>();
  ZQVLearningGardenManager::verboStrengthenId(
      group.strengthenId, student ? str(student->userId) : "", [weak](const auto& content, const auto&) {
        auto page = weak.lock();
        if (!page) return;
        // Closed before the content is looked at, so a failed request doesn't leave the page
        // waiting. Without content nothing opens and no notice is shown.
        page->closeWaitView();
        if (!content) return;
        VerboPracticeOpeners::Request request;
        // Group content whose words are already done opens the word reading screen, otherwise the
        // linked reading comes first.
        request.screen = content->wordHomeWorkDone() ? "ZQVVerboReadWordViewController" : "ZQVVerboWordLinkReadViewController";
        request.homework = content;
        request.student = page->student;
        request.appType = "3";
        request.type = "5";
        auto screen = verboPracticeScreen(request);
        auto navigation = page->boxNavigationController.lock();
        // Pushes only if a screen was made for the request and the weakly held navigation
        // controller still exists.
        if (screen && navigation) navigation->pushViewController(screen, true);
      });
}

void ZQVVerboIntensifyPracticeViewController::leftBackNavBar() { askToLeaveVerbo(boxNavigationController); }

int ZQVVerboIntensifyPracticeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

std::optional<double> ZQVVerboIntensifyPracticeViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // Reads the list without a bounds check, relying on the row count above, which comes from the
  // same list.
  return ZQVVerboIntensifyPracticeTableViewCell::cellHeightWithModel(dataSource_[std::size_t(indexPath.row)]);
}

ui::TableViewCellPtr ZQVVerboIntensifyPracticeViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The identifier must be the same here and where the row is made, or no row would be found for
  // reuse. The cast gives null when there is none, and a new row is made.
  auto cell = std::dynamic_pointer_cast<ZQVVerboIntensifyPracticeTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("UITableViewCell"));
  if (!cell)
    cell = std::make_shared<ZQVVerboIntensifyPracticeTableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
  cell->showCellWithModel(dataSource_[std::size_t(indexPath.row)]);
  return cell;
}

void ZQVVerboIntensifyPracticeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
  // A row beyond the current list is ignored, so a tap never reads past its end.
  if (std::size_t(indexPath.row) < dataSource_.size()) loadStrengthenDetails(dataSource_[std::size_t(indexPath.row)]);
}
