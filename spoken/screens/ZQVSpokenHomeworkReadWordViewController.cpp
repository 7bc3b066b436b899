/*
 * Shows one kind of the homework's spoken items as a list, with at most one row open, and carries
 * the child's recordings from that row to their scores. viewDidLoad takes the items from the
 * homework record once, so the record, type, appType and student have to be set before the view
 * loads. A recording goes through saveVoiceFile to the upload queue, whose callback stores its
 * address on the item and starts a delayed score query. The reply is written to the record and the
 * items, and the table and header are then redrawn. The items are shared pointers, so such changes
 * reach other holders of the same models.
 */
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"

#include <algorithm>

#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"
#include "spoken/ZQVSpokenVoiceScoreListModel.h"
#include "spoken/screens/ZQVSpokenReadWordHeaderView.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace read_word_screen_detail {

using Word = std::shared_ptr<ZQVSpokenReadWordModel>;
using Sentence = std::shared_ptr<ZQVSpokenReadSentenceModel>;

// Types "1" and "5" both read wordList and share the title, the row layout, the continuous reading
// screen and the average score.
bool isWordType(const std::string& type) { return type == "1" || type == "5"; }
// This decides the row layout only. Dialogues, type "3", are not included, so their rows get
// height 0 and a plain cell here, while idOf still gives their sentences ids.
bool isSentenceType(const std::string& type) { return type == "2" || type == "4"; }

// A list missing from the record adds nothing, just as an empty one does. What is added are shared
// pointers, not copies of the models.
template <typename List>
void appendItems(const std::optional<List>& list, std::vector<ZQVSpokenReadItem>& items) {
  if (list)
    for (const auto& item : *list) items.emplace_back(item);
}

std::shared_ptr<ZQVSpokenStuentVoiceUploadManager> uploadQueue() {
  return ZQVSpokenStuentVoiceUploadManager::synchronousUploadManager();
}

}  // namespace read_word_screen_detail

using namespace read_word_screen_detail;

// The starting colour of the English text. A different one has to be set before viewDidLoad, which
// hands the colour to the header as it builds it.
ZQVSpokenHomeworkReadWordViewController::ZQVSpokenHomeworkReadWordViewController()
    : cellEngilshLabelColor(ui::Color::rgb256(99, 163, 9)) {}

// Drops a score query still waiting in the main loop. Its callback holds the screen weakly, so it
// can't keep the screen from reaching this point.
ZQVSpokenHomeworkReadWordViewController::~ZQVSpokenHomeworkReadWordViewController() { stopTimer(); }

// Returns the list and stores nothing, in spite of the name; viewDidLoad does the assigning. No
// homework record or an unknown type gives an empty list, and so an empty table.
std::vector<ZQVSpokenReadItem> ZQVSpokenHomeworkReadWordViewController::setDataSource() const {
  std::vector<ZQVSpokenReadItem> items;
  if (!spolenHomeWorkModel) return items;
  const auto& h = *spolenHomeWorkModel;
  if (isWordType(type)) appendItems(h.wordList, items);
  else if (type == "2") appendItems(h.sentenceList, items);
  else if (type == "3") appendItems(h.dialogList, items);
  else if (type == "4") appendItems(h.extraSentenceList, items);
  return items;
}

std::string ZQVSpokenHomeworkReadWordViewController::titleWithType() const {
  if (isWordType(type)) return "读单词";
  if (type == "2") return "读句子";
  if (type == "3") return "读对话";
  if (type == "4") return "扩展阅读";
  return "";
}

// --- Loading ---

void ZQVSpokenHomeworkReadWordViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // Taken once per load: a list replaced in the record later is not picked up, while changes to
  // the models themselves are.
  dataSource_ = setDataSource();
  // -1 means not measured yet. The height method measures a sentence when its row is first asked
  // for.
  sentenceTextHeights_.assign(dataSource_.size(), -1);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  // Views are added from back to front: the background first, then the bars and the list, and last
  // the shadow and the button, which must lie over the list.
  createBgImageView();
  createTopView();
  expandIndex_ = -1;
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // 44 is the height of the top bar made by createTopView; the header starts right under it and
  // the list right under the header.
  headerView_ = ZQVSpokenReadWordHeaderView::initWithFrame({0, 44, width, ZQVSpokenReadWordHeaderView::headerH()},
                                                          spolenHomeWorkModel, type, cellEngilshLabelColor);
  view()->addSubview(headerView_);

  const double top = 44 + ZQVSpokenReadWordHeaderView::headerH();
  // Leaves 10 points free on each side and runs to the bottom of the screen: on a 375 point wide
  // screen it covers x from 10 to 365.
  bgView_ = std::make_shared<ui::View>(ui::Rect(10, top, width - 20, height - top));
  bgView_->setBackgroundColor(ui::Color::clear());
  bgView_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 3);
  view()->addSubview(bgView_);
  tableviewShow();
  auto table = tableview();
  // The table moves into bgView_ so that the rounded top corners cut it too. Its frame is
  // therefore bgView_'s bounds and not a position on the screen.
  table->removeFromSuperview();
  table->setFrame(bgView_->bounds());
  table->setShowsVerticalScrollIndicator(false);
  bgView_->addSubview(table);
  table->reloadData();

  // A finished homework gets neither shadow nor button. shadowView_ then stays null, which is why
  // the shadow methods test it first.
  if (!isFinish) {
    createShadowView();
    createContinuousReadButton();
  }
  audioDownLoad();
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  // The answer is passed on to the main queue because recordCan shows an alert. The weak pointer
  // lets the screen go while the question is still open.
  ZQVRecordingVoice::synchronizationRecordingVoice()->isRecordCan([weak](bool granted) {
    sys::mainQueue().async([weak, granted] {
      if (auto screen = weak.lock()) screen->recordCan(granted);
    });
  });
}

void ZQVSpokenHomeworkReadWordViewController::recordCan(bool granted) {
  if (granted) return;
  // Only a refusal is shown. The alert has no delegate, since pressing its button needs no further
  // step here.
  auto alert = std::make_shared<ui::AlertView>(
      "无法录音", "请在iPhone的“设置-隐私-麦克风”选项中，允许岚舟网家长版访问你的手机麦克风。",
      std::weak_ptr<ui::AlertViewDelegate>(), "确定", std::vector<std::string>{});
  alert->show();
}

void ZQVSpokenHomeworkReadWordViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarBackItem();
}

void ZQVSpokenHomeworkReadWordViewController::viewDidDisappear(bool animated) {
  BaseTableViewController::viewDidDisappear(animated);
  // This runs when the continuous reading screen covers this one as well as on leaving, so the
  // shared recorder is let go in both cases.
  ZQVRecordingVoice::closeRecoringVoice();
}

void ZQVSpokenHomeworkReadWordViewController::leftBackNavBar() {
  // The queue has to drop this screen as its delegate before the pop. The navigation bar hidden by
  // viewDidLoad is then brought back for the screen underneath.
  closeScoreQue();
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(false, false);
    navigation->popViewControllerAnimated(true);
  }
}

void ZQVSpokenHomeworkReadWordViewController::createBgImageView() {
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  bgImageView_->setImage(ui::Image::named("spoken_link_read_bg_Image"));
  view()->addSubview(bgImageView_);
}

void ZQVSpokenHomeworkReadWordViewController::createTopView() {
  const double width = sys::Device::screenWidth();
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 44));
  topView_->setBackgroundColor(ui::Color::clear());
  auto back = ui::Image::named("top_back_image");
  const double buttonWidth = (back ? back->size().width : 0) + 20;
  topLeftButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, buttonWidth, 44));
  topLeftButton_->setImage(back);
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  topLeftButton_->addAction(
      [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->leftBackNavBar();
      },
      ui::ControlEvent::TouchUpInside);
  topView_->addSubview(topLeftButton_);
  // The title gives up the button's width on both sides, which keeps it centred on the screen:
  // with a button of 40 on a width of 375 it runs from 40 to 335.
  topTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(buttonWidth, 0, width - 2 * buttonWidth, 44));
  topTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  topTitleLabel_->setTextColor(ui::Color::white());
  topTitleLabel_->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
  topTitleLabel_->setText(titleWithType());
  topView_->addSubview(topTitleLabel_);
  view()->addSubview(topView_);
}

