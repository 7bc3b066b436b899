// The machine's sound card through Qt Multimedia (the sound server's default microphone and speaker).
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

#include "media/machine/QtDevices.h"
#include "media/SoundCard.h"

namespace media {

namespace qt_sound_card_detail {

PcmFormat pcmFormatOf(const QAudioFormat& format) {
  PcmFormat pcm;
  pcm.audio = AudioFormat{static_cast<double>(format.sampleRate()), format.channelCount()};
  switch (format.sampleFormat()) {
    case QAudioFormat::UInt8: pcm.sample = PcmSample::UInt8; break;
    case QAudioFormat::Int32: pcm.sample = PcmSample::Int32; break;
    case QAudioFormat::Float: pcm.sample = PcmSample::Float; break;
    // Int16 comes here; Unknown would too, but cardFormat() has replaced it beforehand.
    default: pcm.sample = PcmSample::Int16; break;
  }
  return pcm;
}

// What the card offers on its own, so that the conversion is ours and not the server's.
QAudioFormat cardFormat(const QAudioDevice& device) {
  QAudioFormat format = device.preferredFormat();
  if (!format.isValid() || format.sampleFormat() == QAudioFormat::Unknown) {
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
  }
  return format;
}

// Hands the object to Qt to delete once its own calls have returned.
template <class T>
void dispose(std::unique_ptr<T>& object) {
  if (!object) return;
  // Disconnected before the stop, so the state change that stop() causes does not reach the port's
  // handlers.
  QObject::disconnect(object.get(), nullptr, nullptr, nullptr);
  object->stop();
  // Giving up the pointer leaves the port's member null, so a second stop() returns at the check
  // above.
  object.release()->deleteLater();
}

// Captures by push: Qt signals that bytes are ready, and they go to `deliver` unconverted, in the
// layout format() names.
class QtCapturePort final : public CapturePort {
 public:
  explicit QtCapturePort(const QAudioDevice& device) : device_(device), format_(cardFormat(device)) {}
  ~QtCapturePort() override { stop(); }

  PcmFormat format() const override { return pcmFormatOf(format_); }

