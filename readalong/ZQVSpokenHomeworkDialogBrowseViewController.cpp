/*
 * Shows one dialogue with its grades and plays its stored recordings in row order. The playing is
 * a loop around two fields, linReadType (0 while playing, 3 when idle) and item, the current row:
 * playVoiceClick() starts it, playaudio() plays a row, the finished callback leads to nextaudio(),
 * and stopaudio() brings both back to the start. Beside this, audioDownLoad() fetches missing
 * files and downLoadView holds the one prompt that belongs to it, swapped between downloading and
 * failed.
 */
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVImageAlertView.h"
#include "media/ApplicationState.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenReadDialogueTableViewCell.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace dialog_browse_detail {
const ui::Color kCaptionGrey = ui::Color::rgb256(120, 120, 120);
}
using namespace dialog_browse_detail;

ZQVSpokenHomeworkDialogBrowseViewController::ZQVSpokenHomeworkDialogBrowseViewController() = default;

ZQVSpokenHomeworkDialogBrowseViewController::~ZQVSpokenHomeworkDialogBrowseViewController() {
  if (rVoice && rVoice->isDelegate(weak_from_this())) rVoice->clearDelegate();
}

std::string ZQVSpokenHomeworkDialogBrowseViewController::gradeLetter(const std::string& code) {
  if (code == "4") return "A";
  if (code == "3") return "B";
  if (code == "1") return "D";
  // Code "2" ends here, and so does an empty or unknown one, so a missing grade reads as C.
  return "C";
}

// Uses the same codes and the same fallback as gradeLetter(); the two must change together or a
// letter gets another grade's colour.
ui::Color ZQVSpokenHomeworkDialogBrowseViewController::gradeColor(const std::string& code) {
  if (code == "4") return ui::Color::rgb256(99, 163, 9);
  if (code == "3") return ui::Color::rgb256(74, 144, 226);
  if (code == "1") return ui::Color::rgb256(252, 97, 86);
  return ui::Color::rgb256(245, 166, 35);
}

void ZQVSpokenHomeworkDialogBrowseViewController::viewDidLoad() {
  // The base builds the panel, table and bars that the rest of this method moves and fills.
  ZQVLinkReadViewController::viewDidLoad();
  item = 0;
  linReadType = 3;
  view()->addSubview(headerView());
  const double bar = bottomBarHeight();
  const double panelWidth = tableviewBgView()->frame().width();
  // The header takes 54 to 104 and a gap of 10 follows, so the panel starts at 114 and still ends
  // at the bottom bar. The table's frame must be set after it, since it is taken from the panel's
  // bounds.
  tableviewBgView()->setFrame(ui::Rect(10, 114, panelWidth, sys::Device::screenHeight() - bar - 114));
  tableview()->setFrame(tableviewBgView()->bounds());
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The conditional makes a copy of the list, or an empty optional, and the reference keeps that
  // copy alive to the end of the method.
  const auto& dialogues = spolenHomeWorkModel ? spolenHomeWorkModel->dialogList : std::nullopt;
  // An index out of range or a missing dialogue leaves the table empty instead of failing.
  if (dialogues && environment >= 0 && environment < static_cast<long>(dialogues->size()) &&
      (*dialogues)[static_cast<std::size_t>(environment)]) {
    const auto& dialogue = *(*dialogues)[static_cast<std::size_t>(environment)];
    if (dialogue.sentenceList)
      for (const auto& sentence : *dialogue.sentenceList)
        if (sentence) dataSource.push_back(sentence);
    dialogUsers = dialogue.dialogUsers();
    // Back to the order of first appearance.
    if (dialogUsers.size() >= 2) std::swap(dialogUsers[0], dialogUsers[1]);
  }
  tableview()->reloadData();
  showHeaderLabel();
  // Must follow the resizing of the panel, because the fade is placed by the panel's height.
  createLayerView();
  botTitleLabel()->setHidden(true);
  botButtonShow();
  audioDownLoad();
  botView()->addSubview(playVoiceButton());
  std::weak_ptr<ZQVSpokenHomeworkDialogBrowseViewController> weak = self<ZQVSpokenHomeworkDialogBrowseViewController>();
  // One check without waiting for a scroll, so a dialogue that fits the panel loses its fade too.
  // The weak pointer covers a screen closed within the half second.
  sys::MainLoop::shared().postDelayed(0.5, [weak] {
    if (auto screen = weak.lock()) screen->layerHidden();
  });
}

