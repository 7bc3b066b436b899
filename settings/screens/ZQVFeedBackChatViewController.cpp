/*
 * Shows a support conversation and sends new messages through the hooks in
 * settingsHooks().feedback, skipping a hook that isn't set. A row is either a time string or a
 * message model, and the whole list is fetched again whenever the wrapper reports that it has
 * finished. Text, pictures, recordings and resends take the same path: this screen is set as
 * delegate, the message is posted, and getFinishedWithError leads back to loadMoreMessages.
 * resentReplies_ lasts as long as the screen and filters each of those reloads.
 */
#include "settings/screens/ZQVFeedBackChatViewController.h"

#include <algorithm>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "kits/ChatMessage.h"
#include "kits/ImagePicker.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageReadManager.h"
#include "settings/SettingsHooks.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/UrlScheme.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace feedback_chat_detail {

constexpr const char* kTimeCellIdentifier = "MessageCellTime";

// Looked up at each use and not stored in the screen, so a hook set later is still found.
const ZQVFeedbackCalls& calls() { return settingsHooks().feedback; }

template <class F, class... A>
void callIfSet(const F& call, A&&... args) {
  if (call) call(std::forward<A>(args)...);
}

// Only spaces and tabs count. A newline is text, so " a\n" is trimmed to "a\n".
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmedBlanks(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::shared_ptr<MessageModel> modelOf(const ZQVFeedbackRow& row) {
  auto model = std::get_if<std::shared_ptr<MessageModel>>(&row);
  // A null result stands for a time row, and the filter below relies on that.
  return model ? *model : nullptr;
}

// Without the rows of replies sent again, and without a time row left heading nothing.
std::vector<ZQVFeedbackRow> withoutResent(std::vector<ZQVFeedbackRow> rows, const std::set<std::string>& resent) {
  // With nothing sent again the list is returned exactly as it came, time rows included.
  if (resent.empty()) return rows;
  std::vector<ZQVFeedbackRow> kept;
  for (auto& row : rows) {
    auto model = modelOf(row);
    if (model && resent.count(model->messageId())) continue;
    // A time row directly after another means that the messages of the earlier one were dropped.
    // From 10:00, A, 10:05, B with A sent again, A is skipped, 10:05 pushes out 10:00, and 10:05,
    // B remain.
    if (!model && !kept.empty() && !modelOf(kept.back())) kept.pop_back();
    kept.push_back(std::move(row));
  }
  // The loop removes a time row only when the next one arrives, so one left at the very end has to
  // go here.
  if (!kept.empty() && !modelOf(kept.back())) kept.pop_back();
  return kept;
}

}  // namespace feedback_chat_detail

using namespace feedback_chat_detail;

// The table and the bar are shared objects that may outlive the screen, so they must stop calling
// it. The bar's field is tested directly because chatToolBar() would create a bar during
// destruction.
ZQVFeedBackChatViewController::~ZQVFeedBackChatViewController() {
  if (tableview()) {
    tableview()->setDelegate(nullptr);
    tableview()->setDataSource(nullptr);
  }
  if (chatToolBar_) chatToolBar_->setDelegate(nullptr);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQVFeedBackChatViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  isScrollToBottom_ = true;
  createTableView();

  auto me = self<ZQVFeedBackChatViewController>();
  auto bar = chatToolBar();
  // The panel starts right below the bar's default height, as wide as the bar and 80 points high.
  moreView_ = IMChatBarMoreView::create({0, IMMessageToolBar::defaultHeight(), bar->frame().width(), 80}, 0);
  moreView_->setBackgroundColor(ui::Color::rgb256(245, 245, 245));
  moreView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  moreView_->setDelegate(std::static_pointer_cast<IMChatBarMoreViewDelegate>(me));
  bar->setMoreView(moreView_);
  view()->addSubview(bar);

  std::weak_ptr<ZQVFeedBackChatViewController> weak = me;
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->chatToolBar()->endEditing(true);
  });
  // Lets the touch go on to the rows, so that links, pictures, voice bubbles and the resend button
  // still work while a tap also closes the keyboard.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);

  // Shows the rows the wrapper already has; viewWillAppear asks it for new ones.
  loadMoreMessages();
  auto user = ZQVUserInformation::loginUser();
  callIfSet(calls().updateUserInfo, user ? str(user->mobile) : std::string());
}

const std::shared_ptr<IMMessageToolBar>& ZQVFeedBackChatViewController::chatToolBar() {
  if (!chatToolBar_) {
    const double height = IMMessageToolBar::defaultHeight();
    // Placed against the bottom edge of the view. The flexible top margin keeps it there when the
    // view changes height.
    chatToolBar_ = IMMessageToolBar::create(
        {0, view()->frame().height() - height, view()->frame().width(), height});
    chatToolBar_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleRightMargin);
    chatToolBar_->setDelegate(std::static_pointer_cast<IMMessageToolBarDelegate>(self<ZQVFeedBackChatViewController>()));
  }
  return chatToolBar_;
}

