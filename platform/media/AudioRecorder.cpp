/*
 * Records by having the input stream push blocks into capture(), which writes them to a WAV
 * writer. record() checks the session's category, opens the file and the stream if they are not
 * open yet, and starts; pause() keeps both, so the next record() adds to the same file. A non-null
 * writer_ marks a recording that is not yet closed. finish() closes it and tells the delegate and
 * closure, whether it was ended by stop(), by the duration limit or by a lost device.
 */
#include "media/AudioRecorder.h"

#include <algorithm>
#include <cmath>

#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/MediaError.h"
#include "media/Meter.h"
#include "media/WavFile.h"
#include "sys/MainLoop.h"

namespace media {

namespace {
// The comparisons also turn away a NaN sample rate, since each of them is false for it.
bool validSettings(const RecorderSettings& s) {
  const bool depthOk = s.bitDepth == 8 || s.bitDepth == 16 || s.bitDepth == 24 || s.bitDepth == 32;
  return depthOk && s.sampleRate >= 1000 && s.sampleRate <= 192000 && s.numberOfChannels >= 1 &&
         s.numberOfChannels <= 8;
}
}  // namespace

AudioRecorder::AudioRecorder(std::filesystem::path path, const RecorderSettings& settings)
    : path_(std::move(path)), settings_(settings) {}

std::shared_ptr<AudioRecorder> AudioRecorder::create(const std::filesystem::path& path, const RecorderSettings& settings,
                                                     sys::Error* error) {
  if (!validSettings(settings)) {
    setError(error, makeMediaError(media_error::kInvalidSettings, "The recorder cannot record with these settings."));
    return nullptr;
  }
  RecorderSettings s = settings;
  // The writer takes a whole number while the stream takes a double; rounding here keeps the two
  // at the same rate.
  s.sampleRate = std::round(s.sampleRate);
  return std::shared_ptr<AudioRecorder>(new AudioRecorder(path, s));
}

AudioRecorder::~AudioRecorder() {
  // The weak pointers in the callbacks no longer lock at this point, so nothing the stream hands
  // over while closing reaches capture().
  stream_.reset();
  // A recorder let go while recording still leaves a complete file.
  if (writer_) writer_->finish();
}

bool AudioRecorder::prepareToRecord() {
  // An open writer means a prepared or paused recording; creating another would replace the file
  // and lose what it holds.
  if (writer_) return true;
  sys::Error error;
  writer_ = WavWriter::create(path_, static_cast<int>(settings_.sampleRate), settings_.numberOfChannels,
                              settings_.bitDepth, WavLayout{16, kDataOffset}, &error);
  frames_ = 0;
  failed_ = false;
  return writer_ != nullptr;
}

bool AudioRecorder::record() {
  if (recording_) return true;
  // Looked at only when starting, so a category change does not end a recording already under way.
  if (!AudioSession::sharedInstance().categoryAllowsRecording()) return false;
  if (!prepareToRecord()) return false;
  if (!stream_) {
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    AudioFormat format{settings_.sampleRate, settings_.numberOfChannels};
    stream_ = AudioDevices::input()->openInput(format, [weak](const float* samples, std::size_t frames) {
      if (auto self = weak.lock()) self->capture(samples, frames);
    });
    if (!stream_) return false;
    stream_->setFailureHandler([weak](const sys::Error& error) {
      if (auto self = weak.lock()) self->deviceFailed(error);
    });
  }
  // Set before start(), because capture() drops blocks while it is false.
  recording_ = true;
  stream_->start();
  return true;
}

bool AudioRecorder::recordForDuration(double duration) {
  if (duration <= 0) return false;
  // The limit counts from the beginning of the file, not from this call: 2.5 s at 44100 Hz is
  // 110250 frames, and after a pause at 100000 only 10250 more are taken.
  durationLimit_ = static_cast<std::uint64_t>(std::llround(duration * settings_.sampleRate));
  if (frames_ >= durationLimit_) return false;
  return record();
}

void AudioRecorder::pause() {
  if (!recording_) return;
  stream_->stop();  // takes in what was heard up to now
  // Cleared only after stop(), or capture() would drop the last samples that stop() delivers.
  recording_ = false;
}

void AudioRecorder::stop() {
  if (!writer_) return;
  // The stream stops while writer_ is still there, so its last samples get into the file before
  // finish() closes it.
  if (stream_) stream_->stop();
  finish(false);
}

void AudioRecorder::capture(const float* samples, std::size_t frames) {
  if (!recording_ || !writer_) return;
  // Cuts the last block to the exact length: with a limit of 110250 and 110000 frames written, a
  // block of 512 gives 250.
  if (durationLimit_) frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, durationLimit_ - frames_));
  const std::size_t count = frames * static_cast<std::size_t>(settings_.numberOfChannels);
  std::vector<float> silence;
  // Checked for every block, so a permission withdrawn during recording turns the rest into
  // silence of the same length.
  if (AudioSession::sharedInstance().recordPermission() == RecordPermission::Denied) {
    silence.assign(count, 0.0f);
    samples = silence.data();
  }
  if (metering_) measureBlock(samples, frames, settings_.numberOfChannels, latestPeak_, latestAverage_);
  if (!writer_->writeFrames(samples, frames)) {
    // Cleared before stop(), so samples delivered while stopping are not written. The writer stays
    // open until stop() closes it, and failed_ makes that finish report false.
    recording_ = false;
    failed_ = true;
    stream_->stop();
    reportEncodeError(makeMediaError(media_error::kWriteFailed, "The recording could not be written."));
    return;
  }
  frames_ += frames;
  if (durationLimit_ && frames_ >= durationLimit_) {
    recording_ = false;
    stream_->stop();
    // Told after this block, so the delegate may let the recorder go.
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    sys::MainLoop::shared().post([weak] {
      if (auto self = weak.lock()) self->finish(true);
    });
  }
}