void ZQVSpokenHomeworkDialogBrowseViewController::viewWillAppear(bool animated) {
  ZQVLinkReadViewController::viewWillAppear(animated);
  topTitleLabel()->setText("读对话");
}

void ZQVSpokenHomeworkDialogBrowseViewController::viewWillDisappear(bool animated) {
  ZQVLinkReadViewController::viewWillDisappear(animated);
  // Playing is stopped before the delegate is given up. If nothing plays this changes neither the
  // list nor the recorder.
  stopaudio();
  // The recorder is fetched from a static accessor and may serve another screen by now, so the
  // delegate is cleared only while it is still this one.
  if (rVoice && rVoice->isDelegate(weak_from_this())) rVoice->clearDelegate();
  // A download prompt left on the window would block the screen below.
  if (downLoadView) downLoadView->removeFromSuperview();
  downLoadView.reset();
}

const std::shared_ptr<ui::View>& ZQVSpokenHomeworkDialogBrowseViewController::headerView() {
  if (!headerView_) {
    headerView_ = std::make_shared<ui::View>(ui::Rect(10, 54, sys::Device::screenWidth() - 20, 50));
    headerView_->setBackgroundColor(ui::Color::white());
    headerView_->setCornerRadius(3);
    headerView_->setClipsToBounds(true);
  }
  return headerView_;
}

void ZQVSpokenHomeworkDialogBrowseViewController::showHeaderLabel() {
  const double width = headerView()->frame().width();
  // The views are made on the first call only; a later call just writes the grades again.
  if (!headerLabel2BgView_) {
    headerLabel2BgView_ = std::make_shared<ui::View>(ui::Rect(width - 90, 5, 90, 40));
    // The tinted shape is 90 wide and ends at the header's right edge, so only its left corners
    // are rounded; 20 is half its height of 40 and gives a half circle.
    headerLabel2BgView_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::BottomLeft, 20);
    headerView()->addSubview(headerLabel2BgView_);
    headerLabel2_ = std::make_shared<ui::Label>(ui::Rect(width - 80, 0, 80, 50));
    headerLabel2_->setTextAlignment(ui::TextAlignment::Center);
    headerLabel2_->setBackgroundColor(ui::Color::clear());
    headerView()->addSubview(headerLabel2_);
    // The width leaves out the left margin of 15 and the 90 of the tinted shape, so the two texts
    // don't overlap.
    headerLabel1_ = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 105, 50));
    headerLabel1_->setBackgroundColor(ui::Color::clear());
    headerView()->addSubview(headerLabel1_);
  }
  const auto& dialogues = spolenHomeWorkModel ? spolenHomeWorkModel->dialogList : std::nullopt;
  // Without a valid dialogue the labels stay in place but blank.
  if (!dialogues || environment < 0 || environment >= static_cast<long>(dialogues->size()) ||
      !(*dialogues)[static_cast<std::size_t>(environment)])
    return;
  const auto& dialogue = *(*dialogues)[static_cast<std::size_t>(environment)];
  const auto overall = gradeColor(dialogue.overall);
  headerLabel2BgView_->setBackgroundColor(overall.withAlpha(0.2));
  ui::AttributedString score("得分 ", ui::Font::systemFont(layoutL(14, 14, 13, 13)), overall);
  score.append({.text = gradeLetter(dialogue.overall), .font = ui::Font::boldSystemFont(20), .color = overall});
  headerLabel2_->setAttributedText(score);

  const auto captionFont = ui::Font::systemFont(layoutL(14, 14, 13, 13));
  ui::AttributedString partial;
  // Each call adds a grey caption and its coloured letter to the same line, so the order of the
  // calls is the order on screen, as in "发音: A   完整度: B   流利度: C".
  auto add = [&](const std::string& caption, const std::string& code) {
    partial.append({.text = caption, .font = captionFont, .color = kCaptionGrey});
    partial.append({.text = gradeLetter(code), .font = ui::Font::boldSystemFont(15), .color = gradeColor(code)});
  };
  add("发音: ", dialogue.accuracy);
  add("   完整度: ", dialogue.integrity);
  add("   流利度: ", dialogue.fluency);
  headerLabel1_->setAttributedText(partial);
}