void ZQVSpokenHomeworkReadWordViewController::createShadowView() {
  const double width = sys::Device::screenWidth();
  shadowView_ = std::make_shared<ui::View>(ui::Rect(0, sys::Device::screenHeight() - 200, width, 200));
  // The shadow covers the lowest 200 points of the list, and without this it would catch the taps
  // meant for the rows below it.
  shadowView_->setUserInteractionEnabled(false);
  shadowView_->setBackgroundColor(ui::Color::clear());
  ui::Gradient gradient;
  gradient.colors = {ui::Color::clear(), ui::Color::black().withAlpha(0.3)};
  // The fade starts at half the height: the upper 100 of the 200 points stay clear, and the lower
  // 100 darken to black at 0.3.
  gradient.startPoint = {0.5, 0.5};
  gradient.endPoint = {0.5, 1};
  shadowView_->setGradient(gradient);
  view()->addSubview(shadowView_);
}

void ZQVSpokenHomeworkReadWordViewController::createContinuousReadButton() {
  auto picture = ui::Image::named("spoken_read_word_yellow_button");
  const ui::Size size = picture ? picture->size() : ui::Size{};
  continuousReadButton_ = std::make_shared<ui::Button>(ui::Rect((sys::Device::screenWidth() - size.width) / 2,
                                                                sys::Device::screenHeight() - 10 - size.height,
                                                                size.width, size.height));
  continuousReadButton_->setBackgroundImage(picture);
  continuousReadButton_->setTitle("连续跟读");
  continuousReadButton_->setTitleColor(ui::Color::rgb256(139, 87, 42));
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  continuousReadButton_->addAction(
      [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->linkReadClick();
      },
      ui::ControlEvent::TouchUpInside);
  view()->addSubview(continuousReadButton_);
}

void ZQVSpokenHomeworkReadWordViewController::linkReadClick() {
  // Ends this list's uploads and its waiting score query before another reading screen takes over.
  closeScoreQue();
  std::shared_ptr<ZQVLinkReadViewController> reading;
  if (isWordType(type)) reading = std::make_shared<ZQVWordLinkReadVewController>();
  else if (type == "2") reading = std::make_shared<ZQVSentenceLinkReadViewController>();
  else if (type == "4") reading = std::make_shared<ZQVExtendSentenceLinkReadViewController>();
  // Dialogues and unknown types have no continuous reading screen here, so nothing is pushed for
  // them.
  if (!reading) return;
  // The reading screen gets the same homework record, not a copy, so both screens work on one set
  // of items and averages.
  reading->spolenHomeWorkModel = spolenHomeWorkModel;
  reading->studentModel = studentModel;
  if (auto navigation = navigationController()) navigation->pushViewController(reading, true);
}

// Run before leaving for another screen. The timer goes first, so no score query can start from it
// while the queue is emptied.
void ZQVSpokenHomeworkReadWordViewController::closeScoreQue() {
  stopTimer();
  auto queue = uploadQueue();
  queue->closeAllQue();
  queue->removeAllVoice();
  // From here the queue reports nothing to this screen until saveVoiceFile or the network prompt's
  // retry sets the delegate again.
  queue->setDelegate({});
}

// --- Model audio ---

void ZQVSpokenHomeworkReadWordViewController::audioDownLoad() {
  if (!spolenHomeWorkModel) return;
  std::vector<std::string> urls = spolenHomeWorkModel->audioUrls();
  // The child's own recordings are fetched together with the model audio, so a single notice
  // covers both.
  const auto own = spolenHomeWorkModel->childAudioUrls();
  urls.insert(urls.end(), own.begin(), own.end());
  if (ZQVDownLoadVoice::isAllDownDone(urls)) {
    // "重新下载" put the downloading notice up before finding every file stored.
    if (downLoadView_) {
      downLoadView_->removeFromSuperview();
      // The queued block takes over the reference held here, so the notice is let go in a later
      // turn of the main queue and not in the middle of this call.
      sys::mainQueue().async([kept = std::move(downLoadView_)] {});
    }
    downLoadView_.reset();
    return;
  }
  // On a retry a notice is already up; showDownLoadView takes it off and puts up a new one, so two
  // never lie on top of each other.
  showDownLoadView();
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  ZQVDownLoadVoice::downLoadVoiceAction(
      [weak](const auto&) {
        sys::mainQueue().async([weak] {
          auto screen = weak.lock();
          // The notice may have been taken down before this block gets its turn, and then there is
          // nothing left to remove.
          if (!screen || !screen->downLoadView_) return;
          screen->downLoadView_->removeFromSuperview();
          screen->downLoadView_.reset();
        });
      },
      [weak](const auto&) {
        sys::mainQueue().async([weak] {
          if (auto screen = weak.lock()) screen->showDownLoadErrView();
        });
      },
      urls);
}

