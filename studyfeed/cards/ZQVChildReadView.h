#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
namespace sys {
class Timer;
}

// The voice player of a feed card: the length, a play/stop button and a progress ring. It plays its
// voices one after the other through the app's shared voice player, carries its feed item's
// notice id and, after each tap, tells the feed screen whether a voice of that item now plays
// ("START_PLAY" with the id) or not ("END_PLAY"). Its playing or stopped look can be set from
// outside, so that a reused row shows the right button for a voice still sounding.
class ZQVStudyDynamicPlayVoiceView : public ui::View {
 public:
  static constexpr int kStopped = 3;
  static constexpr int kPlaying = 4;

  explicit ZQVStudyDynamicPlayVoiceView(const ui::Rect& frame);
  ~ZQVStudyDynamicPlayVoiceView() override;

  // Seconds; shown as 12" or 1'05".
  void setVoiceTime(const std::string& seconds);
  const std::string& voiceTime() const { return voiceTime_; }
  void setVoiceUrls(std::vector<std::string> urls) { voiceUrls_ = std::move(urls); }
  const std::vector<std::string>& voiceUrls() const { return voiceUrls_; }
  void setNoticeId(const std::string& noticeId) { noticeId_ = noticeId; }
  const std::string& noticeId() const { return noticeId_; }
  int recordingType() const { return recordingType_; }

  void playButtonClick();
  // Look and state only; no sound starts or stops.
  void setPlayingStatus();
  void setStopPlayStatus();
  void buttonImage();
  void starTimer();
  void stopTime();
  // The time label text for a length in seconds.
  static std::string timeText(const std::string& seconds);

  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::View>& loopProgressView() const { return loopProgressView_; }
  const char* className() const override { return "ZQVStudyDynamicPlayVoiceView"; }

 private:
  void startPlaying();
  void voicesEnded();

  std::string voiceTime_;
  std::vector<std::string> voiceUrls_;
  std::string noticeId_;
  int recordingType_ = kStopped;
  double playedTime_ = 0;
  int playRun_ = 0;  // counts the runs this player started
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::View> loopProgressView_;
  std::shared_ptr<sys::Timer> timer_;
};

// One voice row of a feed card: a caption on the left ("听听孩子的朗读", or another title) and the
// player on the right.
class ZQVChildReadView : public ui::View {
 public:
  explicit ZQVChildReadView(const ui::Rect& frame);

  void setVoiceViewTitle(const std::string& title);
  const std::string& voiceViewTitle() const { return voiceViewTitle_; }
  void setNoticeId(const std::string& noticeId);
  const std::string& noticeId() const { return noticeId_; }
  // The playing look when the player's item is the one playing and the shared player plays;
  // the stopped look otherwise.
  void setButtonStyleWithNoticeId(const std::string& playingNoticeId);

  const std::shared_ptr<ui::Label>& childReadLabel() const { return childReadLabel_; }
  const std::shared_ptr<ZQVStudyDynamicPlayVoiceView>& childVoiceView() const { return childVoiceView_; }
  const char* className() const override { return "ZQVChildReadView"; }

 private:
  std::string voiceViewTitle_;
  std::string noticeId_;
  std::shared_ptr<ui::Label> childReadLabel_;
  std::shared_ptr<ZQVStudyDynamicPlayVoiceView> childVoiceView_;
};
