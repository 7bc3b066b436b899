#include "media/film/FilmExporter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace media {

namespace fs = std::filesystem;

namespace film_module {

// --- Owners of FFmpeg's objects ---

struct InputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
  void operator()(AVFormatContext* context) const {
    if (!context) return;
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct ResamplerFreer {
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct FifoFreer {
  void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFreer>;

std::string errorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// FFmpeg reports to standard error; what matters reaches the caller in the result.
void quietenLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// The containers films come in. Any other reader FFmpeg has is never tried: a playlist or a list of
// files posing as a film would make it read the files it names, a picture or a text is no film.
constexpr const char* kFilmContainers = "mov,mp4,m4a,3gp,3g2,mj2,avi,matroska,webm,mpegts,mpeg,flv,asf";

// The stream that carries the film's pictures: the first video stream that is no album cover.
int videoStreamOf(const AVFormatContext& input) {
  for (unsigned i = 0; i < input.nb_streams; ++i) {
    const AVStream* stream = input.streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return static_cast<int>(i);
  }
  return -1;
}

int wholeSeconds(std::int64_t units, AVRational base) {
  if (units == AV_NOPTS_VALUE || units <= 0 || base.num <= 0 || base.den <= 0) return 0;
  const double seconds = static_cast<double>(units) * av_q2d(base);
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return seconds >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(std::lround(seconds));
}

struct Opened {
  InputPtr input;
  int error = 0;
};

// Asked by FFmpeg's libraries from inside their own loops (reading and writing a file, probing its
// streams): an export cancelled meanwhile stops there, not only at its next packet.
int exportCancelled(void* cancelled) { return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0; }

AVIOInterruptCB interruptWhen(const std::atomic<bool>& cancelled) {
  return {&exportCancelled, const_cast<std::atomic<bool>*>(&cancelled)};
}

// Opens the file as a film container, reading nothing but the file itself. Without `probe` the
// streams are taken as the container describes them, without decoding any to learn more. `cancelled`
// stops the opening and every later read of the file once it is set.
Opened openFilm(const fs::path& file, bool probe = true, const std::atomic<bool>* cancelled = nullptr) {
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) return {nullptr, AVERROR(ENOMEM)};
  if (cancelled) raw->interrupt_callback = interruptWhen(*cancelled);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFilmContainers, 0);
  const int error = avformat_open_input(&raw, ("file:" + file.string()).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (error < 0) return {nullptr, error};
  InputPtr input(raw);
  bool described = !probe;
  for (unsigned i = 0; described && i < input->nb_streams; ++i)
    if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) described = input->streams[i]->codecpar->width > 0;
  if (described) return {std::move(input), 0};
  if (const int info = avformat_find_stream_info(input.get(), nullptr); info < 0) return {nullptr, info};
  return {std::move(input), 0};
}

// Whether a phone plays this stream as it is from an MP4: H.264 of the common profiles and HEVC,
// 4:2:0 and within the longest side re-encoded pictures keep; AAC sound.
bool copiesAsItIs(const AVCodecParameters& codec) {
  if (!codec.extradata || codec.extradata_size <= 0) return false;  // the MP4 needs the codec's set-up
  if (codec.codec_type == AVMEDIA_TYPE_AUDIO) return codec.codec_id == AV_CODEC_ID_AAC;
  if (codec.codec_type != AVMEDIA_TYPE_VIDEO) return false;
  if (codec.width <= 0 || codec.height <= 0 || std::max(codec.width, codec.height) > VideoExportSession::kMaxSide)
    return false;
  const auto format = static_cast<AVPixelFormat>(codec.format);
  const bool yuv420 = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
  if (codec.codec_id == AV_CODEC_ID_H264) {
    const int profile = codec.profile;
    return yuv420 && (profile == FF_PROFILE_H264_BASELINE || profile == FF_PROFILE_H264_CONSTRAINED_BASELINE ||
                      profile == FF_PROFILE_H264_MAIN || profile == FF_PROFILE_H264_HIGH);
  }
  if (codec.codec_id == AV_CODEC_ID_HEVC) return yuv420 || format == AV_PIX_FMT_YUV420P10LE;
  return false;
}

// The display matrix a film stands upright by, if its stream has one.
const std::int32_t* displayMatrixOf(const AVStream& stream) {
#if LIBAVFORMAT_VERSION_MAJOR >= 61
  const AVPacketSideData* data = av_packet_side_data_get(stream.codecpar->coded_side_data,
                                                         stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
  if (!data || data->size < 9 * sizeof(std::int32_t)) return nullptr;
  return reinterpret_cast<const std::int32_t*>(data->data);
#else
  std::size_t size = 0;
  const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(std::int32_t)) return nullptr;
  return reinterpret_cast<const std::int32_t*>(matrix);
#endif
}

// The quarter turns (0 to 3, clockwise) that stand the stream's pictures upright.
int quarterTurnsOf(const AVStream& stream) {
  const std::int32_t* matrix = displayMatrixOf(stream);
  if (!matrix) return 0;
  const double degrees = av_display_rotation_get(matrix);
  if (!std::isfinite(degrees)) return 0;
  // The matrix's angle runs counter-clockwise; a viewer turns the picture the other way.
  const long turns = std::lround(-degrees / 90.0);
  return static_cast<int>(((turns % 4) + 4) % 4);
}

// The width a viewer sees a picture `width` stored pixels wide at: a camera that films 16:9 in
// 1440 columns (HDV) stores pixels a third wider than high, and the container or the codec says so.
int viewedWidth(AVFormatContext* input, AVStream* stream, const AVFrame* frame, int width) {
  const AVRational shape = av_guess_sample_aspect_ratio(input, stream, const_cast<AVFrame*>(frame));
  if (shape.num <= 0 || shape.den <= 0 || shape.num == shape.den) return width;
  const double viewed = std::round(width * av_q2d(shape));
  if (!std::isfinite(viewed) || viewed < 1) return width;
  // A picture stretched beyond reason is taken as the container's mistake.
  return viewed > 16.0 * width || viewed * 16.0 < width ? width : static_cast<int>(viewed);
}

// How far short of its declared end a stream may end: a sound track often stops a frame or so early.
constexpr std::int64_t kCutShortSlackMicroseconds = 500'000;

// A source whose format lets its clock jump (MPEG-TS) is taken to have jumped where a stream's next
// packet comes this far from where the last one ended, or this far before the last one's time, and
// the other streams' next packets do so too: one stream alone leaving off for a while (a microphone
// that dropped out) is no jump.
constexpr std::int64_t kClockJumpMicroseconds = 10'000'000;
constexpr std::int64_t kClockStepBackMicroseconds = 100'000;
// How far one stream's packets may run ahead of the others' in the file: a jump that no other stream
// has confirmed or denied within this much of the jumping stream's time stands on its own, as in a
// film whose other streams have ended.
constexpr std::int64_t kClockWitnessMicroseconds = 2'000'000;
// Sound whose times leave off for longer than this (after the part of a frame it needs) is taken up
// again where its times say, so that it stays beside the picture; shorter gaps close up.
constexpr std::int64_t kSoundGapMicroseconds = 100'000;

// The encoders tried for the video, best first: H.264 in software, then MPEG-4 Part 2.
std::vector<const AVCodec*> videoEncoders() {
  std::vector<const AVCodec*> encoders;
  auto add = [&](const AVCodec* codec) {
    if (!codec || (codec->capabilities & AV_CODEC_CAP_HARDWARE)) return;
    if (std::find(encoders.begin(), encoders.end(), codec) == encoders.end()) encoders.push_back(codec);
  };
  add(avcodec_find_encoder_by_name("libx264"));
  add(avcodec_find_encoder_by_name("libopenh264"));
  add(avcodec_find_encoder(AV_CODEC_ID_H264));
  add(avcodec_find_encoder(AV_CODEC_ID_MPEG4));
  return encoders;
}

// The picture size of a re-encoded film: within the longest side, even, never larger than given.
std::pair<int, int> fittedSize(int width, int height) {
  const int side = std::max(width, height);
  double scale = side > VideoExportSession::kMaxSide ? static_cast<double>(VideoExportSession::kMaxSide) / side : 1.0;
  auto even = [&](int length) { return std::max(2, static_cast<int>(std::lround(length * scale)) & ~1); };
  return {even(width), even(height)};
}

// One stream of the export: copied as it is, or decoded and encoded again.
struct Track {
  AVStream* in = nullptr;
  AVStream* out = nullptr;
  bool copy = true;
  // Subtracted from the source's times (in its time base).
  std::int64_t offset = 0;
  CodecPtr decoder;
  CodecPtr encoder;
  // Video: the scaler, made for the decoder's frames as they come.
  ScalerPtr scaler;
  FramePtr scaled;
  std::int64_t lastPts = AV_NOPTS_VALUE;
  // Audio: the resampler, what it was set up to take, and the samples waiting for a whole encoder
  // frame.
  ResamplerPtr resampler;
  AVChannelLayout resamplerLayout{};
  int resamplerFormat = AV_SAMPLE_FMT_NONE;
  int resamplerRate = 0;
  FifoPtr fifo;
  std::vector<std::uint8_t*> converted;  // one plane per channel (or one interleaved)
  int convertedCapacity = 0;
  std::int64_t nextSample = AV_NOPTS_VALUE;
  std::int64_t packets = 0;
  // The end of the last packet read from the source, in its time base.
  std::int64_t readUntil = AV_NOPTS_VALUE;
  // The decoding time of the last packet read and where the next one is due, in microseconds of the
  // source's clock as it runs on across jumps.
  std::int64_t lastDts = AV_NOPTS_VALUE;
  std::int64_t nextDts = AV_NOPTS_VALUE;
  // Copied: the decoding time of the last packet written, in the output's time base, and how much
  // later than its source the track runs since its times stepped back a little (see copyPacket).
  std::int64_t writtenDts = AV_NOPTS_VALUE;
  std::int64_t lead = 0;

  ~Track() {
    if (!converted.empty()) av_freep(&converted[0]);
    av_channel_layout_uninit(&resamplerLayout);
  }
};

class Exporter {
 public:
  Exporter(const fs::path& source, const fs::path& output, const std::atomic<bool>& cancelled)
      : source_(source), output_(output), cancelled_(cancelled) {}

  VideoExportResult run() {
    VideoExportResult result = runSteps();
    // Cancelled inside the libraries, a step ends as though its file had failed it.
    if (result.status != VideoExportStatus::Completed && cancelled_.load())
      result = outcome(VideoExportStatus::Cancelled, "cancelled");
    tracks_.clear();
    output_context_.reset();  // closes the file
    input_.reset();
    if (result.status != VideoExportStatus::Completed && created_) {
      std::error_code ignored;
      fs::remove(output_, ignored);
    }
    return result;
  }

 private:
  static VideoExportResult outcome(VideoExportStatus status, std::string reason) { return {status, std::move(reason), {}}; }
  static VideoExportResult failed(const std::string& what, int error) {
    return outcome(VideoExportStatus::Failed, what + ": " + errorText(error));
  }

  // An error of the disk or the file system rather than of the film's bytes.
  static bool deviceError(int error) {
    return error == AVERROR(EACCES) || error == AVERROR(ENOENT) || error == AVERROR(EIO);
  }

  VideoExportResult runSteps() {
    // A file that cannot be opened at all is a failure to read, not a film of the wrong kind.
    std::error_code error;
    if (!fs::is_regular_file(source_, error) || !std::ifstream(source_, std::ios::binary))
      return outcome(VideoExportStatus::Failed, "the chosen file cannot be read");
    auto opened = openFilm(source_, true, &cancelled_);
    if (!opened.input)
      return outcome(deviceError(opened.error) ? VideoExportStatus::Failed : VideoExportStatus::Unreadable,
                     errorText(opened.error));
    input_ = std::move(opened.input);
    const int video = videoStreamOf(*input_);
    if (video < 0) return outcome(VideoExportStatus::Unreadable, "no video stream");
    const int audio = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);

    AVFormatContext* raw = nullptr;
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, "mp4", output_.c_str()); made < 0)
      return failed("no MP4 writer", made);
    output_context_.reset(raw);