void ZQVSpokenHomeworkReadWordViewController::showDownLoadView() {
  if (downLoadView_) {
    downLoadView_->removeFromSuperview();
    // Called from the failed prompt's own button: it lives to the next turn.
    sys::mainQueue().async([kept = downLoadView_] {});
  }
  downLoadView_ = ZQVImageAlertViewUtensil::spokenDownLoading();
}

void ZQVSpokenHomeworkReadWordViewController::showDownLoadErrView() {
  // The failed prompt takes the place of the downloading notice and is kept in the same field, so
  // the next step finds whichever of the two is up.
  if (downLoadView_) downLoadView_->removeFromSuperview();
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  downLoadView_ = ZQVImageAlertViewUtensil::spokenDownLoadErrorBlock([weak](long index) {
    if (auto screen = weak.lock()) screen->showDownLoadClickErrView(index);
  });
}

void ZQVSpokenHomeworkReadWordViewController::showDownLoadClickErrView(long index) {
  // Index 0 gives up and leaves the screen; any other index starts the download again.
  if (index != 0) {
    showDownLoadView();
    audioDownLoad();
    return;
  }
  if (downLoadView_) downLoadView_->removeFromSuperview();
  downLoadView_.reset();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Rows ---

int ZQVSpokenHomeworkReadWordViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVSpokenHomeworkReadWordViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  const bool open = indexPath.row == expandIndex_;
  if (isWordType(type)) return ZQVSpokenReadWordTableViewCell::CellHeightIsExpand(open);
  if (isSentenceType(type)) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    const auto* sentence = std::get_if<Sentence>(&dataSource_[row]);
    // An item that is not a sentence has no text to measure, so its row is given no height.
    if (!sentence) return 0.0;
    // Keeps the cache as long as the list, with new places marked unmeasured. It has to come
    // before the reference below is taken, because a resize may move the elements.
    if (row >= sentenceTextHeights_.size()) sentenceTextHeights_.resize(dataSource_.size(), -1);
    double& text = sentenceTextHeights_[row];
    // Measured once per row and kept, since the table asks for heights at every reload. Opening a
    // row changes only the sum made from this height, not the height itself.
    if (text < 0) text = ZQVSpokenReadSentenceTableViewCell::textHeightOfSentence(*sentence);
    return ZQVSpokenReadSentenceTableViewCell::CellHeightWithTextHeight(text, open);
  }
  return 0.0;
}

ui::TableViewCellPtr ZQVSpokenHomeworkReadWordViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto& item = dataSource_[static_cast<std::size_t>(indexPath.row)];
  const bool open = indexPath.row == expandIndex_;
  const long count = static_cast<long>(dataSource_.size());
  // Set again at every fill, so a reused row follows this screen's present pictures.
  auto setPictures = [this](ZQVSpokenReadItemCell& cell) {
    cell.playButtonNetImageName = playButtonNetImageName;
    cell.playButtonNetSelectImageName = playButtonNetSelectImageName;
    cell.recordButtonNetImageName = recordButtonNetImageName;
    cell.recordButtonNetSelectImageName = recordButtonNetSelectImageName;
    cell.playUserButtonNetImageName = playUserButtonNetImageName;
    cell.playUserButtonNetSelectImageName = playUserButtonNetSelectImageName;
  };
  // progressColor and gradeText are passed on only when this screen has them; otherwise the row
  // keeps its own values.
  auto setColours = [this](ZQVSpokenReadItemCell& cell) {
    if (progressColor) cell.progressColor = progressColor;
    cell.cellEngilshLabelColor = cellEngilshLabelColor;
    if (!gradeText.empty()) cell.gradeText = gradeText;
  };
  // The item's kind and the screen's type must both agree; anything else falls through to the
  // plain cell at the end.
  if (const auto* word = std::get_if<Word>(&item); word && isWordType(type)) {
    auto cell = std::dynamic_pointer_cast<ZQVSpokenReadWordTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier("ZQVSpokenReadWordTableViewCell"));
    if (!cell) {
      cell = ZQVSpokenReadWordTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "ZQVSpokenReadWordTableViewCell");
      // Set only when the row is made, as a reused row keeps its delegate.
      cell->setDelegate(std::dynamic_pointer_cast<ZQVSpokenReadWordTableViewCellDelegate>(shared_from_this()));
    }
    // Dressed before it is filled: an open row makes its control while it is filled, and a row
    // made fresh for the open word has no pictures or colours of its own yet.
    cell->isFinish = isFinish;
    setPictures(*cell);
    setColours(*cell);
    cell->showTableViewCellWord(*word, indexPath, count, open);
    // The shadow is decided when the last row is filled, because its place in the list tells how
    // far the list reaches.
    if (indexPath.row == count - 1) isShadowViewShow(indexPath);
    return cell;
  }
  if (const auto* sentence = std::get_if<Sentence>(&item); sentence && isSentenceType(type)) {
    auto cell = std::dynamic_pointer_cast<ZQVSpokenReadSentenceTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier("ZQVSpokenReadSentenceTableViewCell"));
    if (!cell) {
      cell = ZQVSpokenReadSentenceTableViewCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                               "ZQVSpokenReadSentenceTableViewCell");
      cell->setDelegate(std::dynamic_pointer_cast<ZQVSpokenReadSentenceTableViewCellDelegate>(shared_from_this()));
    }
    cell->isFinish = isFinish;
    setPictures(*cell);
    // Only the sentence list passes on its colours and grade text; extended reading rows, type
    // "4", keep their own.
    if (type == "2") setColours(*cell);
    cell->showTableViewCellSentence(*sentence, count, indexPath, open);
    // Type "4" skips this check, so its shadow is not hidden by the list's length and only fades
    // with scrolling.
    if (type == "2" && indexPath.row == count - 1) isShadowViewShow(indexPath);
    return cell;
  }
  return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
}

