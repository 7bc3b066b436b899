/*
 * Plays lists of voices for the study feed through one player, made on the first play and kept for
 * later ones. The player holds at most one listener, which play() stores after a successful start
 * and which is dropped on being told, on a pause or on a close.
 */
#include "app/StudyFeedVoices.h"

#include <memory>

#include "media/AudioPlayer.h"
#include "spoken/ZQVContinuePlayMorelVoiceView.h"
#include "spoken/ZQVRecordingVoice.h"

namespace study_feed_voices {
namespace {

// The two values of recordingType() acted on here.
constexpr int kStopped = 3;
constexpr int kPlaying = 4;

// The multi-voice player, telling its listener when its run is over.
class FeedVoicePlayer : public ZQVContinuePlayMorelVoiceView {
 public:
  using ZQVContinuePlayMorelVoiceView::ZQVContinuePlayMorelVoiceView;
  static std::shared_ptr<FeedVoicePlayer> make() {
    auto player = std::make_shared<FeedVoicePlayer>(ui::Rect(0, 0, 200, 60));
    player->build();
    return player;
  }

  // The base handler runs first, so the state read afterwards tells whether the run goes on or has
  // stopped.
  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override {
    ZQVContinuePlayMorelVoiceView::audioPlayerDidFinishPlaying(player, flag);
    endedIfStopped();
  }
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override {
    ZQVContinuePlayMorelVoiceView::audioPlayerDecodeErrorDidOccur(player, error);
    endedIfStopped();
  }
  void isNewPlayingEvent() override {
    ZQVContinuePlayMorelVoiceView::isNewPlayingEvent();
    tellEnded();
  }

  std::function<void()> ended;

  // Tells the listener, once, that its list is over.
  void tellEnded() {
    // Moved out and cleared before the call, so a listener that calls play() again keeps its new
    // listener, and a second call finds nothing to tell.
    auto listener = std::move(ended);
    ended = nullptr;
    if (listener) listener();
  }

 private:
  void endedIfStopped() {
    if (recordingType() == kStopped) tellEnded();
  }
};

std::shared_ptr<FeedVoicePlayer>& feedPlayer() {
  static std::shared_ptr<FeedVoicePlayer> player;
  return player;
}

}  // namespace

bool play(const std::vector<std::string>& urls, std::function<void()> ended) {
  if (urls.empty()) return false;
  auto& player = feedPlayer();
  if (!player) player = FeedVoicePlayer::make();
  // The earlier list's card hears that its list stopped, so it shows its play look again.
  if (player->recordingType() == kPlaying) player->isNewPlayingEvent();
  // Reaches a listener left over from a run that is no longer playing; after the line above has
  // told it, this does nothing.
  player->tellEnded();
  player->setVoiceUrls(urls);
  player->playButtonClick();
  // The listener is stored after the start, so when false is returned `ended` is never called.
  if (player->recordingType() != kPlaying) return false;
  player->ended = std::move(ended);
  return true;
}

void pause() {
  auto& player = feedPlayer();
  if (!player || player->recordingType() != kPlaying) return;
  // Cleared before the tap, so nothing the tap sets off can reach the listener.
  player->ended = nullptr;
  player->playButtonClick();  // a tap while playing pauses the run
}

bool isPlaying() {
  auto engine = ZQVRecordingVoice::synchronizationRecordingVoice();
  return engine && engine->isPlaying();
}

void close() {
  if (auto& player = feedPlayer()) player->ended = nullptr;
  ZQVContinuePlayMorelVoiceView::closeRecoringVoice();
}

}  // namespace study_feed_voices