    track_of_.assign(input_->nb_streams, -1);
    if (auto problem = addTrack(input_->streams[video])) return *problem;
    if (audio >= 0)
      if (auto problem = addTrack(input_->streams[audio])) return *problem;

    output_context_->interrupt_callback = interruptWhen(cancelled_);
    if (const int opened = avio_open2(&output_context_->pb, output_.c_str(), AVIO_FLAG_WRITE,
                                      &output_context_->interrupt_callback, nullptr);
        opened < 0)
      return failed("the output cannot be written", opened);
    created_ = true;
    if (const int header = avformat_write_header(output_context_.get(), nullptr); header < 0)
      return failed("the output cannot be written", header);

    PacketPtr packet(av_packet_alloc());
    for (;;) {
      if (cancelled_.load()) return outcome(VideoExportStatus::Cancelled, "cancelled");
      const int read = av_read_frame(input_.get(), packet.get());
      if (read == AVERROR(EAGAIN)) continue;
      if (read == AVERROR_EOF) break;
      // A film broken in the middle stays broken however often it is tried; the disk or the file's
      // permissions failing on the way is a failure to read, as it is at opening.
      if (read < 0)
        return outcome(deviceError(read) ? VideoExportStatus::Failed : VideoExportStatus::Unreadable,
                       "the film cannot be read to its end: " + errorText(read));
      const int written = take(*packet);
      av_packet_unref(packet.get());
      if (written < 0) return failed("the output cannot be written", written);
    }
    // A reader may end at an error as at the file's end.
    if (input_->pb && deviceError(input_->pb->error))
      return outcome(VideoExportStatus::Failed, "the film cannot be read to its end: " + errorText(input_->pb->error));
    if (const int settled = settleClockJump(true); settled < 0) return failed("the output cannot be written", settled);
    if (auto cut = cutShort()) return *cut;
    for (auto& track : tracks_) {
      if (track->copy) continue;
      if (const int flushed = decodePacket(*track, nullptr); flushed < 0)
        return failed("the output cannot be written", flushed);
    }
    if (tracks_.front()->packets == 0) return outcome(VideoExportStatus::Unreadable, "no picture could be decoded");
    if (const int trailer = av_write_trailer(output_context_.get()); trailer < 0)
      return failed("the output cannot be written", trailer);
    if (const int closed = avio_closep(&output_context_->pb); closed < 0)
      return failed("the output cannot be written", closed);