void ZQVSpokenHomeworkDialogBrowseViewController::createLayerView() { layerView_ = addFadeOverlay(); }

void ZQVSpokenHomeworkDialogBrowseViewController::layerHidden() {
  if (tableview()) scrollViewDidScroll(*tableview());
}

void ZQVSpokenHomeworkDialogBrowseViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!layerView_) return;
  // The fade goes when less than 5 points remain below the visible part. With content of 1000 in a
  // table 544 high that is once the offset passes 451; content of 300 hides it at offset 0.
  layerView_->setHidden(scrollView.contentSize().height <
                        scrollView.contentOffset().y + scrollView.frame().height() + 5);
}

void ZQVSpokenHomeworkDialogBrowseViewController::botButtonShow() {
  auto button = botButton();
  auto picture = ui::Image::named("spoken_read_word_yellow_button_long");
  const ui::Size size = picture ? picture->size() : ui::Size{};
  const double bar = bottomBarHeight();
  // The base puts this button at the right edge; it is moved to the middle, which leaves the right
  // side to the play button.
  button->setFrame(ui::Rect((sys::Device::screenWidth() - size.width) / 2, (bar - size.height) / 2, size.width, size.height));
  button->setBackgroundImage(picture, ui::ControlState::Normal);
  button->setBackgroundImage(picture, ui::ControlState::Highlighted);
  button->setTitle("再练一练");
  button->setTitleColor(ui::Color::rgb256(129, 73, 25));
  button->setHidden(homeworkType == 1);
}

const std::shared_ptr<ui::Button>& ZQVSpokenHomeworkDialogBrowseViewController::playVoiceButton() {
  if (!playVoiceButton_) {
    auto picture = ui::Image::named(playButtonImage1);
    const ui::Size size = picture ? picture->size() : ui::Size{};
    const double bar = bottomBarHeight();
    playVoiceButton_ = std::make_shared<ui::Button>(
        ui::Rect(sys::Device::screenWidth() - size.width - 15, (bar - size.height) / 2, size.width, size.height));
    playVoiceButton_->setImage(picture);
    std::weak_ptr<ZQVSpokenHomeworkDialogBrowseViewController> weak = self<ZQVSpokenHomeworkDialogBrowseViewController>();
    playVoiceButton_->addAction(
        [weak](ui::Control&) {
          if (auto screen = weak.lock()) screen->playVoiceClick();
        },
        ui::ControlEvent::TouchUpInside);
  }
  return playVoiceButton_;
}

void ZQVSpokenHomeworkDialogBrowseViewController::scrollToItem(bool animated) {
  // Also covers an empty dialogue, where row 0 doesn't exist.
  if (item < 0 || item >= static_cast<long>(dataSource.size())) return;
  tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(item), 0), ui::TableViewScrollPosition::Top,
                                      animated);
}

void ZQVSpokenHomeworkDialogBrowseViewController::playVoiceClick() {
  // The button is a toggle: in a state other than idle a tap stops.
  if (linReadType != 3) {
    stopaudio();
    return;
  }
  // Has to be set before playaudio(), which returns at once unless the state is 0.
  linReadType = 0;
  rVoice = ZQVRecordingVoice::synchronizationRecordingVoice();
  rVoice->isNewPlayingEvent();
  rVoice->setDelegate(std::dynamic_pointer_cast<ZQVRecoringVoiceDelegate>(shared_from_this()));
  scrollToItem(true);
  playaudio();
  // Setting the picture after playaudio() is right even when there is nothing to play: the skip is
  // queued, so stopaudio() puts the first picture back later than this line.
  playVoiceButton()->setImage(ui::Image::named(playButtonImage2));
}