// The section's clear footer keeps the last row above the continuous-read button.
std::optional<double> ZQVSpokenHomeworkReadWordViewController::tableViewHeightForFooterInSection(ui::TableView&, int) {
  return 70;
}

ui::ViewPtr ZQVSpokenHomeworkReadWordViewController::tableViewViewForFooterInSection(ui::TableView& tableView, int) {
  // The height must match the 70 returned by tableViewHeightForFooterInSection.
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 70));
  footer->setBackgroundColor(ui::Color::clear());
  // Held at the list's foot over the rows passing under it: a tap there is meant for them.
  footer->setUserInteractionEnabled(false);
  return footer;
}

void ZQVSpokenHomeworkReadWordViewController::showToContentOffset() {
  auto table = tableview();
  // With no row open, or an index outside the list, there is nothing to scroll to.
  if (!table || expandIndex_ < 0 || expandIndex_ >= static_cast<long>(dataSource_.size())) return;
  table->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(expandIndex_), 0), ui::TableViewScrollPosition::Top, true);
}

void ZQVSpokenHomeworkReadWordViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  // With row 3 open, a tap on row 3 gives -1 and closes it, while a tap on row 5 opens row 5 and
  // thereby closes row 3. The full reload lets both rows take their new heights.
  expandIndex_ = indexPath.row == expandIndex_ ? -1 : indexPath.row;
  tableView.reloadData();
}

void ZQVSpokenHomeworkReadWordViewController::isShadowViewShow(const ui::IndexPath& lastRow) {
  if (!shadowView_ || !tableview()) return;
  // The row's top in the list against the shadow's top on the screen.
  shadowView_->setHidden(tableview()->rectForRowAtIndexPath(lastRow).y() < shadowView_->frame().y());
}

void ZQVSpokenHomeworkReadWordViewController::scrollViewDidScrollSubView(ui::ScrollView& scrollView) {
  // This is how much of the list still lies below the visible part: content 1000, frame 500 and
  // offset 490 leave 10.
  setShadowAlphaY(scrollView.contentSize().height - scrollView.frame().height() - scrollView.contentOffset().y);
}

void ZQVSpokenHomeworkReadWordViewController::setShadowAlphaY(double y) {
  // The shadow fades over the last 20 points: 10 left gives an alpha of 0.5, 20 or more gives 1.
  // Pulling past the end makes the value negative, which the clamp turns into 0.
  if (shadowView_) shadowView_->setAlpha(std::clamp(y, 0.0, 20.0) / 20.0);
}

// --- Answers and scores ---