void ZQVFeedBackChatViewController::createTableView() {
  tableviewShow();
  tableview()->setFrame({0, 0, view()->frame().width(),
                         view()->frame().height() - IMMessageToolBar::defaultHeight() - 64});
}

void ZQVFeedBackChatViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  auto me = self<ZQVFeedBackChatViewController>();
  callIfSet(calls().setIsInFeedbaackPage, true);
  // The delegate is set before getMessage, so that even an answer given during that call reaches
  // this screen.
  callIfSet(calls().setDelegate, std::weak_ptr<ZQVFeedbackDataDelegate>(me));
  callIfSet(calls().getMessage);
  callIfSet(settingsHooks().messagingLogin);

  setStatusWithUIStatusBarStyleLightContent();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  isThisPage_ = true;
  scrollViewToBottom(true);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
  chatToolBar()->endEditing(true);

  std::weak_ptr<ZQVFeedBackChatViewController> weak = me;
  auto& center = sys::NotificationCenter::defaultCenter();
  // viewWillAppear runs again each time the user comes back. Without this removal the observers
  // would pile up and each would be called.
  center.removeObserver(this, "applicationDidEnterBackground");
  center.addObserver(me, "applicationDidEnterBackground", [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->stopAudioPlaying();
  });
  tableview()->reloadData();
}

void ZQVFeedBackChatViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  isThisPage_ = false;
  // From here on the wrapper doesn't report to this screen. viewWillAppear sets the delegate
  // again, and so does each send.
  callIfSet(calls().setDelegate, std::weak_ptr<ZQVFeedbackDataDelegate>());
  stopAudioPlaying();
}

void ZQVFeedBackChatViewController::leftBackNavBar() {
  // Lowered here and not in viewWillDisappear, so another screen on top of this one leaves the
  // flag set.
  callIfSet(calls().setIsInFeedbaackPage, false);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVFeedBackChatViewController::loadMoreMessages() {
  // The wrapper's list may still hold the failed replies that were sent again, so they are
  // filtered out on each load. Without the hook the list is empty.
  dataSource_ = calls().feedBackMessageList ? withoutResent(calls().feedBackMessageList(), resentReplies_)
                                            : std::vector<ZQVFeedbackRow>{};
  tableview()->reloadData();
  // To the newest row; a finger holding the list keeps it where it is until it lifts.
  std::weak_ptr<ZQVFeedBackChatViewController> weak = self<ZQVFeedBackChatViewController>();
  turnListOnceFree([weak] {
    // The scroll may run later than this method, so the screen and the number of rows are looked
    // up at that moment. A row number captured earlier could point past a list that has since
    // become shorter.
    auto me = weak.lock();
    if (!me || me->dataSource_.empty()) return;
    me->tableview()->scrollToRowAtIndexPath({0, int(me->dataSource_.size()) - 1}, ui::TableViewScrollPosition::Top,
                                            false);
  });
}

void ZQVFeedBackChatViewController::scrollViewToBottom(bool animated) {
  auto table = tableview();
  const double content = table->contentSize().height;
  const double height = table->frame().height();
  if (content > height) {
    // Brings the end of the content to the bottom edge of the table: content 900 high in a table
    // of 500 gives an offset of 400.
    table->setContentOffset({0, content - height}, animated);
    return;
  }
  // A conversation shorter than the list rests at its top, wherever the list took it while a panel
  // or the keyboard made it short.
  const double top = table->minimumContentOffset().y;
  if (table->contentOffset().y > top) table->setContentOffset({0, top}, animated);
}

// --- Table ---

int ZQVFeedBackChatViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

ui::TableViewCellPtr ZQVFeedBackChatViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  const auto& row = dataSource_.at(std::size_t(indexPath.row));
  if (const auto* time = std::get_if<std::string>(&row)) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kTimeCellIdentifier);
    if (!cell) cell = std::make_shared<IMChatTimeCell>(ui::TableViewCellStyle::Default, kTimeCellIdentifier);
    cell->textLabel()->setText(*time);
    return cell;
  }
  // Time rows have returned above, so this row holds a model and it can be dereferenced below.
  const auto model = modelOf(row);
  // The identifier is derived from the model, so a cell is reused only for messages that yield the
  // same one.
  const std::string identifier = IMChatViewBaseCell::cellIdentifierForMessageModel(*model);
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = IMChatViewCell::create(model, identifier);
  // Needed for reused cells, which still carry the message they showed before.
  cell->setMessageModel(model);
  return cell;
}

std::optional<double> ZQVFeedBackChatViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  const auto& row = dataSource_.at(std::size_t(indexPath.row));
  // Splits the rows the same way as the cell method; the two have to stay in step.
  if (std::holds_alternative<std::string>(row)) return kTimeRowHeight;
  return IMChatViewCell::tableViewHeightForRowAtIndexPath(tableView, indexPath, *modelOf(row));
}

// --- Input bar ---

void ZQVFeedBackChatViewController::didChangeFrameToHeight(double toHeight) {
  std::weak_ptr<ZQVFeedBackChatViewController> weak = self<ZQVFeedBackChatViewController>();
  ui::View::animateWithDuration(0.3, [weak, toHeight] {
    auto screen = weak.lock();
    if (!screen) return;
    auto frame = screen->tableview()->frame();
    // The bar reports its full height including an open panel or keyboard, and the table gets the
    // rest: in a view 600 high, 250 leaves 350.
    frame.size.height = screen->view()->frame().height() - toHeight;
    screen->tableview()->setFrame(frame);
  });
  // scrollViewToBottom compares the content with the table's frame, so it is called after the
  // resize.
  scrollViewToBottom(false);
}

void ZQVFeedBackChatViewController::didSendText(const std::string& text) {
  const std::string trimmed = trimmedBlanks(text);
  // A text of blanks alone isn't posted. Otherwise the trimmed text goes out, not the one typed.
  if (trimmed.empty()) return;
  callIfSet(calls().setDelegate, std::weak_ptr<ZQVFeedbackDataDelegate>(self<ZQVFeedBackChatViewController>()));
  callIfSet(calls().postMessage, trimmed);
}

void ZQVFeedBackChatViewController::didStartRecordingVoiceAction(ui::View&) {
  auto overlay = chatToolBar()->recordView();
  if (overlay) {
    auto frame = overlay->frame();
    // Centres the overlay: 140 × 140 in a view of 320 × 500 lands at (90, 180). Recording starts
    // even when there is no overlay.
    frame.origin = {(view()->frame().width() - frame.width()) / 2, (view()->frame().height() - frame.height()) / 2};
    overlay->setFrame(frame);
    view()->addSubview(overlay);
    view()->bringSubviewToFront(overlay);
  }
  callIfSet(calls().startRecording);
}

void ZQVFeedBackChatViewController::didCancelRecordingVoiceAction(ui::View&) { callIfSet(calls().cancelRecording); }

void ZQVFeedBackChatViewController::didFinishRecoingVoiceAction(ui::View&) {
  // Stop and save both come before the post, which carries an empty text and no sound data of its
  // own.
  callIfSet(calls().stopRecording);
  callIfSet(calls().saveFile);
  callIfSet(calls().setDelegate, std::weak_ptr<ZQVFeedbackDataDelegate>(self<ZQVFeedBackChatViewController>()));
  // The kit sends the recording it has just saved as this reply.
  callIfSet(calls().postMessageAudio, std::string(), 2L);
}

// --- More panel and picker ---

void ZQVFeedBackChatViewController::moreViewPhotoAction(IMChatBarMoreView&) {
  pickPicture(int(kits::PickerSource::PhotoLibrary));
}

void ZQVFeedBackChatViewController::moreViewTakePicAction(IMChatBarMoreView&) {
  pickPicture(int(kits::PickerSource::Camera));
}

void ZQVFeedBackChatViewController::pickPicture(int source) {
  chatToolBar()->endEditing(true);
  auto picker = kits::ImagePicker::shared();
  if (!picker) return;
  std::weak_ptr<ZQVFeedBackChatViewController> weak = self<ZQVFeedBackChatViewController>();
  // The picker can stay open for a long time, so it holds the screen weakly and a picture picked
  // after the screen is gone is dropped.
  picker->pick(kits::PickerSource(source), false, [weak](const std::optional<kits::PickedImage>& picked) {
    if (auto screen = weak.lock()) screen->imagePickerDidFinish(picked);
  });
}

void ZQVFeedBackChatViewController::imagePickerDidFinish(const std::optional<kits::PickedImage>& picked) {
  if (!picked || picked->bytes.empty()) return;  // cancelled
  // The picker may have covered this screen, and viewWillDisappear then cleared the delegate. It
  // is set again before the post so that the answer is heard.
  callIfSet(calls().setDelegate, std::weak_ptr<ZQVFeedbackDataDelegate>(self<ZQVFeedBackChatViewController>()));
  callIfSet(calls().postMessageImage, picked->bytes);
}