void AudioRecorder::finish(bool) {
  // A finish already posted by capture() may run after stop() has closed the recording; it then
  // ends here and nothing is reported twice.
  if (!writer_) return;
  recording_ = false;
  durationLimit_ = 0;
  stream_.reset();
  // The writer's finish() comes first in the condition so that the file is completed even when the
  // recording has failed.
  const bool ok = writer_->finish() && !failed_;
  // With the writer and counters cleared before the callbacks, a handler can start a new
  // recording, which replaces the file at the same path.
  writer_.reset();
  frames_ = 0;
  auto keep = shared_from_this();  // the delegate may let go of the recorder
  if (auto delegate = delegate_.lock()) delegate->audioRecorderDidFinishRecording(*this, ok);
  if (onFinish) {
    auto handler = onFinish;
    handler(*this, ok);
  }
}

// The microphone went away: the recording ends there, with what it had heard kept in the file.
void AudioRecorder::deviceFailed(const sys::Error& error) {
  if (!writer_) return;
  failed_ = true;
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->audioRecorderEncodeErrorDidOccur(*this, error);
  if (onEncodeError) {
    auto handler = onEncodeError;
    handler(*this, error);
  }
  // The error is told first, then the unsuccessful finish. If a handler has already called stop(),
  // finish() finds no writer and does nothing.
  finish(false);
}

// Posted rather than called directly, because capture() is still running inside the stream's
// callback; the error is copied into the task.
void AudioRecorder::reportEncodeError(const sys::Error& error) {
  std::weak_ptr<AudioRecorder> weak = weak_from_this();
  sys::MainLoop::shared().post([weak, error] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->audioRecorderEncodeErrorDidOccur(*self, error);
    if (self->onEncodeError) {
      auto handler = self->onEncodeError;
      handler(*self, error);
    }
  });
}

bool AudioRecorder::deleteRecording() {
  if (recording_) return false;
  // The writer is dropped without going through finish(), so the delegate hears nothing about a
  // deleted recording.
  stream_.reset();
  writer_.reset();
  frames_ = 0;
  // Taking an error code keeps remove() from throwing; the result is false also when there was no
  // file.
  std::error_code ec;
  return std::filesystem::remove(path_, ec);
}

double AudioRecorder::currentTime() const {
  // Counts written frames, so time spent paused does not add to it.
  return writer_ ? static_cast<double>(frames_) / settings_.sampleRate : 0.0;
}

void AudioRecorder::updateMeters() {
  peak_ = latestPeak_;
  average_ = latestAverage_;
}

float AudioRecorder::peakPowerForChannel(int channel) const { return channelLevel(peak_, channel); }
float AudioRecorder::averagePowerForChannel(int channel) const { return channelLevel(average_, channel); }

}  // namespace media
