#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kits/FeedbackKit.h"
#include "settings/ZQVFeedbackDataDelegate.h"
#include "sys/JsonFwd.h"
#include "ui/AlertView.h"

class MessageModel;
namespace sys {
struct Error;
}
namespace ui {
class ViewController;
}

// The feedback kit (and the push kit of the same vendor) as the app uses them: set-up, the user's
// replies fetched and posted, the kit's recorder and player, and the reply thread as chat rows for
// the feedback conversation screen. One instance for the whole process. Main loop only.
class ZQVFeedback : public kits::FeedbackKitDelegate,
                    public ui::AlertViewDelegate,
                    public std::enable_shared_from_this<ZQVFeedback> {
 public:
  // Two replies further apart than this get a time row between them.
  static constexpr double kTimeRowInterval = 300;
  static constexpr const char* kServiceName = "岚舟网客服";
  static constexpr const char* kServiceAvatar = "feed_sys_avatar_icon";

  static std::shared_ptr<ZQVFeedback> feedbackSynchronous();
  // Forgets the instance (between tests).
  static void resetShared();
  // Makes the feedback conversation screen; the settings screens register it.
  static void setConversationScreenMaker(std::function<std::shared_ptr<ui::ViewController>()> maker);

  // --- Set-up ---
  static void setFeedBackMessageOptions(const sys::Json& launchOptions);
  static void setFeedBackAppKEY();
  void setPushMessageOp(const sys::Json& launchOptions);
  static void setFeedBackDeviceToken(const std::string& deviceToken);
  static void FeedbackKitDidReceiveRemoteNotification(const sys::Json& payload);
  static void pushViewController(const std::shared_ptr<ui::ViewController>& screen);
  void alertViewDidDismissWithButtonIndex(ui::AlertView& alertView, int buttonIndex) override;
  void receiveNotification() {}
  void checkFinished() {}

  // --- For the conversation screen ---
  static void updateUserInfo(const std::string& phone);
  static void updateUserInfo(const std::string& phone, const std::string& qq, const std::string& email);
  static void getMessage();
  static void postMessage(const std::string& text);
  // The picture's encoded bytes.
  static void postMessageImage(const std::string& pictureBytes);
  // A recorded audio file and its length in seconds.
  static void postMessageAudio(const std::string& audioPath, long duration);
  static void startRecording();
  static void stopRecording();
  static void cancelRecording();
  static void saveFile();
  static void stopPlayback();
  static void setCurrentReplyId(const std::string& replyId);
  static void startPlaybackWithReplyId(const std::string& replyId);
  // The kit's reply thread as rows: a time row before a reply more than five minutes from the
  // last time row, then the reply's chat row (with no body when the reply has no text, picture or
  // audio).
  static std::vector<ZQVFeedbackRow> feedBackMessageList();

  // --- Kit callbacks ---
  void getFinishedWithError(const std::optional<sys::Error>& error) override;
  void postFinishedWithError(const std::optional<sys::Error>& error) override;
  void audioPlayerDidFinishPlaying() override;

  std::shared_ptr<kits::FeedbackKit> feedback() const { return feedback_; }
  void setDelegate(std::weak_ptr<ZQVFeedbackDataDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isInFeedbaackPage() const { return isInFeedbaackPage_; }
  void setIsInFeedbaackPage(bool on) { isInFeedbaackPage_ = on; }

 private:
  static std::shared_ptr<MessageModel> rowForReply(const sys::Json& reply);

  std::shared_ptr<kits::FeedbackKit> feedback_;
  std::weak_ptr<ZQVFeedbackDataDelegate> delegate_;
  bool isInFeedbaackPage_ = false;
};