    auto film = readFilmInfo(output_);
    if (!film) return outcome(VideoExportStatus::Failed, "the output cannot be read back");
    return {VideoExportStatus::Completed, "", *film};
  }

  int trackIndexOf(const AVPacket& packet) const {
    if (packet.stream_index < 0 || packet.stream_index >= static_cast<int>(track_of_.size())) return -1;
    return track_of_[static_cast<std::size_t>(packet.stream_index)];
  }

  // Takes a packet read from the source (emptying it when it keeps it): puts it on the film's clock
  // and writes it, or holds it while a jump of the clock waits for the other tracks' word. `judged`:
  // a packet whose jump was settled already.
  int take(AVPacket& packet, bool judged = false) {
    const int index = trackIndexOf(packet);
    Track* track = index >= 0 ? tracks_[static_cast<std::size_t>(index)].get() : nullptr;
    if (track && (input_->iformat->flags & AVFMT_TS_DISCONT)) {
      if (clockJump_ && clockJump_->track == index) {
        // The jumping track's packets wait with the first, in their order.
        const bool timed = packet.dts != AV_NOPTS_VALUE;
        const bool waitedEnough = timed && clockTimeOf(packet) - clockJump_->at >= kClockWitnessMicroseconds;
        clockJump_->held.emplace_back(av_packet_alloc());
        if (!clockJump_->held.back()) return AVERROR(ENOMEM);
        av_packet_move_ref(clockJump_->held.back().get(), &packet);
        return waitedEnough ? settleClockJump(true) : 0;
      }
      if (packet.dts != AV_NOPTS_VALUE) {
        const std::int64_t at = clockTimeOf(packet);
        if (clockJump_) {
          // Another track's word: it jumps as well (or steps back at all, where the jump was a step
          // back), or it has gone on past where the jump started without one. A packet still behind
          // that point, following on from its track's last, says nothing yet.
          const bool jumpsToo = jumps(*track, at) || (clockJump_->amount < 0 && at < track->lastDts);
          if (jumpsToo || at >= clockJump_->from) {
            if (const int settled = settleClockJump(jumpsToo); settled < 0) return settled;
            return take(packet);
          }
        } else if (!judged && jumps(*track, at)) {
          const bool witnessed = std::any_of(tracks_.begin(), tracks_.end(), [&](const auto& other) {
            return other.get() != track && other->nextDts != AV_NOPTS_VALUE;
          });
          if (witnessed) {
            clockJump_ = ClockJump{index, at - track->nextDts, track->nextDts, at, {}};
            return take(packet);  // held as the jumping track's first
          }
          clockShift_ -= at - track->nextDts;  // no other track to ask
        }
        followClock(*track, packet);
      }
    }
    if (clockShift_ != 0) {
      const std::int64_t shift = av_rescale_q(clockShift_, AV_TIME_BASE_Q, input_->streams[packet.stream_index]->time_base);
      if (packet.pts != AV_NOPTS_VALUE) packet.pts += shift;
      if (packet.dts != AV_NOPTS_VALUE) packet.dts += shift;
    }
    noteReadUntil(packet);
    if (!track) return 0;
    noteReadUntil(*track, packet);
    return track->copy ? copyPacket(*track, &packet) : decodePacket(*track, &packet);
  }

  // Ends the wait of a clock jump: when it `stands`, every later time of every track moves by it, so
  // that the film runs on from where it was, its picture and sound together; when not, the jumping
  // track keeps its times (it left off for a while). The packets held meanwhile are then written.
  int settleClockJump(bool stands) {
    if (!clockJump_) return 0;
    ClockJump jump = std::move(*clockJump_);
    clockJump_.reset();
    if (stands) clockShift_ -= jump.amount;
    for (std::size_t i = 0; i < jump.held.size(); ++i) {
      const int taken = take(*jump.held[i], i == 0);
      if (taken < 0) return taken;
    }
    return 0;
  }

  // Microseconds of the source's clock as it runs on across the jumps so far.
  std::int64_t clockTimeOf(const AVPacket& packet) const {
    return av_rescale_q(packet.dts, input_->streams[packet.stream_index]->time_base, AV_TIME_BASE_Q) + clockShift_;
  }

  // Whether a packet of the track at `at` breaks with where the track was.
  static bool jumps(const Track& track, std::int64_t at) {
    if (track.nextDts == AV_NOPTS_VALUE) return false;
    const std::int64_t jump = at - track.nextDts;
    return jump > kClockJumpMicroseconds || jump < -kClockJumpMicroseconds || at + kClockStepBackMicroseconds < track.lastDts;
  }

  // Notes where the track's packet lies on the clock and where its next one is due.
  void followClock(Track& track, const AVPacket& packet) {
    const AVRational base = input_->streams[packet.stream_index]->time_base;
    const std::int64_t at = clockTimeOf(packet);
    track.lastDts = at;
    std::int64_t length = av_rescale_q(std::max<std::int64_t>(0, packet.duration), base, AV_TIME_BASE_Q);
    if (length == 0 && track.in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      // A picture without its length lasts one frame.
      const AVRational rate = av_guess_frame_rate(input_.get(), track.in, nullptr);
      if (rate.num > 0 && rate.den > 0) length = av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
    }
    track.nextDts = at + length;
  }

  // The end of the furthest packet read of any stream, in microseconds from the source's start.
  void noteReadUntil(const AVPacket& packet) {
    if (packet.stream_index < 0 || packet.stream_index >= static_cast<int>(input_->nb_streams)) return;
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (at == AV_NOPTS_VALUE) return;
    const std::int64_t end = av_rescale_q(at + std::max<std::int64_t>(0, packet.duration),
                                          input_->streams[packet.stream_index]->time_base, AV_TIME_BASE_Q);
    if (readUntil_ == AV_NOPTS_VALUE || end > readUntil_) readUntil_ = end;
  }

  void noteReadUntil(Track& track, const AVPacket& packet) {
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (at == AV_NOPTS_VALUE) return;
    const std::int64_t end = at + std::max<std::int64_t>(0, packet.duration);
    if (track.readUntil == AV_NOPTS_VALUE || end > track.readUntil) track.readUntil = end;
  }

  // A film whose file ends before the end its index declares (a copy or a download cut short) would
  // be sent as its first part with a broken last picture: it is no whole film. A stream that knows
  // its length is held to it; where none does (Matroska, WebM, FLV), the container's declared length
  // is; an AVI's video to the count of pictures its header declares. Lengths a reader only guesses
  // from the bit rate (an AVI without its index), or finds by reading the file's end (MPEG-TS and
  // PS), declare nothing.
  std::optional<VideoExportResult> cutShort() const {
    // Lengths read off the file's end span the clock's leaps too, which the export closes up.
    const bool guessed = input_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE ||
                         input_->duration_estimation_method == AVFMT_DURATION_FROM_PTS;
    const auto refused = [] { return outcome(VideoExportStatus::Unreadable, "the film ends before its declared end"); };
    bool known = false;
    for (const auto& track : tracks_) {
      const AVStream& in = *track->in;
      std::int64_t declared = guessed ? AV_NOPTS_VALUE : in.duration;
      // An AVI's reader finds its streams' lengths in the file as it is; its header's count of
      // pictures (one tick of the time base each) is what the file was made with.
      if (isAvi() && in.nb_frames > 0 && in.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) declared = in.nb_frames;
      if (declared == AV_NOPTS_VALUE || declared <= 0) continue;
      known = true;
      const std::int64_t start = in.start_time == AV_NOPTS_VALUE ? 0 : in.start_time;
      const std::int64_t slack = av_rescale_q(kCutShortSlackMicroseconds, AV_TIME_BASE_Q, in.time_base);
      if (track->readUntil == AV_NOPTS_VALUE || track->readUntil + slack < start + declared) return refused();
    }
    if (known || input_->duration_estimation_method != AVFMT_DURATION_FROM_STREAM) return std::nullopt;
    if (input_->duration == AV_NOPTS_VALUE || input_->duration <= 0) return std::nullopt;
    // Matroska and WebM count their length from 0, not from their first time: a film that starts
    // late is cut short only when it ends before its length taken either way.
    const std::int64_t start = input_->start_time == AV_NOPTS_VALUE ? 0 : input_->start_time;
    if (readUntil_ == AV_NOPTS_VALUE) return refused();
    const std::int64_t reached = readUntil_ + kCutShortSlackMicroseconds;
    if (reached < start + input_->duration && reached < input_->duration) return refused();
    return std::nullopt;
  }

  bool isAvi() const { return std::strcmp(input_->iformat->name, "avi") == 0; }

  // Adds the stream to the output, copied or with its decoder and encoder; a problem ends the export.
  std::optional<VideoExportResult> addTrack(AVStream* in) {
    auto track = std::make_unique<Track>();
    track->in = in;
    const bool video = in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    // A raw stream carries no times: decoding gives its pictures their order and times.
    track->copy = copiesAsItIs(*in->codecpar) && in->start_time != AV_NOPTS_VALUE &&
                  !(input_->iformat->flags & AVFMT_NOTIMESTAMPS);
    // The film starts at 0 whatever time its source began at.
    if (input_->start_time != AV_NOPTS_VALUE && input_->start_time > 0)
      track->offset = av_rescale_q(input_->start_time, AV_TIME_BASE_Q, in->time_base);
    if (!track->copy) {
      if (auto problem = video ? openVideoCoders(*track) : openAudioCoders(*track)) {
        // Sound that cannot be decoded is left out rather than losing the film.
        if (!video && problem->status == VideoExportStatus::Unreadable) return std::nullopt;
        return problem;
      }
    }
    track->out = avformat_new_stream(output_context_.get(), nullptr);
    if (!track->out) return outcome(VideoExportStatus::Failed, "out of memory");
    const int parameters = track->copy ? avcodec_parameters_copy(track->out->codecpar, in->codecpar)
                                       : avcodec_parameters_from_context(track->out->codecpar, track->encoder.get());
    if (parameters < 0) return failed("out of memory", parameters);
    if (track->copy) {
      // The source container's tag means nothing in an MP4; HEVC is tagged as players expect it.
      track->out->codecpar->codec_tag = in->codecpar->codec_id == AV_CODEC_ID_HEVC ? MKTAG('h', 'v', 'c', '1') : 0;
      track->out->time_base = in->time_base;
    } else {
      track->out->time_base = track->encoder->time_base;
      if (video) track->out->avg_frame_rate = track->encoder->framerate;
      if (video) track->out->sample_aspect_ratio = track->encoder->sample_aspect_ratio;
    }
    track->out->disposition = in->disposition & AV_DISPOSITION_DEFAULT;
    keepDisplayMatrix(*track);
    track_of_[static_cast<std::size_t>(in->index)] = static_cast<int>(tracks_.size());
    tracks_.push_back(std::move(track));
    return std::nullopt;
  }

  // A phone's film stands upright by its display matrix; the exported one keeps it.
  static void keepDisplayMatrix(Track& track) {
    const std::int32_t* matrix = displayMatrixOf(*track.in);
    if (!matrix) return;
    const std::size_t size = 9 * sizeof(std::int32_t);
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    AVPacketSideData* kept = av_packet_side_data_new(&track.out->codecpar->coded_side_data,
                                                     &track.out->codecpar->nb_coded_side_data,
                                                     AV_PKT_DATA_DISPLAYMATRIX, size, 0);
    if (kept) std::memcpy(kept->data, matrix, size);
#else
    if (std::uint8_t* kept = av_stream_new_side_data(track.out, AV_PKT_DATA_DISPLAYMATRIX, size))
      std::memcpy(kept, matrix, size);
#endif
  }

  CodecPtr openDecoder(const AVStream& in, std::optional<VideoExportResult>& problem) {
    const AVCodec* codec = avcodec_find_decoder(in.codecpar->codec_id);
    if (!codec) {
      problem = outcome(VideoExportStatus::Unreadable, std::string("no decoder for ") + avcodec_get_name(in.codecpar->codec_id));
      return nullptr;
    }
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), in.codecpar) < 0) {
      problem = outcome(VideoExportStatus::Failed, "out of memory");
      return nullptr;
    }
    decoder->pkt_timebase = in.time_base;
    decoder->thread_count = 0;  // as many as the machine has
    if (const int opened = avcodec_open2(decoder.get(), codec, nullptr); opened < 0) {
      problem = outcome(VideoExportStatus::Unreadable, "the decoder refuses the stream: " + errorText(opened));
      return nullptr;
    }
    return decoder;
  }

  std::optional<VideoExportResult> openVideoCoders(Track& track) {
    std::optional<VideoExportResult> problem;
    track.decoder = openDecoder(*track.in, problem);
    if (!track.decoder) return problem;
    const int width = track.decoder->width, height = track.decoder->height;
    if (width <= 0 || height <= 0) return outcome(VideoExportStatus::Unreadable, "the video has no picture size");
    const auto [outWidth, outHeight] = fittedSize(width, height);
    AVRational rate = av_guess_frame_rate(input_.get(), track.in, nullptr);
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{30, 1};

    std::string tried;
    for (const AVCodec* codec : videoEncoders()) {
      CodecPtr encoder(avcodec_alloc_context3(codec));
      if (!encoder) return outcome(VideoExportStatus::Failed, "out of memory");
      encoder->width = outWidth;
      encoder->height = outHeight;
      // The pixels keep their shape, whether the codec or the container told it.
      encoder->sample_aspect_ratio = av_guess_sample_aspect_ratio(input_.get(), track.in, nullptr);
      encoder->pix_fmt = AV_PIX_FMT_YUV420P;
      if (codec->pix_fmts) {
        bool yuv420 = false;
        for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
          yuv420 = yuv420 || *format == AV_PIX_FMT_YUV420P;
        if (!yuv420) encoder->pix_fmt = codec->pix_fmts[0];
      }
      encoder->framerate = rate;
      // MPEG-4 Part 2 takes a time base of at most 16 bits; the frame rate's is that.
      encoder->time_base = codec->id == AV_CODEC_ID_H264 ? track.in->time_base : av_inv_q(rate);
      if (output_context_->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      encoder->thread_count = 0;
      AVDictionary* options = nullptr;
      if (std::strcmp(codec->name, "libx264") == 0) {
        // A medium quality, at the speed a phone's export would take.
        av_dict_set(&options, "crf", "23", 0);
        av_dict_set(&options, "preset", "veryfast", 0);
      } else {
        // About 0.1 bit per pixel and frame.
        encoder->bit_rate = std::max<std::int64_t>(
            200'000, static_cast<std::int64_t>(outWidth * static_cast<double>(outHeight) * av_q2d(rate) * 0.1));
      }
      const int opened = avcodec_open2(encoder.get(), codec, &options);
      av_dict_free(&options);
      if (opened < 0) {
        tried += std::string(tried.empty() ? "" : ", ") + codec->name + " (" + errorText(opened) + ")";
        continue;
      }
      track.encoder = std::move(encoder);
      return std::nullopt;
    }
    return outcome(VideoExportStatus::Failed, "no video encoder opens: " + (tried.empty() ? "none at hand" : tried));
  }

  std::optional<VideoExportResult> openAudioCoders(Track& track) {
    std::optional<VideoExportResult> problem;
    track.decoder = openDecoder(*track.in, problem);
    if (!track.decoder) return problem;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return outcome(VideoExportStatus::Failed, "no AAC encoder");
    CodecPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) return outcome(VideoExportStatus::Failed, "out of memory");
    AVChannelLayout inLayout{};
    layoutOf(track.decoder->ch_layout, inLayout);
    av_channel_layout_default(&encoder->ch_layout, std::min(2, inLayout.nb_channels));
    av_channel_layout_uninit(&inLayout);
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // The source's rate where the encoder takes it, else 44.1 kHz.
    int rate = track.decoder->sample_rate > 0 ? track.decoder->sample_rate : 44100;
    if (codec->supported_samplerates) {
      bool supported = false;
      for (const int* r = codec->supported_samplerates; *r; ++r) supported = supported || *r == rate;
      if (!supported) rate = 44100;
    }
    encoder->sample_rate = rate;
    encoder->time_base = AVRational{1, rate};
    encoder->bit_rate = 64'000LL * encoder->ch_layout.nb_channels;
    if (output_context_->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder.get(), codec, nullptr); opened < 0)
      return failed("the AAC encoder does not open", opened);
    track.encoder = std::move(encoder);
    if (setUpResampler(track, track.decoder->ch_layout, track.decoder->sample_fmt, track.decoder->sample_rate) < 0)
      return outcome(VideoExportStatus::Unreadable, "the sound cannot be converted");
    track.fifo.reset(av_audio_fifo_alloc(track.encoder->sample_fmt, track.encoder->ch_layout.nb_channels,
                                         std::max(track.encoder->frame_size, 1024)));
    if (!track.fifo) return outcome(VideoExportStatus::Failed, "out of memory");
    return std::nullopt;
  }

  // The layout of `channels`, with the usual one for its count where the source names none.
  static void layoutOf(const AVChannelLayout& channels, AVChannelLayout& layout) {
    if (channels.order == AV_CHANNEL_ORDER_UNSPEC || channels.nb_channels <= 0)
      av_channel_layout_default(&layout, std::max(1, channels.nb_channels));
    else
      av_channel_layout_copy(&layout, &channels);
  }

  // (Re)makes the track's resampler for sound of this layout, format and rate, into the encoder's.
  static int setUpResampler(Track& track, const AVChannelLayout& channels, int format, int rate) {
    AVCodecContext& encoder = *track.encoder;
    if (rate <= 0) rate = encoder.sample_rate;
    AVChannelLayout layout{};
    layoutOf(channels, layout);
    SwrContext* resampler = track.resampler.release();
    int made = swr_alloc_set_opts2(&resampler, &encoder.ch_layout, encoder.sample_fmt, encoder.sample_rate, &layout,
                                   static_cast<AVSampleFormat>(format), rate, 0, nullptr);
    track.resampler.reset(resampler);
    if (made >= 0) made = swr_init(resampler);
    av_channel_layout_uninit(&track.resamplerLayout);
    track.resamplerLayout = layout;  // owned by the track from here
    track.resamplerFormat = made < 0 ? AV_SAMPLE_FMT_NONE : format;
    track.resamplerRate = made < 0 ? 0 : rate;
    return made;
  }

  // Sound can change its channels, rate or sample format from one frame to the next (a broadcast
  // between programmes): the resampler takes what it was set up for, so it is set up again, after
  // handing on what it holds of the sound before.
  int followSoundChanges(Track& track, const AVFrame& frame) {
    AVChannelLayout layout{};
    layoutOf(frame.ch_layout, layout);
    const int rate = frame.sample_rate > 0 ? frame.sample_rate : track.resamplerRate;
    const bool same = av_channel_layout_compare(&layout, &track.resamplerLayout) == 0 &&
                      frame.format == track.resamplerFormat && rate == track.resamplerRate;
    av_channel_layout_uninit(&layout);
    if (same) return 0;
    if (track.resamplerRate > 0)
      if (const int drained = drainResampler(track, false); drained < 0) return drained;
    return setUpResampler(track, frame.ch_layout, frame.format, rate);
  }

  // Converts what the resampler still holds and queues it (`last`: with the part of a frame left).
  int drainResampler(Track& track, bool last) {
    const int room = swr_get_out_samples(track.resampler.get(), 0);
    int converted = 0;
    if (room > 0) {
      if (const int grown = growConverted(track, room); grown < 0) return grown;
      converted = swr_convert(track.resampler.get(), track.converted.data(), room, nullptr, 0);
      if (converted < 0) return converted;
    }
    return queueSound(track, converted, last);
  }

  int write(Track& track, AVPacket* packet) {
    packet->stream_index = track.out->index;
    packet->pos = -1;
    ++track.packets;
    return av_interleaved_write_frame(output_context_.get(), packet);
  }

  int copyPacket(Track& track, AVPacket* packet) {
    if (packet->pts != AV_NOPTS_VALUE) packet->pts -= track.offset;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts -= track.offset;
    av_packet_rescale_ts(packet, track.in->time_base, track.out->time_base);
    // The MP4 takes only rising decoding times. Times that step back too little to be a jump of the
    // clock (a second recording whose first pictures decode a little before the first one's last)
    // make the track run on from its last packet, this much later from here on, all its packets
    // alike so that their order on the screen stays.
    if (packet->dts != AV_NOPTS_VALUE && track.writtenDts != AV_NOPTS_VALUE && packet->dts + track.lead <= track.writtenDts)
      track.lead = track.writtenDts + 1 - packet->dts;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += track.lead;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += track.lead;
    if (packet->dts != AV_NOPTS_VALUE) track.writtenDts = packet->dts;
    return write(track, packet);
  }

  // Sends one packet (null: the end) through the decoder and whatever frames it gives through the
  // encoder. A packet the decoder cannot read is skipped, as players do.
  int decodePacket(Track& track, const AVPacket* packet) {
    const int sent = avcodec_send_packet(track.decoder.get(), packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && packet) return 0;
    FramePtr frame(av_frame_alloc());
    for (;;) {
      if (cancelled_.load()) return AVERROR_EXIT;  // the end's frames take a while to encode
      const int received = avcodec_receive_frame(track.decoder.get(), frame.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
      if (received < 0) {
        if (packet) return 0;  // a broken picture: the next one may decode
        break;
      }
      const int encoded = track.in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? encodePicture(track, frame.get())
                                                                                : encodeSound(track, frame.get());
      av_frame_unref(frame.get());
      if (encoded < 0) return encoded;
    }
    if (packet) return 0;
    if (track.in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
      if (const int rest = finishSound(track); rest < 0) return rest;
    return encodeFrame(track, nullptr);
  }

  int encodePicture(Track& track, AVFrame* frame) {
    AVCodecContext& encoder = *track.encoder;
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) pts = av_rescale_q(pts - track.offset, track.in->time_base, encoder.time_base);
    if (pts == AV_NOPTS_VALUE) {
      // No time: one frame after the last.
      const std::int64_t step = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(encoder.framerate), encoder.time_base));
      pts = track.lastPts == AV_NOPTS_VALUE ? 0 : track.lastPts + step;
    } else if (track.lastPts != AV_NOPTS_VALUE && pts <= track.lastPts) {
      pts = track.lastPts + 1;
    }
    track.lastPts = pts;
    AVFrame* picture = frame;
    if (frame->width != encoder.width || frame->height != encoder.height || frame->format != encoder.pix_fmt) {
      track.scaler.reset(sws_getCachedContext(track.scaler.release(), frame->width, frame->height,
                                              static_cast<AVPixelFormat>(frame->format), encoder.width, encoder.height,
                                              encoder.pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
      if (!track.scaler) return AVERROR(EINVAL);
      if (!track.scaled) {
        track.scaled.reset(av_frame_alloc());
        track.scaled->width = encoder.width;
        track.scaled->height = encoder.height;
        track.scaled->format = encoder.pix_fmt;
        if (const int allocated = av_frame_get_buffer(track.scaled.get(), 0); allocated < 0) return allocated;
      }
      if (const int writable = av_frame_make_writable(track.scaled.get()); writable < 0) return writable;
      sws_scale(track.scaler.get(), frame->data, frame->linesize, 0, frame->height, track.scaled->data,
                track.scaled->linesize);
      picture = track.scaled.get();
    }
    picture->pts = pts;
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    return encodeFrame(track, picture);
  }

  int encodeSound(Track& track, const AVFrame* frame) {
    AVCodecContext& encoder = *track.encoder;
    const std::int64_t start = frame->best_effort_timestamp;
    const std::int64_t due = start == AV_NOPTS_VALUE
                                 ? AV_NOPTS_VALUE
                                 : av_rescale_q(start - track.offset, track.in->time_base, encoder.time_base);
    if (track.nextSample == AV_NOPTS_VALUE) {
      // The sound starts where the source's does, so it stays with the picture.
      track.nextSample = due == AV_NOPTS_VALUE ? 0 : std::max<std::int64_t>(0, due);
    } else if (due != AV_NOPTS_VALUE) {
      if (const int resumed = resumeSoundAt(track, due); resumed < 0) return resumed;
    }
    if (const int followed = followSoundChanges(track, *frame); followed < 0) return followed;
    const int room = swr_get_out_samples(track.resampler.get(), frame->nb_samples);
    if (room < 0) return room;
    if (const int grown = growConverted(track, room); grown < 0) return grown;
    const int converted = swr_convert(track.resampler.get(), track.converted.data(), room,
                                      const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) return converted;
    return queueSound(track, converted, false);
  }

  // Sound that left off while the picture went on (a microphone that dropped out) comes back beside
  // the picture: what came before the gap is encoded, its last frame made whole with silence, and the
  // sound goes on at `due` (in samples of the encoder).
  int resumeSoundAt(Track& track, std::int64_t due) {
    AVCodecContext& encoder = *track.encoder;
    const std::int64_t frameSize = encoder.frame_size > 0 ? encoder.frame_size : 1024;
    const std::int64_t queued =
        av_audio_fifo_size(track.fifo.get()) + swr_get_delay(track.resampler.get(), encoder.sample_rate);
    const std::int64_t end = track.nextSample + (queued + frameSize - 1) / frameSize * frameSize;
    if (due - end <= av_rescale_q(kSoundGapMicroseconds, AV_TIME_BASE_Q, encoder.time_base)) return 0;
    if (const int drained = drainResampler(track, false); drained < 0) return drained;
    // Drained, the resampler starts afresh for the sound after the gap.
    if (const int made = setUpResampler(track, track.resamplerLayout, track.resamplerFormat, track.resamplerRate); made < 0)
      return made;
    if (const int rest = av_audio_fifo_size(track.fifo.get()); rest > 0) {
      const int silence = static_cast<int>(frameSize) - rest;
      if (const int grown = growConverted(track, silence); grown < 0) return grown;
      av_samples_set_silence(track.converted.data(), 0, silence, encoder.ch_layout.nb_channels, encoder.sample_fmt);
      if (const int queuedSilence = queueSound(track, silence, false); queuedSilence < 0) return queuedSilence;
    }
    track.nextSample = due;
    return 0;
  }

  int growConverted(Track& track, int samples) {
    if (samples <= track.convertedCapacity) return 0;
    if (!track.converted.empty()) av_freep(&track.converted[0]);
    const int channels = track.encoder->ch_layout.nb_channels;
    track.converted.assign(static_cast<std::size_t>(channels), nullptr);
    const int allocated =
        av_samples_alloc(track.converted.data(), nullptr, channels, samples, track.encoder->sample_fmt, 0);
    if (allocated < 0) {
      track.converted.clear();
      track.convertedCapacity = 0;
      return allocated;
    }
    track.convertedCapacity = samples;
    return 0;
  }

  // Puts converted samples into the queue and encodes every whole frame of it; at the end also
  // the part of a frame that is left.
  int queueSound(Track& track, int samples, bool last) {
    AVCodecContext& encoder = *track.encoder;
    if (samples > 0 && av_audio_fifo_write(track.fifo.get(), reinterpret_cast<void**>(track.converted.data()), samples) < samples)
      return AVERROR(ENOMEM);
    const int frameSize = encoder.frame_size > 0 ? encoder.frame_size : 1024;
    while (av_audio_fifo_size(track.fifo.get()) >= frameSize || (last && av_audio_fifo_size(track.fifo.get()) > 0)) {
      const int available = std::min(frameSize, av_audio_fifo_size(track.fifo.get()));
      const bool shortAllowed = encoder.codec->capabilities &
                                (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
      FramePtr frame(av_frame_alloc());
      frame->nb_samples = shortAllowed ? available : frameSize;
      frame->format = encoder.sample_fmt;
      frame->sample_rate = encoder.sample_rate;
      if (const int copied = av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout); copied < 0) return copied;
      if (const int allocated = av_frame_get_buffer(frame.get(), 0); allocated < 0) return allocated;
      if (available < frame->nb_samples)
        av_samples_set_silence(frame->extended_data, available, frame->nb_samples - available,
                               encoder.ch_layout.nb_channels, encoder.sample_fmt);
      if (av_audio_fifo_read(track.fifo.get(), reinterpret_cast<void**>(frame->extended_data), available) < available)
        return AVERROR(EINVAL);
      frame->pts = track.nextSample;
      track.nextSample += frame->nb_samples;
      if (const int encoded = encodeFrame(track, frame.get()); encoded < 0) return encoded;
    }
    return 0;
  }

  int finishSound(Track& track) {
    if (track.nextSample == AV_NOPTS_VALUE) return 0;  // no sound was ever decoded
    return drainResampler(track, true);
  }

  // Sends a frame (null: the end) to the encoder and writes every packet it gives.
  int encodeFrame(Track& track, const AVFrame* frame) {
    int sent = avcodec_send_frame(track.encoder.get(), frame);
    if (sent < 0 && !(sent == AVERROR_EOF && !frame)) return sent;
    PacketPtr packet(av_packet_alloc());
    for (;;) {
      if (cancelled_.load()) return AVERROR_EXIT;  // an encoder emptying its look-ahead at the end
      const int received = avcodec_receive_packet(track.encoder.get(), packet.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return 0;
      if (received < 0) return received;
      av_packet_rescale_ts(packet.get(), track.encoder->time_base, track.out->time_base);
      if (const int written = write(track, packet.get()); written < 0) return written;
    }
  }

  const fs::path& source_;
  const fs::path& output_;
  const std::atomic<bool>& cancelled_;
  InputPtr input_;
  OutputPtr output_context_;
  std::vector<std::unique_ptr<Track>> tracks_;
  std::vector<int> track_of_;  // input stream -> track, -1 for streams left out
  bool created_ = false;       // the output file is ours to remove
  std::int64_t readUntil_ = AV_NOPTS_VALUE;  // see noteReadUntil
  // Recordings joined end to end, or a recorder's clock set again, make an MPEG-TS film's times start
  // again or leap ahead: microseconds added to every time read so far to close the jumps up.
  std::int64_t clockShift_ = 0;
  // A jump one track showed, waiting for another track's word (see take).
  struct ClockJump {
    int track = -1;
    std::int64_t amount = 0;  // microseconds
    std::int64_t from = 0;    // where the track's packet was due, on the clock as it ran
    std::int64_t at = 0;      // where it came
    std::vector<PacketPtr> held;
  };
  std::optional<ClockJump> clockJump_;
};

// Nothing when the file is no film container with a video stream that is more than an album cover.
std::optional<FilmInfo> readFilmInfo(const fs::path& file) {
  quietenLibraries();
  auto opened = openFilm(file);
  if (!opened.input) return std::nullopt;
  const AVFormatContext& input = *opened.input;
  const int video = videoStreamOf(input);
  if (video < 0) return std::nullopt;
  AVStream& stream = *input.streams[video];
  FilmInfo film;
  film.duration = wholeSeconds(input.duration, AVRational{1, AV_TIME_BASE});
  if (film.duration == 0) film.duration = wholeSeconds(stream.duration, stream.time_base);
  film.width = viewedWidth(opened.input.get(), &stream, nullptr, stream.codecpar->width);
  film.height = stream.codecpar->height;
  if (quarterTurnsOf(stream) % 2 == 1) std::swap(film.width, film.height);
  film.videoCodec = avcodec_get_name(stream.codecpar->codec_id);
  const int audio = av_find_best_stream(opened.input.get(), AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
  if (audio >= 0) film.audioCodec = avcodec_get_name(input.streams[audio]->codecpar->codec_id);
  return film;
}

// The picture turned by quarter turns clockwise.
FilmFrame turned(FilmFrame frame, int quarterTurns) {
  if (quarterTurns == 0) return frame;
  const bool sideways = quarterTurns % 2 == 1;
  FilmFrame out;
  out.width = sideways ? frame.height : frame.width;
  out.height = sideways ? frame.width : frame.height;
  out.rgba.resize(frame.rgba.size());
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      int tx = x, ty = y;
      if (quarterTurns == 1) tx = frame.height - 1 - y, ty = x;
      if (quarterTurns == 2) tx = frame.width - 1 - x, ty = frame.height - 1 - y;
      if (quarterTurns == 3) tx = y, ty = frame.width - 1 - x;
      std::memcpy(&out.rgba[(static_cast<std::size_t>(ty) * out.width + tx) * 4],
                  &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4], 4);
    }
  return out;
}