std::optional<std::string> ZQVSpokenHomeworkReadWordViewController::idOf(const ZQVSpokenReadItem& item) const {
  // Words count only on a word list, sentences only on a sentence, dialogue or extended list.
  if (std::holds_alternative<Word>(item)) return isWordType(type) ? spokenAnswerId(item, appType) : std::nullopt;
  // Written out because isSentenceType leaves out type "3", whose sentences do count here. Callers
  // treat a missing id as an item that can't be matched or scored.
  const bool sentenceKind = type == "2" || type == "3" || type == "4";
  return sentenceKind ? spokenAnswerId(item, appType) : std::nullopt;
}

void ZQVSpokenHomeworkReadWordViewController::saveVoiceFile(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {
  // A recording belongs to the row that is open at this moment. With none open there is no item to
  // give it to, and it is dropped.
  if (!voice || expandIndex_ < 0 || expandIndex_ >= static_cast<long>(dataSource_.size())) return;
  auto answer = std::make_shared<ZQVSpokenStuentVoiceModel>();
  answer->voiceTime = voice->voiceTime;
  answer->voicWavPath = voice->voicWavPath;
  answer->voicWavFileName = voice->voicWavFileName;
  answer->studentUserId = studentModel && studentModel->userId ? *studentModel->userId : "";
  answer->appType = appType;
  answer->type = type;
  // Without an id eid is left as it is and the recording is still queued; uploadVoiceComplete
  // skips the item search when eid is empty.
  if (auto id = idOf(dataSource_[static_cast<std::size_t>(expandIndex_)])) answer->eid = *id;
  answer->homeWorkId = spolenHomeWorkModel ? spolenHomeWorkModel->homeworkId : "";
  auto queue = uploadQueue();
  // The delegate is set before the recording is added, so that the queue has someone to report to
  // however soon the upload ends.
  queue->setDelegate(std::dynamic_pointer_cast<ZQVSpokenStuentVoiceUploadManagerDelegate>(shared_from_this()));
  queue->addUploadVoice(answer);
}

void ZQVSpokenHomeworkReadWordViewController::uploadVoiceComplete(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) {
  closeWaitView();
  // An answer without an id belongs to no item.
  if (!voice->eid.empty()) {
    // eid does not tell which kind of id it holds, so each one an item may carry is compared. The
    // search doesn't stop at the first match: an item listed twice gets the new address in both
    // places.
    for (const auto& item : dataSource_) {
      if (const auto* word = std::get_if<Word>(&item)) {
        auto& w = **word;
        if (w.homeworkEnglishId == voice->eid || w.contentListId == voice->eid || w.strengthenId == voice->eid)
          w.audioPath = voice->url;
      } else if (const auto* sentence = std::get_if<Sentence>(&item)) {
        auto& s = **sentence;
        if (s.homeworkEnglishId == voice->eid || s.contentListId == voice->eid) s.audioPath = voice->url;
      }
    }
  }
  // Starting the timer replaces the one still waiting, so quick uploads share a query: uploads
  // ending at 0, 1 and 2 seconds lead to one query at 5 seconds.
  startTimer(3.0, &ZQVSpokenHomeworkReadWordViewController::scoreQue);
}

void ZQVSpokenHomeworkReadWordViewController::uploadVoiceErr(const std::shared_ptr<ZQVSpokenStuentVoiceModel>&) {
  closeWaitView();
  showNetErrView();
}

void ZQVSpokenHomeworkReadWordViewController::startTimer(double seconds,
                                                         void (ZQVSpokenHomeworkReadWordViewController::*query)()) {
  // At most one query waits at a time, whether it is the first or the second ask, so a new upload
  // also replaces a waiting second ask.
  stopTimer();
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  timerQue_ = sys::MainLoop::shared().postDelayed(seconds, [weak, query] {
    if (auto screen = weak.lock()) ((*screen).*query)();
  });
}

void ZQVSpokenHomeworkReadWordViewController::stopTimer() {
  if (timerQue_) sys::MainLoop::shared().cancel(*timerQue_);
  // A timer that has fired leaves its id behind. askScores comes through here first, so timerQue_
  // is empty again before a new wait begins.
  timerQue_.reset();
}

sys::Json ZQVSpokenHomeworkReadWordViewController::scoreParams() const {
  // Asks for the whole list and not just the item last recorded, so one reply can refresh every
  // row and the average. Items without an id are left out.
  sys::Json ids = sys::Json::array();
  for (const auto& item : dataSource_)
    if (auto id = idOf(item)) ids.push_back(*id);
  return spokenScoreQuery(spolenHomeWorkModel ? spolenHomeWorkModel->homeworkId : "",
                          studentModel && studentModel->userId ? *studentModel->userId : "", appType, type,
                          std::move(ids));
}

void ZQVSpokenHomeworkReadWordViewController::scoreQue() { askScores(false); }
void ZQVSpokenHomeworkReadWordViewController::scoreQue2() { askScores(true); }

void ZQVSpokenHomeworkReadWordViewController::askScores(bool second) {
  // The query may also be started by the network prompt's retry while a timer waits; stopping it
  // keeps a second query from following.
  stopTimer();
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  uploadQueue()->spokenHomeworkScoreAction(
      [weak, second](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        // A reply that is not an object or has no "data" becomes a null value, and the same path
        // goes on with it.
        const sys::Json data = reply.is_object() && reply.contains("data") ? reply["data"] : sys::Json();
        auto scores = ZQVSpokenVoiceScoreListModel::initWithDictionary(data);
        // The average is stored before the check below, so the record already holds the first
        // reply's value while the second ask is waiting.
        if (auto& homework = screen->spolenHomeWorkModel) {
          const auto& t = screen->type;
          if (isWordType(t)) homework->wordAvgScore = scores->avgScore;
          else if (t == "2") homework->sentenceAvgScore = scores->avgScore;
          else if (t == "3") homework->dialogAvgScore = scores->avgScore;
          else if (t == "4") homework->extraSentenceAvgScore = scores->avgScore;
        }
        // Not scored yet: asked once more 12.0 s later; the second reply is shown whatever it holds.
        if (!second && scores->isScoreErr()) {
          screen->startTimer(12.0, &ZQVSpokenHomeworkReadWordViewController::scoreQue2);
          return;
        }
        // The scores have to be in the items before the reload, because the rows are filled from
        // them.
        scores->scoreToArrModel(screen->dataSource_);
        if (screen->tableview()) screen->tableview()->reloadData();
        if (screen->headerView_) screen->headerView_->changeScoreText(scores->avgScore);
      },
      [weak](const sys::Error&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        screen->showNetErrView();
      },
      scoreParams());
}

void ZQVSpokenHomeworkReadWordViewController::showNetErrView() {
  // Several uploads and the score query can fail one after another; while a prompt is up, further
  // failures add no second one.
  if (netErrView_) return;
  std::weak_ptr<ZQVSpokenHomeworkReadWordViewController> weak = self<ZQVSpokenHomeworkReadWordViewController>();
  auto clicked = [weak](long index) {
    if (auto screen = weak.lock()) screen->netErrViewClick(index);
  };
  // appType "3" has its own form of the prompt; the buttons lead to the same handler in both
  // forms.
  netErrView_ = appType == "3" ? ZQVImageAlertViewUtensil::verBoNetWorkErrorBlock(clicked)
                               : ZQVImageAlertViewUtensil::spokenNetWorkErrorBlock(clicked);
}

void ZQVSpokenHomeworkReadWordViewController::netErrViewClick(long index) {
  // Index 0 only closes the prompt; any other index tries again.
  if (index != 0) readDownLoadViewReDownLoadButClick();
  else readDownLoadViewCancelButClick();
}

void ZQVSpokenHomeworkReadWordViewController::readDownLoadViewCancelButClick() {
  // The upload queue is not touched here. Clearing the field is what lets showNetErrView put up a
  // prompt the next time.
  if (netErrView_) netErrView_->removeFromSuperview();
  netErrView_.reset();
}

void ZQVSpokenHomeworkReadWordViewController::readDownLoadViewReDownLoadButClick() {
  if (netErrView_) netErrView_->removeFromSuperview();
  netErrView_.reset();
  // The wait view stays until uploadVoiceComplete, uploadVoiceErr or the score reply closes it.
  showWaitWithMessage("正在链接......");
  auto queue = uploadQueue();
  // The prompt doesn't record what failed, so the queue decides: recordings still in it are
  // uploaded again, while an empty queue means only the scores are left to ask for.
  if (queue->voiceCount() > 0) {
    // Set again because closeScoreQue may have cleared it since the recordings were queued.
    queue->setDelegate(std::dynamic_pointer_cast<ZQVSpokenStuentVoiceUploadManagerDelegate>(shared_from_this()));
    queue->uploadSpokenVoice();
  } else {
    // Asked at once, without the 3 seconds given after an upload, and as a first ask, so a second
    // one can still follow.
    scoreQue();
  }
}
