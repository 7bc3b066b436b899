#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/Error.h"

namespace media {
class AudioRecorder;
class AudioPlayer;
}  // namespace media

struct ZQVRecordingVoiceModel;

// Told what the shared recorder and player did; every operation is optional.
class ZQVRecoringVoiceDelegate {
 public:
  virtual ~ZQVRecoringVoiceDelegate() = default;
  // The recorder finished (reported after the stop that ended it has returned).
  virtual void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool flag) {}
  virtual void audioRecorderEncodeErrorDidOccur(media::AudioRecorder& recorder, const sys::Error& error) {}
  // The player reached the end by itself; the engine has already let it go.
  virtual void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) {}
  virtual void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) {}
  // Another party is taking the engine over, or the engine was closed.
  virtual void isNewPlayingEvent() {}
};

// The app's one recorder and player. Every screen and view that records or plays takes the shared
// instance, tells the current user `isNewPlayingEvent`, makes itself the delegate, and closes the
// engine with `closeRecoringVoice` when it is left. Main loop only; the conversions run their codec
// on a queue of their own and call back on the main queue.
class ZQVRecordingVoice : public std::enable_shared_from_this<ZQVRecordingVoice> {
 public:
  static std::shared_ptr<ZQVRecordingVoice> synchronizationRecordingVoice();
  // Empties the current voice, stops playing and recording, tells the delegate and drops it.
  // Does nothing when the engine was never taken.
  static void closeRecoringVoice();

  // Asks for the microphone; the answer reaches `completion` on the main loop. Returns the
  // answer known at the moment of returning (yes while it is still asked).
  bool isRecordCan(std::function<void(bool granted)> completion);
  bool canRecord();

  const std::shared_ptr<ZQVRecordingVoiceModel>& recordingPathModel() const { return recordingPathModel_; }
  void setRecordingPathModel(std::shared_ptr<ZQVRecordingVoiceModel> model);
  const std::shared_ptr<media::AudioRecorder>& recorder() const { return recorder_; }
  const std::shared_ptr<media::AudioPlayer>& avPlayer() const { return avPlayer_; }
  // The engine keeps its delegate alive until another takes its place or `closeRecoringVoice`
  // drops it: a party let go by everyone else is still told when the next one takes over.
  std::shared_ptr<ZQVRecoringVoiceDelegate> delegate() const { return delegate_; }
  // The party let go is released only once the new one is in place, so a party that asks
  // `isDelegate` from its destructor hears no.
  void setDelegate(std::shared_ptr<ZQVRecoringVoiceDelegate> delegate);
  void clearDelegate() { setDelegate(nullptr); }
  // Whether the party owned by `party` (a view passes its weak_from_this()) was the last to make
  // itself the delegate and nobody has cleared it since. Parties are told apart by their owner, not
  // their address.
  bool isDelegate(const std::weak_ptr<const void>& party) const;

  // The fields of a WAV header at the start of `data`, one "name: value" line each, written to the
  // debug log and answered (an inspection aid; nothing in the app reads it).
  static std::string testTOData(const std::vector<std::uint8_t>& data);
  // `value` as the four little-endian bytes a WAV header stores it as.
  static std::vector<std::uint8_t> uintToData(std::uint32_t value);

  // --- Recording ---
  // A new 8 kHz mono recording, started at once.
  void start_Recorde();
  // A new 16 kHz recording made ready; recorde_Recorde() starts it.
  void create_Caf_Recorde();
  void start_Recorde_CAF();
  // Starts or resumes the recorder.
  void recorde_Recorde();
  void pause_Recorde();
  // Ends the recording, keeps its length in the current voice and lets the recorder go.
  void stop_Recorde();
  void recordForDuration_Recorde();
  double currentTime_Record() const;
  bool isRecorde() const;
  double peakPowerForChannel_Record() const;

  // --- Playing ---
  // A paused player for the current voice's WAV file.
  void create_play();
  // A paused player for `path`, replacing any player silently; none when the file cannot be played.
  void create_play_path(const std::string& path);
  // Plays the player present 0.5 s from now.
  void start_Play();
  void timePlay();
  void playAtTime_Play();
  void playAtTime_Play(double seconds);
  void pause_Play();
  void stop_Play();
  bool isPlaying() const;
  double getCurrentTimePlay() const;
  double getDurationPlay() const;
  double peakPowerForChannel_Play() const;

  // Tells the current delegate that someone takes the engine over.
  void isNewPlayingEvent();

  // --- Conversions of the current voice ---
  // Makes the current voice playable: an AMR download is decoded into a new WAV file; any other
  // download (MP3, WAV) is played as it is. Nothing when the WAV slot is filled.
  void amrToWav();
  void amrToWav(std::function<void()> completion);
  void wavToAmr();
  void cafToMp3();
  void cafToMp3(std::function<void(const std::string& mp3Path)> completion);
  void deleteWavFile();
  void deleteAmrFile();

  ~ZQVRecordingVoice();

 private:
  ZQVRecordingVoice();
  struct Slot;
  static Slot& sharedSlot();
  void makeRecorder(double sampleRate, int channels);
  void testPermission();
  void wirePlayer(const std::shared_ptr<media::AudioPlayer>& player);
  // Whether a new WAV name must be decoded from the AMR download (false: done, or pointed at it).
  bool prepareAmrToWav();

  std::shared_ptr<ZQVRecordingVoiceModel> recordingPathModel_;
  std::shared_ptr<media::AudioRecorder> recorder_;
  std::shared_ptr<media::AudioPlayer> avPlayer_;
  std::shared_ptr<ZQVRecoringVoiceDelegate> delegate_;
};