std::optional<FilmFrame> firstFrame(const fs::path& file, int longestSide) {
  quietenLibraries();
  // A still is taken on the main loop as a film is sent: its container's description will do.
  auto opened = openFilm(file, false);
  if (!opened.input) return std::nullopt;
  const int video = videoStreamOf(*opened.input);
  if (video < 0) return std::nullopt;
  AVStream& stream = *opened.input->streams[video];
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return std::nullopt;
  CodecPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0)
    return std::nullopt;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  bool ended = false;
  while (!ended) {
    const int read = av_read_frame(opened.input.get(), packet.get());
    if (read < 0) {
      ended = true;
      avcodec_send_packet(decoder.get(), nullptr);
    } else if (packet->stream_index == video) {
      avcodec_send_packet(decoder.get(), packet.get());
    }
    av_packet_unref(packet.get());
    if (avcodec_receive_frame(decoder.get(), frame.get()) < 0) continue;
    // The picture as a viewer sees it (its pixels' shape applied), made smaller to fit.
    const int viewed = viewedWidth(opened.input.get(), &stream, frame.get(), frame->width);
    const int side = std::max(viewed, frame->height);
    const double scale = longestSide > 0 && side > longestSide ? static_cast<double>(longestSide) / side : 1.0;
    FramePtr rgba(av_frame_alloc());
    if (!rgba) return std::nullopt;
    rgba->width = std::max(1, static_cast<int>(std::lround(viewed * scale)));
    rgba->height = std::max(1, static_cast<int>(std::lround(frame->height * scale)));
    rgba->format = AV_PIX_FMT_RGBA;
    // The converter writes whole blocks of pixels, past a row's end: it gets rows of its own
    // alignment, padded at the end, and the picture is copied out of them.
    if (av_frame_get_buffer(rgba.get(), 0) < 0) return std::nullopt;
    ScalerPtr scaler(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    rgba->width, rgba->height, AV_PIX_FMT_RGBA, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler) return std::nullopt;
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, rgba->data, rgba->linesize) != rgba->height)
      return std::nullopt;
    FilmFrame picture;
    picture.width = rgba->width;
    picture.height = rgba->height;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    picture.rgba.resize(row * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
      std::memcpy(&picture.rgba[row * static_cast<std::size_t>(y)], rgba->data[0] + static_cast<std::ptrdiff_t>(y) * rgba->linesize[0], row);
    return turned(std::move(picture), quarterTurnsOf(stream));
  }
  return std::nullopt;
}

VideoExportResult exportFilm(const fs::path& source, const fs::path& output, const std::atomic<bool>& cancelled) {
  quietenLibraries();
  return Exporter(source, output, cancelled).run();
}

std::string h264EncoderName() {
  for (const AVCodec* codec : videoEncoders())
    if (codec->id == AV_CODEC_ID_H264) return codec->name;
  return "";
}

}  // namespace film_module

}  // namespace media