void ZQVSpokenHomeworkDialogBrowseViewController::playaudio() {
  if (linReadType != 0) return;
  // A row outside the list gives null and takes the same way on as a sentence without a recording.
  const auto& sentence = item >= 0 && item < static_cast<long>(dataSource.size()) ? dataSource[static_cast<std::size_t>(item)]
                                                                                 : nullptr;
  auto record = sentence && !sentence->audioPath.empty() ? ZQVDownLoadVoiceDB::getOneItem1(sentence->audioPath)
                                                         : std::nullopt;
  if (record) rVoice->create_play_path(record->voicAmrPath);
  if (!record || !rVoice->avPlayer()) {
    // An answer without a file (or one that does not play) would stall the playing: go on.
    std::weak_ptr<ZQVSpokenHomeworkDialogBrowseViewController> weak = self<ZQVSpokenHomeworkDialogBrowseViewController>();
    // Queued rather than called directly, so a long run of missing recordings doesn't nest
    // playaudio() and nextaudio() ever deeper. The state is tested again because the user may have
    // stopped in the meantime.
    sys::mainQueue().async([weak] {
      auto screen = weak.lock();
      if (screen && screen->linReadType == 0) screen->nextaudio();
    });
    return;
  }
  rVoice->start_Play();
  rVoice->setDelegate(std::dynamic_pointer_cast<ZQVRecoringVoiceDelegate>(shared_from_this()));
}

void ZQVSpokenHomeworkDialogBrowseViewController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
  // A call or a switch away from the app ends the playing between two recordings instead of
  // starting the next one.
  if (callIsIncoming() || !media::ApplicationState::isActive()) {
    stopaudio();
    return;
  }
  if (linReadType == 0) nextaudio();
}

void ZQVSpokenHomeworkDialogBrowseViewController::nextaudio() {
  ++item;
  // With three sentences item runs 0, 1, 2; at 3 the run is over and the next start begins at the
  // top.
  if (item < static_cast<long>(dataSource.size())) {
    scrollToItem(true);
    playaudio();
    return;
  }
  item = 0;
  // The state is still 0 here, so this takes the full path: back to the first row, recorder
  // stopped, button picture restored.
  stopaudio();
}

// A decoding error during playback ends the whole run, unlike a recording that can't be started,
// which is skipped.
void ZQVSpokenHomeworkDialogBrowseViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const sys::Error&) {
  stopaudio();
}

void ZQVSpokenHomeworkDialogBrowseViewController::stopaudio() {
  // When nothing plays only the state is set, so the list keeps its scroll position and the
  // recorder, which may not have been fetched yet, is left alone.
  if (linReadType != 0) {
    linReadType = 3;
    return;
  }
  item = 0;
  scrollToItem(true);
  // Set before the recorder is stopped, so a finish report or a queued skip that comes afterwards
  // finds the screen idle and doesn't go on to the next row.
  linReadType = 3;
  if (rVoice) rVoice->stop_Play();
  playVoiceButton()->setImage(ui::Image::named(playButtonImage1));
}

void ZQVSpokenHomeworkDialogBrowseViewController::audioDownLoad() {
  const auto urls = spolenHomeWorkModel ? spolenHomeWorkModel->childAudioUrls() : std::vector<std::string>{};
  // The prompt goes up only when at least one file is missing; with everything stored the method
  // just clears away what is left of an earlier try.
  if (ZQVDownLoadVoice::isAllDownDone(urls)) {
    // "重新下载" put the downloading notice up before finding every file stored.
    if (downLoadView) {
      downLoadView->removeFromSuperview();
      // The empty task holds the last reference until the queue's next turn, so the view isn't
      // destroyed inside the handler of its own button.
      sys::mainQueue().async([kept = std::move(downLoadView)] {});
    }
    downLoadView.reset();
    return;
  }
  showDownLoadView();
  std::weak_ptr<ZQVSpokenHomeworkDialogBrowseViewController> weak = self<ZQVSpokenHomeworkDialogBrowseViewController>();
  auto done = [weak] {
    auto screen = weak.lock();
    // Disappearing already removes the prompt, so by the time this runs there may be none to take
    // down.
    if (!screen || !screen->downLoadView) return;
    screen->downLoadView->removeFromSuperview();
    screen->downLoadView.reset();
  };
  // Recordings the service does not have (404) are skipped by the download: the rest plays.
  ZQVDownLoadVoice::downLoadVoiceAction(
      [done](const auto&) { sys::mainQueue().async(done); },
      [weak](const auto&) {
        // Both outcomes go through the main queue before they touch views, and the weak pointer
        // lets the screen close while the download is running.
        sys::mainQueue().async([weak] {
          if (auto screen = weak.lock()) screen->showDownLoadErrView();
        });
      },
      urls);
}