// --- Cell events ---

void ZQVFeedBackChatViewController::routerEventWithName(const std::string& name, const sys::Json& userInfo,
                                                        const ui::RouterObjects& objects) {
  // The objects come without their type, and the casts below aren't checked at that step. A sender
  // must store under each key exactly the pointer type that is read back here.
  auto objectOf = [&](const char* key) -> std::shared_ptr<void> {
    auto it = objects.find(key);
    return it == objects.end() ? nullptr : it->second;
  };
  const auto model = std::static_pointer_cast<MessageModel>(objectOf("message"));
  if (name == kRouterEventTextURLTapEventName) {
    std::string url;
    if (userInfo.is_object()) {
      auto it = userInfo.find("url");
      if (it != userInfo.end() && it->is_string()) url = it->get<std::string>();
    }
    // Only web pages open from a reply.
    if (sys::isWebAddress(url)) ui::Application::shared()->openURL(url);
  } else if (name == kRouterEventImageBubbleTapEventName) {
    if (!model || !model->image) return;
    messageReadManager_ = MessageReadManager::defaultManager();
    const auto& browser = messageReadManager_->photoBrowser();
    // The manager comes from defaultManager(), so its browser may carry settings from an earlier
    // use; titles, flags and block are therefore set on each tap.
    browser->setBrowserTitle("");
    browser->setRightBarTitle("");
    browser->setIsClickOut(true);
    browser->setIsHideTop(true);
    messageReadManager_->setPhotoBrowserGoButtonBlock(nullptr);
    messageReadManager_->showBrowserWithImages({MessageReadManager::BrowserImage(model->image)});
  } else if (name == kRouterEventAudioBubbleTapEventName) {
    // While a reply plays, a tap on any voice bubble only stops it, even if the bubble belongs to
    // another reply. A second tap is needed to start that one.
    if (isPlayingAudio_) {
      stopAudioPlaying();
      return;
    }
    if (!model) return;
    callIfSet(calls().startPlaybackWithReplyId, model->messageId());
    isPlayingAudio_ = true;
  } else if (name == kResendButtonTapEventName) {
    // The row sends itself as a responder.
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(std::static_pointer_cast<ui::Responder>(objectOf(kShouldResendCell)));
    if (cell && cell->messageModel()) resend(cell->messageModel());
  }
}

void ZQVFeedBackChatViewController::resend(const std::shared_ptr<MessageModel>& model) {
  // Only a failed message passes. Its state changes to Delivering below, so a second tap on the
  // same row ends here and doesn't post twice.
  if (!model->message || model->status() != int(kits::DeliveryState::Failed)) return;
  const bool text = model->type == 1 && !model->content.empty();
  const bool picture = model->type == 2 && model->image;
  if (!text && !picture) return;  // a voice recording is gone once sent: nothing to send again
  model->message->deliveryState = kits::DeliveryState::Delivering;
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    // Compares pointers, not contents. If the list no longer holds this model no row is redrawn,
    // but the message is still posted.
    if (modelOf(dataSource_[i]) == model) {
      tableview()->reloadRowsAtIndexPaths({{0, int(i)}}, ui::TableViewRowAnimation::None);
      break;
    }
  }
  // The kit answers the new post, which reloads the rows: the row is sending only until then.
  resentReplies_.insert(model->messageId());
  // The id is noted and the delegate set before the post, so that a reload on its answer already
  // leaves out the failed row.
  callIfSet(calls().setDelegate, std::weak_ptr<ZQVFeedbackDataDelegate>(self<ZQVFeedBackChatViewController>()));
  if (text) {
    callIfSet(calls().postMessage, model->content);
  } else {
    // The picture is encoded again as PNG from the model's image. The string serves only as a
    // container for the bytes.
    const auto bytes = model->image->pngData();
    callIfSet(calls().postMessageImage, std::string(bytes.begin(), bytes.end()));
  }
}

void ZQVFeedBackChatViewController::stopAudioPlaying() {
  // The tap, the move to the background and leaving the screen all end up here; the flag keeps
  // stopPlayback from being called when nothing plays.
  if (!isPlayingAudio_) return;
  callIfSet(calls().stopPlayback);
  isPlayingAudio_ = false;
}

// --- Wrapper ---

void ZQVFeedBackChatViewController::getFinishedWithError(const std::optional<sys::Error>&) { loadMoreMessages(); }

void ZQVFeedBackChatViewController::audioPlayerDidFinishPlaying() {
  // Lowered before the hook is called, so a call to stopAudioPlaying during it returns at once.
  // The hook is called even though playback ended by itself.
  isPlayingAudio_ = false;
  callIfSet(calls().stopPlayback);
}
