#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class MessageModel;
namespace sys {
struct Error;
}

// Hears how the feedback conversation's fetches and posts ended and when an audio reply finished.
class ZQVFeedbackDataDelegate {
 public:
  virtual ~ZQVFeedbackDataDelegate() = default;
  virtual void getFinishedWithError(const std::optional<sys::Error>&) {}
  virtual void audioPlayerDidFinishPlaying() {}
};

// One row of the feedback conversation: a time text or a chat row.
using ZQVFeedbackRow = std::variant<std::string, std::shared_ptr<MessageModel>>;

// The feedback wrapper as the conversation screen uses it; the app shell fills these with the
// wrapper's class operations. An unset call does nothing (the list: no rows).
struct ZQVFeedbackCalls {
  std::function<void(std::weak_ptr<ZQVFeedbackDataDelegate>)> setDelegate;
  std::function<void(bool)> setIsInFeedbaackPage;
  std::function<void(const std::string& phone)> updateUserInfo;
  std::function<void()> getMessage;
  std::function<void(const std::string& text)> postMessage;
  std::function<void(const std::string& pictureBytes)> postMessageImage;
  std::function<void(const std::string& audioPath, long duration)> postMessageAudio;
  std::function<void()> startRecording;
  std::function<void()> stopRecording;
  std::function<void()> cancelRecording;
  std::function<void()> saveFile;
  std::function<void(const std::string& replyId)> startPlaybackWithReplyId;
  std::function<void()> stopPlayback;
  std::function<std::vector<ZQVFeedbackRow>()> feedBackMessageList;
};