void ZQVSpokenHomeworkDialogBrowseViewController::showDownLoadView() {
  // The old prompt is taken off before the new one is made, so two never lie on top of each other.
  if (downLoadView) {
    downLoadView->removeFromSuperview();
    // Called from the failed prompt's own button: it lives to the next turn.
    sys::mainQueue().async([kept = downLoadView] {});
  }
  downLoadView = ZQVImageAlertViewUtensil::spokenDownLoading();
}

void ZQVSpokenHomeworkDialogBrowseViewController::showDownLoadErrView() {
  if (downLoadView) downLoadView->removeFromSuperview();
  std::weak_ptr<ZQVSpokenHomeworkDialogBrowseViewController> weak = self<ZQVSpokenHomeworkDialogBrowseViewController>();
  // The prompt is held by the screen and holds this block, so the capture is weak to avoid a
  // cycle. The index of the tapped button decides between leaving and trying again.
  downLoadView = ZQVImageAlertViewUtensil::spokenDownLoadErrorBlock([weak](long index) {
    if (auto screen = weak.lock()) screen->showDownLoadClickErrView(index);
  });
}

void ZQVSpokenHomeworkDialogBrowseViewController::showDownLoadClickErrView(long index) {
  // Index 0 gives up and leaves the screen; another index starts the download again.
  if (index != 0) {
    showDownLoadView();
    audioDownLoad();
    return;
  }
  if (downLoadView) {
    downLoadView->removeFromSuperview();
    sys::mainQueue().async([kept = std::move(downLoadView)] {});
  }
  downLoadView.reset();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVSpokenHomeworkDialogBrowseViewController::botButtonClick() {
  // Opens the reading of the same dialogue on the same homework object, so what the reading
  // changes in it is also visible from here.
  auto reading = std::make_shared<ZQVDialogueLinkReadViewController>();
  reading->environment = environment;
  reading->spolenHomeWorkModel = spolenHomeWorkModel;
  reading->studentModel = studentModel;
  if (auto navigation = navigationController()) navigation->pushViewController(reading, true);
}

int ZQVSpokenHomeworkDialogBrowseViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource.size());
}

ui::TableViewCellPtr ZQVSpokenHomeworkDialogBrowseViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVSpokenReadDialogueTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVSpokenReadDialogueTableViewCell"));
  if (!cell) {
    cell = ZQVSpokenReadDialogueTableViewCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                             "ZQVSpokenReadDialogueTableViewCell");
  }
  const auto& sentence = dataSource[static_cast<std::size_t>(indexPath.row)];
  // The frame is set before the filling, with the height that tableViewHeightForRowAtIndexPath
  // reports. Both pass false to cellH(), and they have to stay alike or the content wouldn't match
  // the row.
  cell->setFrame(ui::Rect(0, 0, tableviewBgView()->frame().width(), ZQVSpokenReadDialogueTableViewCell::cellH(*sentence, false)));
  // Speakers alternate by their place in dialogUsers: the first gives false, the second true, a
  // third false again. A role that isn't in the list keeps -1 and also gives false.
  long position = -1;
  for (std::size_t i = 0; i < dialogUsers.size(); ++i)
    if (dialogUsers[i] == sentence->role) position = static_cast<long>(i);
  cell->showCellLabel(*sentence, position >= 0 && position % 2 == 1);
  return cell;
}

std::optional<double> ZQVSpokenHomeworkDialogBrowseViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ZQVSpokenReadDialogueTableViewCell::cellH(*dataSource[static_cast<std::size_t>(indexPath.row)], false);
}
