#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMMessageToolBar.h"
#include "settings/ZQVFeedbackDataDelegate.h"

class MessageReadManager;
namespace kits {
struct PickedImage;
}

// "问题反馈": the conversation with customer support through the feedback kit. Replies (text,
// picture, voice) are rows of the chat cells with time rows between them; the input bar sends
// text, an album or camera picture, or a held-to-talk recording. The feedback wrapper opens it.
class ZQVFeedBackChatViewController : public BaseTableViewController,
                                      public IMMessageToolBarDelegate,
                                      public IMChatBarMoreViewDelegate,
                                      public ZQVFeedbackDataDelegate {
 public:
  static constexpr const char* kTitle = "问题反馈";
  static constexpr double kTimeRowHeight = 40;

  ~ZQVFeedBackChatViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void leftBackNavBar() override;

  void createTableView();
  // Rows from the wrapper; shows the last one.
  void loadMoreMessages();
  void scrollViewToBottom(bool animated);

  // --- Table ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Input bar ---
  void didChangeFrameToHeight(double toHeight) override;
  bool answersDidSendText() const override { return true; }
  void didSendText(const std::string& text) override;
  void didStartRecordingVoiceAction(ui::View& recordView) override;
  void didCancelRecordingVoiceAction(ui::View& recordView) override;
  void didFinishRecoingVoiceAction(ui::View& recordView) override;

  // --- More panel and picker ---
  void moreViewPhotoAction(IMChatBarMoreView& moreView) override;
  void moreViewTakePicAction(IMChatBarMoreView& moreView) override;
  // The picture the picker brought back; nothing: cancelled.
  void imagePickerDidFinish(const std::optional<kits::PickedImage>& picked);

  // --- Cell events ---
  void routerEventWithName(const std::string& name, const sys::Json& userInfo,
                           const ui::RouterObjects& objects = {}) override;

  // --- Wrapper ---
  void getFinishedWithError(const std::optional<sys::Error>& error) override;
  void audioPlayerDidFinishPlaying() override;

  const std::vector<ZQVFeedbackRow>& dataSource() const { return dataSource_; }
  const std::shared_ptr<IMMessageToolBar>& chatToolBar();
  bool isPlayingAudio() const { return isPlayingAudio_; }
  bool isScrollToBottom() const { return isScrollToBottom_; }
  bool isThisPage() const { return isThisPage_; }

 private:
  void pickPicture(int source);
  void stopAudioPlaying();
  // A failed text or picture goes out again; its failed row gives way to the new post.
  void resend(const std::shared_ptr<MessageModel>& model);

  std::vector<ZQVFeedbackRow> dataSource_;
  std::shared_ptr<IMMessageToolBar> chatToolBar_;
  std::shared_ptr<IMChatBarMoreView> moreView_;
  std::shared_ptr<MessageReadManager> messageReadManager_;
  std::set<std::string> resentReplies_;
  bool isPlayingAudio_ = false;
  bool isScrollToBottom_ = false;
  bool isThisPage_ = false;
};
