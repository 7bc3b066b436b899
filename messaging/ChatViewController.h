#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "kits/ChatDelegate.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/LocationViewController.h"
#include "sys/JsonFwd.h"
#include "ui/MenuController.h"

namespace kits {
class ChatClient;
class ChatConversation;
class ChatMessage;
}  // namespace kits
namespace media {
class AudioRecorder;
class VideoExportSession;
}
namespace sys {
class DispatchQueue;
class Notification;
}  // namespace sys
namespace ui {
class GestureRecognizer;
class Image;
class View;
}  // namespace ui
class MessageModel;
class MessageReadManager;
struct ZQVChatGroupModel;

// The screen of one conversation, with a person or a group: the messages oldest first with time
// rows between them, earlier pages when scrolled to the top, the input bar below the list, and
// what a tap on a message, its sender or the bar leads to.
class ChatViewController : public BaseTableViewController,
                           public kits::ChatDelegate,
                           public IMMessageToolBarDelegate,
                           public IMChatBarMoreViewDelegate,
                           public IMCDDeviceManagerDelegate,
                           public LocationViewDelegate,
                           public ui::MenuActionResponder {
 public:
  // A row: a time text, or a message.
  using Row = std::variant<std::string, std::shared_ptr<MessageModel>>;

  // Two messages further apart than this from the last time row get a new one (seconds).
  static constexpr double kTimeRowInterval = 300;
  static constexpr int kPageSize = 20;
  static constexpr double kTimeRowHeight = 40;
  // A received message scrolls into view only when the list is this close to its bottom.
  static constexpr double kFollowBottomDistance = 80;
  static constexpr const char* kTimeCellIdentifier = "MessageCellTime";

  // --- Making the screen ---
  static std::shared_ptr<ChatViewController> initWithChatter(const std::string& chatter, bool isGroup,
                                                             const std::string& chatTitle);
  static std::shared_ptr<ChatViewController> initWithChatter(const std::string& chatter, bool isGroup,
                                                             const std::string& chatTitle,
                                                             const std::string& otherPersonName,
                                                             const std::string& otherAvatar);
  // One to one, in a class context when `classChatExtdic` has keys.
  static std::shared_ptr<ChatViewController> initWithChatter(const std::string& chatter, const std::string& chatTitle,
                                                             const std::string& otherPersonName,
                                                             const std::string& otherAvatar,
                                                             const std::string& fromName,
                                                             const sys::Json& classChatExtdic);
  // A group, in a class context when `classChatExtdic` has keys.
  static std::shared_ptr<ChatViewController> initWithChatter(const std::string& chatter, const std::string& chatTitle,
                                                             const std::string& fromName,
                                                             const sys::Json& classChatExtdic);

  // --- Class context of a chat ---
  static sys::Json classChatExtWithClassID(const std::string& classId, const std::string& className,
                                           const std::string& fromSubTitle, const std::string& toSubTitle);
  static sys::Json groupChatExtWithClassID(const std::string& classId, const std::string& toSubTitle);
  static sys::Json groupChatExtWithClassID(const std::string& classId);

  ChatViewController();
  ~ChatViewController() override;

  // --- Screen ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void leftBackNavBar() override;

  // --- Table ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) override;
  void tableViewWillDisplayCell(ui::TableView& tableView, const ui::TableViewCellPtr& cell,
                                const ui::IndexPath& indexPath) override;
  void scrollViewDidScrollSubView(ui::ScrollView& scrollView) override;
  void refreshLoad() override;

  // --- Loading and rows ---
  void loadMoreMessages();
  // Rows for messages (time rows where due); moves chatTagDate. Runs on the screen's queue.
  std::vector<Row> sortChatSource(const std::vector<std::shared_ptr<kits::ChatMessage>>& messages);
  std::vector<Row> addChatToMessage(const std::shared_ptr<kits::ChatMessage>& message);
  void addChatDataToMessage(const std::shared_ptr<kits::ChatMessage>& message);
  void reloadTableViewDataWithMessage(const std::shared_ptr<kits::ChatMessage>& message);
  void refreshTableViewWithIndexPath(int row);

  // --- Read state ---
  void markAllMessagesAsRead();
  void sendHasReadResponseWithMessage(const MessageModel& model);
  void sendHasReadResponseWithOtherMessage(const MessageModel& model);

  // --- Navigation bar ---
  void showRoomContactWithGroup();
  void showRoomContactWithPerson();

  // --- Connection cover ---
  void addRetryView();
  void removeRetryView();
  void retryNotification(const sys::Notification& notification);
  // "正在连接聊天服务器..." and a new login.
  void retryAction();
  // A recording cut off by the system: it is dropped, everything read, playback stopped.
  void recordingInterrupted();
  // Stops the recording under way without sending it and deletes its file.
  void cancelRecording();
  // The chat goes: what it recorded and has not sent (a recording under way, a voice waiting for
  // the microphone's answer) is deleted.
  void dropRecordedVoice();

  // --- Kit events ---
  void didReceiveMessage(const kits::ChatMessagePtr& message) override;
  void didReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didSendMessage(const kits::ChatMessagePtr& message, const std::optional<sys::Error>& error) override;
  void didMessageAttachmentsStatusChanged(const kits::ChatMessagePtr& message,
                                          const std::optional<sys::Error>& error) override;
  void didReceiveHasReadResponse(const kits::ChatReadReceipt& receipt) override;
  void groupDidLeave(const kits::ChatGroup& group, const std::string& reason,
                     const std::optional<sys::Error>& error) override;
  void exitGroup();
  void applicationDidEnterBackground();

  // --- Sending ---
  void sendTextMessage(const std::string& text);
  void sendImageMessage(const ui::Image& image);
  void sendAudioMessage(const std::string& amrPath, int duration);
  void didSendText(const std::string& text) override;
  bool answersDidSendText() const override { return true; }
  void inputTextIsAt(IMMessageTextView& messageInputTextView) override;
  void presentGroupMemberListViewController();
  void selectNameWithAt(const std::string& name);
  void moreViewPhotoAction(IMChatBarMoreView& moreView) override;
  void moreViewTakePicAction(IMChatBarMoreView& moreView) override;
  // Opens the map in send mode; the place chosen there comes back to sendLocationLatitude().
  void moreViewLocationAction(IMChatBarMoreView& moreView) override;
  // Nothing offers these two keys. Video: ends editing, lets the user pick a film from the album,
  // exports it as MP4 off the main loop ("正在处理视频..." meanwhile) and sends it with
  // sendVideoMessage(), its length and picture size read from the MP4. A file that is no film is not
  // sent ("视频格式不支持，请选择MP4视频"); an export that fails says so (kVideoExportFailedText).
  // Films picked one after another go out in the order they were picked. Leaving the chat stops
  // its exports, and a film whose parent is no longer the one signed in when it is ready is dropped.
  // Audio call: ends editing; the app places no calls.
  void moreViewVideoAction(IMChatBarMoreView& moreView) override;
  void moreViewAudioCallAction(IMChatBarMoreView& moreView) override;
  static constexpr const char* kVideoFormatText = "视频格式不支持，请选择MP4视频";
  static constexpr const char* kVideoExportFailedText = "视频处理失败，请重试";
  // Where exported films are kept until the kit holds its copy.
  static std::filesystem::path videoExportFolder();
  // Empties that folder of what an export cut off by the app's end left there; at launch, when no
  // export runs.
  static void removeLeftVideoExports();
  void sendLocationLatitude(double latitude, double longitude, const std::string& address) override;
  // The film's picture size, when known, shapes its bubble. Returns the message handed to the kit.
  std::shared_ptr<kits::ChatMessage> sendVideoMessage(const std::string& mp4Path, int duration, int width = 0,
                                                      int height = 0);
  void didStartRecordingVoiceAction(ui::View& recordView) override;
  void didCancelRecordingVoiceAction(ui::View& recordView) override;
  void didFinishRecoingVoiceAction(ui::View& recordView) override;
  // The name a new recording gets: whole seconds since 1970 and a random part, run together.
  static std::string voiceFileName(std::int64_t seconds, int random);

  // --- Message actions ---
  void routerEventWithName(const std::string& name, const sys::Json& userInfo,
                           const ui::RouterObjects& objects) override;
  void chatTextCellUrlPressed(const std::string& url);
  void chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model);
  void chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model);
  void chatVideoCellPressed(const std::shared_ptr<MessageModel>& model);
  void chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model);
  void clickChatHeadImage(const std::shared_ptr<kits::ChatMessage>& message);
  void resendMessageOfModel(const std::shared_ptr<MessageModel>& model);
  void handleLongPress(ui::GestureRecognizer& recognizer);
  void showMenuForRow(int row);
  void copyMenuAction();
  void deleteMenuAction();
  bool canPerformMenuAction(const std::string& action) const override;
  void performMenuAction(const std::string& action) override;
  // From "RemoveAllMessages" (`imGroupId` set) or the person card (asks first).
  void removeAllMessages(const std::optional<std::string>& imGroupId);
  void clearMsgAction() { removeAllMessages(std::nullopt); }
  void stopAudioPlaying();
  void proximitySensorChanged(bool isCloseToUser) override;
  void didChangeFrameToHeight(double toHeight) override;
  void inputTextViewWillBeginEditing(IMMessageTextView& messageInputTextView) override;
  void keyBoardHidden();
  void playVideoWithVideoPath(const std::string& path);
  // A screen taken off its navigation stack has been left, whether it was on screen or not.
  void didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;

  // --- State ---
  const std::string& chatter() const { return chatter_; }
  bool isChatGroup() const { return isChatGroup_; }
  const std::shared_ptr<ZQVChatGroupModel>& zqvGroup() const { return zqvGroup_; }
  const std::shared_ptr<kits::ChatConversation>& conversation() const { return conversation_; }
  const std::vector<Row>& dataSource() const { return dataSource_; }
  const std::string& chatTitle() const { return chatTitle_; }
  const std::string& chatSubTitle() const { return chatSubTitle_; }
  const std::string& otherPersonName() const { return otherPersonName_; }
  const std::string& otherAvatar() const { return otherAvatar_; }
  const std::string& fromName() const { return fromName_; }
  const sys::Json* classChatExtdic() const { return classChatExtdic_.get(); }
  bool isThisPage() const { return isThisPage_; }
  bool isPlayingAudio() const { return isPlayingAudio_; }
  const std::shared_ptr<ui::View>& retryView() const { return retryView_; }
  const std::shared_ptr<IMMessageToolBar>& chatToolBar() const { return chatToolBar_; }
  std::optional<std::string> longPressMessageId() const { return longPressMessageId_; }
  std::shared_ptr<MessageReadManager> messageReadManager();
  // The messaging kit the screen was opened on.
  const std::shared_ptr<kits::ChatClient>& kit() const { return kit_; }

 private:
  void setSelfPropertyInfoWithChatter(const std::string& chatter, bool isGroup, const std::string& chatTitle);
  void createTableView();
  void setupToolBar();
  struct SendTargetParts;
  void showHintInView(const std::string& text);
  std::optional<int> rowOfMessageId(const std::string& messageId) const;
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen);
  void openOwnProfile();
  void openGroupMemberCard(const std::shared_ptr<kits::ChatMessage>& message, bool fetched);

  std::string chatter_;
  bool isChatGroup_ = false;
  std::shared_ptr<ZQVChatGroupModel> zqvGroup_;
  std::shared_ptr<kits::ChatClient> kit_;
  std::shared_ptr<kits::ChatConversation> conversation_;
  std::vector<Row> dataSource_;
  double chatTagDate_ = 0;  // seconds since 1970; only touched on messageQueue_
  std::string chatTitle_;
  std::string chatSubTitle_;
  std::string otherPersonName_;
  std::string otherAvatar_;
  std::string fromName_;
  std::shared_ptr<sys::Json> classChatExtdic_;
  bool isThisPage_ = false;
  bool isPlayingAudio_ = false;
  bool observesBackground_ = false;
  std::optional<bool> canRecord_;
  // The microphone's first question is up: a voice finished meanwhile waits for its answer.
  bool microphoneAsked_ = false;
  struct HeldVoice {
    std::string path;
    int duration = 0;
  };
  std::optional<HeldVoice> heldVoice_;
  // The recorder of the press under way, from the key going down to its lift.
  std::shared_ptr<media::AudioRecorder> voiceRecorder_;
  std::shared_ptr<ui::View> retryView_;
  std::shared_ptr<sys::DispatchQueue> messageQueue_;
  std::shared_ptr<IMMessageToolBar> chatToolBar_;
  std::shared_ptr<IMChatBarMoreView> moreView_;
  std::shared_ptr<MessageReadManager> messageReadManager_;
  std::shared_ptr<ui::GestureRecognizer> longPress_;
  std::shared_ptr<ui::GestureRecognizer> tapToHide_;
  std::optional<std::string> longPressMessageId_;
  // The message menu lives for the held message from the long press to a menu action, typing, a
  // touch off it or the list moved by hand. While it lives it stands over that message whenever
  // the list shows it: a reload of the list takes the cell it pointed at away and brings another.
  bool menuHeld_ = false;
  std::weak_ptr<ui::View> menuCell_;
  void pointMenuAtHeldMessage();
  void menuDidHide();
  bool menuStandsOverList() const;
  std::shared_ptr<const void> loginObserver_;
  std::shared_ptr<ui::View> recordOverlay_;
  // Exports a film `userId` chose and sends it after the films chosen before it.
  void exportAndSendVideo(const std::filesystem::path& source, const std::string& userId);
  struct VideoExport;
  void videoExportAnswered(const std::shared_ptr<VideoExport>& film);
  void sendExportedVideo(const VideoExport& film);
  void cancelVideoExports();
  // The film exports under way, oldest first, stopped when the screen is left or goes.
  std::vector<std::shared_ptr<VideoExport>> videoExports_;

  // The list's height once the input bar's move has ended, while the list follows it.
  double listHeightAtRest() const;
  std::optional<double> listEndHeight_;
  int listMoves_ = 0;
};