  bool start(Deliver deliver, std::function<void()> lost) override {
    stop();
    source_ = std::make_unique<QAudioSource>(device_, format_);
    QIODevice* io = source_->start();
    // A failed start is answered by the return value alone: `lost` is connected further down and
    // is not called for it.
    if (!io || source_->error() != QAudio::NoError) {
      dispose(source_);
      return false;
    }
    QObject::connect(io, &QIODevice::readyRead, source_.get(), [io, deliver] {
      const QByteArray bytes = io->readAll();
      if (!bytes.isEmpty() && deliver) deliver(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
    QAudioSource* source = source_.get();
    // An ordinary stop also ends in StoppedState; the error tells a lost card from it.
    QObject::connect(source, &QAudioSource::stateChanged, source, [source, lost](QAudio::State state) {
      if (state == QAudio::StoppedState && source->error() != QAudio::NoError && lost) lost();
    });
    return true;
  }
  void stop() override { dispose(source_); }

 private:
  QAudioDevice device_;
  QAudioFormat format_;
  std::unique_ptr<QAudioSource> source_;
};

// The card reads the sound from this device as it needs it.
class PullDevice final : public QIODevice {
 public:
  PullDevice(PlaybackPort::Pull pull, qint64 frameBytes) : pull_(std::move(pull)), frameBytes_(frameBytes) {
    // Opened before the sink gets it, as QIODevice refuses reads on a closed device.
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  bool ended() const { return ended_; }

 protected:
  qint64 readData(char* data, qint64 size) override {
    // With 4-byte frames (16-bit stereo), 0 bytes for a 4096-byte request mark the end, but 0 for
    // a 2-byte request do not: no whole frame would have fitted.
    const std::size_t got = size > 0 && pull_ ? pull_(data, static_cast<std::size_t>(size)) : 0;
    // Nothing for a whole frame's room: the sound has ended.
    if (got == 0 && size >= frameBytes_) ended_ = true;
    return static_cast<qint64>(got);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  PlaybackPort::Pull pull_;
  qint64 frameBytes_;
  bool ended_ = false;
};

// Plays by pull: the sink reads from a PullDevice, which asks `pull` for bytes in the layout
// format() names. The end is noticed both by the sink going idle and by a repeating timer, so
// `idle` can come more than once until stop().
class QtPlaybackPort final : public PlaybackPort {
 public:
  explicit QtPlaybackPort(const QAudioDevice& device) : device_(device), format_(cardFormat(device)) {}
  ~QtPlaybackPort() override { stop(); }

  PcmFormat format() const override { return pcmFormatOf(format_); }

  bool start(Pull pull, std::function<void()> idle, std::function<void()> lost) override {
    stop();
    sink_ = std::make_unique<QAudioSink>(device_, format_);
    source_ = std::make_unique<PullDevice>(std::move(pull), format_.bytesPerFrame());
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError) {
      stop();
      return false;
    }
    QAudioSink* sink = sink_.get();
    PullDevice* source = source_.get();
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink, source, idle, lost](QAudio::State state) {
      // Idle alone is not the end: the sink also goes idle when data is merely late, so the device
      // must have seen the sound end.
      if (state == QAudio::IdleState && source->ended() && idle) idle();
      // An underrun only means that the sink ran out of data, so it does not count as losing the
      // card.
      if (state == QAudio::StoppedState && sink->error() != QAudio::NoError && sink->error() != QAudio::UnderrunError &&
          lost)
        lost();
    });
    // Some servers keep a drained stream active: once the sound has ended, it is over when the
    // card's buffer has had time to play out.
    endCheck_ = std::make_unique<QTimer>();
    QObject::connect(endCheck_.get(), &QTimer::timeout, endCheck_.get(), [this, source, idle] {
      if (!source->ended()) return;
      // Buffer bytes over bytes per second: at 48 kHz 16-bit stereo a second is 192000 bytes, so a
      // 19200-byte buffer gives 0.1 s and, with the margin below, `idle` comes at the first tick
      // at least 0.2 s after the mark. The max keeps the divisor from being zero.
      const double buffered = static_cast<double>(sink_->bufferSize()) /
                              std::max(1, format_.bytesForDuration(1000000));
      // Only the first tick after the end sets the mark; later ticks measure from it.
      if (endedAt_ < 0) endedAt_ = elapsed();
      if (elapsed() - endedAt_ >= buffered + 0.1 && idle) idle();
    });
    endCheck_->start(50);
    return true;
  }
  void stop() override {
    // The timer goes first, since its handler reads sink_, which is null after dispose().
    if (endCheck_) endCheck_->stop();
    endCheck_.reset();
    endedAt_ = -1;
    dispose(sink_);
    // Let go only after the sink that reads from it has been stopped, and deleted later because a
    // stop may come from inside one of its reads.
    if (source_) source_.release()->deleteLater();
  }
  double secondsPlayed() const override { return sink_ ? static_cast<double>(sink_->processedUSecs()) / 1e6 : 0.0; }

 private:
  double elapsed() const { return sink_ ? static_cast<double>(sink_->elapsedUSecs()) / 1e6 : 0.0; }

  QAudioDevice device_;
  QAudioFormat format_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<PullDevice> source_;
  std::unique_ptr<QTimer> endCheck_;
  // In seconds on the elapsed() clock; negative until a tick finds the sound ended.
  double endedAt_ = -1;
};

}  // namespace qt_sound_card_detail

std::function<std::unique_ptr<CapturePort>()> qtMicrophone() {
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) return {};
  // Each call makes a port of its own for the device found above.
  return [device] { return std::make_unique<qt_sound_card_detail::QtCapturePort>(device); };
}

std::function<std::unique_ptr<PlaybackPort>()> qtSpeaker() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return {};
  return [device] { return std::make_unique<qt_sound_card_detail::QtPlaybackPort>(device); };
}

}  // namespace media
