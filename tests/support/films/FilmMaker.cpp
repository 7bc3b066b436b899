/*
 * Writes synthetic films with FFmpeg and reads facts back out of film files. Writing opens the
 * encoders, adds their streams and the header, then paints one picture at a time and follows it
 * with the tone up to that picture's end; both kinds of frame pass through one encode-and-write
 * step, and the encoders are drained before the trailer. The reading functions each open the file
 * anew and keep nothing between calls. The exported function at the end hands all of them out as a
 * table of pointers.
 */
#include "support/films/FilmMaker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

namespace test::film_maker {

namespace fs = std::filesystem;

// Encodes frames (null: the end) and writes what comes out, `shift` microseconds later; false on an
// error.
bool encodeAndWrite(AVCodecContext* encoder, AVFrame* frame, AVFormatContext* output, AVStream* stream,
                    std::int64_t shift) {
  // A null frame puts the encoder into draining, and the loop below then runs to AVERROR_EOF.
  // After an ordinary frame, EAGAIN only means that the encoder wants more input, so one call may
  // write no packet or several.
  if (avcodec_send_frame(encoder, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  for (;;) {
    const int received = avcodec_receive_packet(encoder, packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) {
      ok = false;
      break;
    }
    // The muxer may have replaced the stream's time base when the header was written, so packet
    // times are converted here. Picture 3 at 25 a second, in units of 1/25, becomes 10800 in a
    // stream that counts in 1/90000.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    const std::int64_t later = av_rescale_q(shift, AV_TIME_BASE_Q, stream->time_base);
    // Both times move by the same amount, which keeps the distance between decoding and showing. A
    // time that is not set stays unset.
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += later;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += later;
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so the next round can
    // receive into it without an unref.
    if (av_interleaved_write_frame(output, packet) < 0) {
      ok = false;
      break;
    }
  }
  av_packet_free(&packet);
  return ok;
}

// The film's picture `index`: red (Y 81, U 90, V 240), with a white square of a fifth of the
// height moving along the top.
void paint(AVFrame* frame, int index, int width, int height, bool grain) {
  const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  // Shifts from picture size to chroma size: 1 and 1 for 4:2:0, 1 and 0 for 4:2:2. The loops below
  // write one byte per sample into three separate planes, so the pixel format has to be 8-bit
  // planar YUV.
  const int across = layout ? layout->log2_chroma_w : 1, down = layout ? layout->log2_chroma_h : 1;
  // The encoder may still hold the buffers of the picture before, as it does when it reorders
  // pictures; this gives the frame its own copy before they are painted over.
  av_frame_make_writable(frame);
  // The seed depends on the index alone, so the grain differs from picture to picture but is the
  // same in every run.
  std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(index);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t luma = 81;
      if (grain) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Stays within 71 to 93, around the plain 81. With noise bits of 10 and x + y + index =
        // 12, it is 71 + 10 + 4 = 85.
        luma = static_cast<std::uint8_t>(71 + (noise & 15) + ((x + y + index) & 7));
      }
      frame->data[0][y * frame->linesize[0] + x] = luma;
    }
  for (int y = 0; y < height >> down; ++y)
    for (int x = 0; x < width >> across; ++x) {
      frame->data[1][y * frame->linesize[1] + x] = 90;
      frame->data[2][y * frame->linesize[2] + x] = 240;
    }
  // Rounded down to an even number so that the square covers whole chroma samples: a height of 240
  // gives 48, a height of 36 gives 7 and then 6.
  const int side = std::max(2, height / 5) & ~1;
  // Four pixels further with each picture, wrapping before the right edge. At 320x240 the range is
  // 272, so picture 70 is at 280 % 272 = 8. The lower bound of 1 avoids a division by zero when
  // the square is as wide as the picture.
  const int left = (index * 4) % std::max(1, width - side) & ~1;
  for (int y = 0; y < side; ++y)
    for (int x = left; x < left + side && x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = 235;
  for (int y = 0; y < side >> down; ++y)
    for (int x = left >> across; x < (left + side) >> across && x < width >> across; ++x) {
      frame->data[1][y * frame->linesize[1] + x] = 128;
      frame->data[2][y * frame->linesize[2] + x] = 128;
    }
}

// A sound encoder at 44.1 kHz for `channels` channels in their default layout; null when it does not
// open or takes samples in a format the tone is not written in.
AVCodecContext* openSoundEncoder(const std::string& name, int channels, AVFormatContext* output) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  AVCodecContext* audio = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!audio) return nullptr;
  // The first format the encoder lists, or 16-bit samples when it lists none.
  audio->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  audio->sample_rate = 44100;
  audio->time_base = AVRational{1, 44100};
  av_channel_layout_default(&audio->ch_layout, channels);
  audio->bit_rate = 64'000LL * channels;
  // Containers with this flag keep the codec's setup in their own header rather than in the
  // packets. The encoder has to know before it is opened.
  if (output->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const bool written = audio->sample_fmt == AV_SAMPLE_FMT_FLTP || audio->sample_fmt == AV_SAMPLE_FMT_S16;
  // Freeing also sets the pointer to null, which is how a failure reaches the caller.
  if (!written || avcodec_open2(audio, codec, nullptr) < 0) avcodec_free_context(&audio);
  return audio;
}

// One encoder frame of a 440 Hz tone on every channel, from sample `at` on.
bool writeTone(AVCodecContext* audio, AVFrame* sound, std::int64_t at, int samples, AVFormatContext* output,
               AVStream* stream, std::int64_t shift) {
  // Drops the buffer of the frame before, which the encoder may still be holding, and clears the
  // fields. They are set again first because av_frame_get_buffer() works out the size from them.
  av_frame_unref(sound);
  sound->nb_samples = samples;
  sound->format = audio->sample_fmt;
  sound->sample_rate = audio->sample_rate;
  av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
  if (av_frame_get_buffer(sound, 0) < 0) return false;
  const int channels = audio->ch_layout.nb_channels;
  for (int s = 0; s < samples; ++s) {
    // The phase comes from the absolute sample number, so the wave runs on without a jump from one
    // frame to the next.
    const double v = 0.4 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(at + s) / 44100);
    for (int c = 0; c < channels; ++c) {
      // FLTP has one plane per channel; S16 has all channels interleaved in the first plane, so in
      // stereo sample 3 of channel 1 is at 3 * 2 + 1 = 7.
      if (audio->sample_fmt == AV_SAMPLE_FMT_FLTP)
        reinterpret_cast<float*>(sound->extended_data[c])[s] = static_cast<float>(v);
      else
        reinterpret_cast<std::int16_t*>(sound->data[0])[s * channels + c] = static_cast<std::int16_t>(v * 32767);
    }
  }
  sound->pts = at;
  return encodeAndWrite(audio, sound, output, stream, shift);
}

// Declared ahead because makeFilm() and makeRestartingFilm() call each other. The recursion is one
// level deep, as the half film has clockRestartsHalfway cleared.
bool makeFilm(const fs::path& path, const FilmSpec& spec);

// The film of half the length, written twice into one file.
bool makeRestartingFilm(const fs::path& path, const FilmSpec& spec) {
  // All other fields carry over, so a sound gap or a change of channels falls within each half.
  // The second copy has the same bytes and so the same timestamps, which makes the clock jump
  // back; this suits containers that can be joined end to end, such as MPEG-TS.
  FilmSpec half = spec;
  half.seconds = spec.seconds / 2;
  half.clockRestartsHalfway = false;
  if (!makeFilm(path, half)) return false;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(path, std::ios::binary | std::ios::app);
  return !bytes.empty() && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).good();
}

// Each stage runs only while `ok` holds, and a failure falls through to the frees at the end,
// which accept what was never allocated. A film that fails after the file was opened can leave a
// partial file at the path.
bool makeFilm(const fs::path& path, const FilmSpec& spec) {
  if (spec.clockRestartsHalfway) return makeRestartingFilm(path, spec);
  // Only ever makes FFmpeg quieter: a level already below errors is kept. The setting holds for
  // the whole process.
  if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
  const std::int64_t shift = std::llround(spec.firstTime * AV_TIME_BASE);
  AVFormatContext* output = nullptr;
  if (avformat_alloc_output_context2(&output, nullptr, spec.container.c_str(), path.c_str()) < 0) return false;
  bool ok = true;
  const AVCodec* videoCodec = avcodec_find_encoder_by_name(spec.videoEncoder.c_str());
  AVCodecContext* video = videoCodec ? avcodec_alloc_context3(videoCodec) : nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  ok = video != nullptr;
  if (ok) {
    video->width = spec.width;
    video->height = spec.height;
    video->pix_fmt = av_get_pix_fmt(spec.pixelFormat.c_str());
    // One tick is one picture, so a picture's pts is simply its index.
    video->time_base = AVRational{1, spec.framesPerSecond};
    video->framerate = AVRational{spec.framesPerSecond, 1};
    video->gop_size = spec.framesPerSecond;
    video->max_b_frames = 2;  // pictures out of order, as cameras write them
    video->bit_rate = 400'000;
    if (spec.pixelWidth > 0 && spec.pixelHeight > 0) video->sample_aspect_ratio = AVRational{spec.pixelWidth, spec.pixelHeight};
    if (output->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (spec.videoEncoder == "libx264") av_dict_set(&options, "preset", spec.preset.c_str(), 0);
    if (spec.grain) video->bit_rate = 8'000'000;  // what a phone films 720p at
    ok = avcodec_open2(video, videoCodec, &options) >= 0;
    av_dict_free(&options);
  }
  if (ok) {
    videoStream = avformat_new_stream(output, nullptr);
    // Copied after the encoder is opened, since opening fills in the setup data that the
    // container's header needs.
    ok = videoStream && avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
    if (ok) {
      videoStream->time_base = video->time_base;
      videoStream->sample_aspect_ratio = video->sample_aspect_ratio;
    }
    if (ok && spec.rotation != 0) {
      // A 3x3 matrix of 32-bit numbers. The rotation is only noted in the stream for players to
      // apply; the pictures themselves are encoded upright.
      auto* matrix = reinterpret_cast<std::int32_t*>(
          av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
      ok = matrix != nullptr;
      if (ok) av_display_rotation_set(matrix, spec.rotation);
    }
  }
  if (ok && !spec.audioEncoder.empty()) {
    audio = openSoundEncoder(spec.audioEncoder, spec.channels, output);
    ok = audio != nullptr;
    if (ok) {
      audioStream = avformat_new_stream(output, nullptr);
      ok = audioStream && avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
      if (ok) audioStream->time_base = audio->time_base;
    }
  }
  AVDictionary* muxing = nullptr;
  // Makes the MP4 and MOV muxers move the index ahead of the media data when the trailer is
  // written. A muxer without this option leaves the entry in the dictionary, which is freed below.
  if (spec.indexFirst) av_dict_set(&muxing, "movflags", "+faststart", 0);
  ok = ok && avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, &muxing) >= 0;
  av_dict_free(&muxing);

  if (ok) {
    picture->width = spec.width;
    picture->height = spec.height;
    picture->format = video->pix_fmt;
    ok = av_frame_get_buffer(picture, 0) >= 0;
  }
  // Rounded to whole pictures: half a second at 25 a second is 12.5 and gives 13.
  const int frames = static_cast<int>(std::lround(spec.seconds * spec.framesPerSecond));
  // Encoders that accept any number of samples, such as PCM, report a frame size of 0; they get
  // 1024.
  const int soundFrame = audio && audio->frame_size > 0 ? audio->frame_size : 1024;
  bool changed = false;
  const std::int64_t samples = static_cast<std::int64_t>(std::llround(spec.seconds * 44100));
  std::int64_t soundAt = 0;
  for (int i = 0; ok && i < frames; ++i) {
    paint(picture, i, spec.width, spec.height, spec.grain);
    picture->pts = i;
    ok = encodeAndWrite(video, picture, output, videoStream, shift);
    // The sound up to this picture's end, in the encoder's frames.
    const std::int64_t until = std::min<std::int64_t>(samples, (i + 1) * 44100LL / spec.framesPerSecond);
    // Only whole frames are written, and what is left over waits for the next picture. At 25
    // pictures a second and 1024 samples a frame, the first picture allows 1764 samples and so one
    // frame; the second allows 3528 and so two more. A tail shorter than a frame is not written.
    while (ok && audio && soundAt + soundFrame <= until) {
      if (spec.channelsFromHalfway > 0 && !changed && soundAt >= samples / 2) {
        // The rest of the sound in other channels, in the same stream: the encoder is started again.
        changed = true;
        // An open encoder keeps its channel layout, so the old one is drained to get its last
        // packets out before it is replaced. In a film of two seconds the halfway mark is sample
        // 44100, and with frames of 1024 the change comes at 45056, the first frame to start past
        // it.
        ok = encodeAndWrite(audio, nullptr, output, audioStream, shift);
        avcodec_free_context(&audio);
        audio = ok ? openSoundEncoder(spec.audioEncoder, spec.channelsFromHalfway, output) : nullptr;
        ok = audio != nullptr;
        if (!ok) break;
      }
      const double at = static_cast<double>(soundAt) / 44100;
      if (at < spec.soundMissingFrom || at >= spec.soundMissingUntil)
        ok = writeTone(audio, sound, soundAt, soundFrame, output, audioStream, shift);
      // Moves on even when the frame was left out, so the gap stays a gap and later sound keeps
      // its place beside the pictures. Whole frames are judged by their start: for a gap from 1 to
      // 2 seconds, those starting at samples 44100 to 88199 are missing.
      soundAt += soundFrame;
    }
  }
  // The encoders hold frames back, for reordering among other things; without draining, the film
  // would lose its end. Both have to be done before the trailer closes the file.
  ok = ok && encodeAndWrite(video, nullptr, output, videoStream, shift);
  if (ok && audio) ok = encodeAndWrite(audio, nullptr, output, audioStream, shift);
  ok = ok && av_write_trailer(output) >= 0;

  av_frame_free(&picture);
  av_frame_free(&sound);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  // Freeing the format context does not close the file, so it is closed first, while the context
  // still points to it.
  if (output->pb) avio_closep(&output->pb);
  avformat_free_context(output);
  return ok;
}

std::optional<DecodedPicture> firstPicture(const fs::path& path) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  std::optional<DecodedPicture> found;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVCodec* codec = nullptr;
  int index = -1;
  if (avformat_find_stream_info(input, nullptr) >= 0)
    index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index >= 0 && codec) {
    decoder = avcodec_alloc_context3(codec);
    // A decoder that cannot be set up is freed and becomes null, which skips the loop below and
    // returns nothing.
    if (avcodec_parameters_to_context(decoder, input->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0)
      avcodec_free_context(&decoder);
  }
  bool ended = false;
  while (decoder && !found && !ended) {
    const int read = av_read_frame(input, packet);
    if (read < 0) {
      ended = true;
      // A null packet makes the decoder give up pictures it holds back for reordering. The loop
      // below collects them in this same round, so a film of a single picture is found too.
      avcodec_send_packet(decoder, nullptr);
    } else if (packet->stream_index == index) {
      avcodec_send_packet(decoder, packet);
    }
    av_packet_unref(packet);
    while (!found && avcodec_receive_frame(decoder, frame) >= 0) {
      // The middle pixel, in RGB.
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(frame->width) * 3 * static_cast<std::size_t>(frame->height));
      std::uint8_t* out[4] = {rows.data(), nullptr, nullptr, nullptr};
      int outLines[4] = {frame->width * 3, 0, 0, 0};
      SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                          nullptr);
      if (scaler) {
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, out, outLines);
        sws_freeContext(scaler);
        // Three bytes per pixel and no padding between rows: at 320x240 the offset is (120 * 320 +
        // 160) * 3 = 115680. In a film from paint() this point lies below the white square, so it
        // shows the background.
        const std::size_t at = (static_cast<std::size_t>(frame->height / 2) * static_cast<std::size_t>(frame->width) +
                                static_cast<std::size_t>(frame->width / 2)) * 3;
        found = DecodedPicture{frame->width, frame->height, rows[at], rows[at + 1], rows[at + 2]};
      }
      av_frame_unref(frame);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&input);
  return found;
}

std::string containerOf(const fs::path& path) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return "";
  // The name of the demuxer FFmpeg picked, which may be a list of names covering a family of
  // formats, as for MP4. It is copied before the input is closed.
  std::string name = input->iformat->name;
  avformat_close_input(&input);
  return name;
}

// The film's best stream of that kind, read by `read` (input, stream index); nothing when the file
// cannot be read or has no such stream.
template <typename Facts, typename Read>
std::optional<Facts> readBestStream(const fs::path& path, AVMediaType type, Read read) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
  std::optional<Facts> facts;
  const int index =
      avformat_find_stream_info(input, nullptr) >= 0 ? av_find_best_stream(input, type, -1, -1, nullptr, 0) : -1;
  if (index >= 0) facts = read(input, index);
  avformat_close_input(&input);
  return facts;
}

std::optional<VideoFacts> videoFactsOf(const fs::path& path) {
  return readBestStream<VideoFacts>(path, AVMEDIA_TYPE_VIDEO, [](AVFormatContext* input, int index) {
    const AVStream* stream = input->streams[index];
    const AVCodecParameters* codec = stream->codecpar;
    VideoFacts facts;
    const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(codec->format));
    facts.pixelFormat = format ? format : "";
    const char* profile = avcodec_profile_name(codec->codec_id, codec->profile);
    facts.profile = profile ? profile : "";
    facts.width = codec->width;
    facts.height = codec->height;
    std::size_t size = 0;
    // FFmpeg sets this angle clockwise but reads it counterclockwise, so a film made with a
    // rotation of 90 reads back as -90 where the container keeps the matrix.
    if (const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        matrix && size >= 9 * sizeof(std::int32_t))
      facts.rotation = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    // Negative when there is no sound; no packet has such an index, so the second slots below then
    // stay unset.
    const int sound = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, index, nullptr, 0);
    std::int64_t first[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE}, end[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
      if (packet->stream_index == index) facts.bytes += packet->size;
      const int which = packet->stream_index == index ? 0 : packet->stream_index == sound ? 1 : -1;
      if (which >= 0 && packet->pts != AV_NOPTS_VALUE) {
        // Packets come in decoding order, so the first and last read need not be the earliest and
        // latest shown. For pts 0, 3, 1, 2 of length 1 the span is 0 to 4, or 0.16 seconds in
        // units of 1/25.
        if (first[which] == AV_NOPTS_VALUE || packet->pts < first[which]) first[which] = packet->pts;
        if (end[which] == AV_NOPTS_VALUE || packet->pts + packet->duration > end[which])
          end[which] = packet->pts + packet->duration;
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    auto seconds = [&](int which, int streamIndex) {
      if (first[which] == AV_NOPTS_VALUE) return 0.0;
      return static_cast<double>(end[which] - first[which]) * av_q2d(input->streams[streamIndex]->time_base);
    };
    facts.pictureSeconds = seconds(0, index);
    if (sound >= 0) facts.soundSeconds = seconds(1, sound);
    return facts;
  });
}

std::optional<SoundFacts> soundFactsOf(const fs::path& path) {
  return readBestStream<SoundFacts>(path, AVMEDIA_TYPE_AUDIO, [](AVFormatContext* input, int index) {
    const AVStream* stream = input->streams[index];
    SoundFacts facts;
    facts.channels = stream->codecpar->ch_layout.nb_channels;
    std::int64_t first = AV_NOPTS_VALUE, end = AV_NOPTS_VALUE;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
      if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
        if (first == AV_NOPTS_VALUE || packet->pts < first) first = packet->pts;
        if (end == AV_NOPTS_VALUE || packet->pts + packet->duration > end) end = packet->pts + packet->duration;
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The span from the earliest start to the latest end, so a gap in the middle counts as part of
    // the length. It is left alone when no packet has a time.
    if (first != AV_NOPTS_VALUE) facts.seconds = static_cast<double>(end - first) * av_q2d(stream->time_base);
    return facts;
  });
}

// Lists the packets of the best picture and sound streams in the order the file gives them. The
// list is empty when the file cannot be opened or has no picture stream, even if it has sound.
std::vector<PacketTimes> packetTimesOf(const fs::path& path) {
  std::vector<PacketTimes> times;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return times;
  const int video = avformat_find_stream_info(input, nullptr) >= 0
                        ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                        : -1;
  const int sound = video >= 0 ? av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0) : -1;
  AVPacket* packet = av_packet_alloc();
  while (video >= 0 && av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == video || packet->stream_index == sound) {
      const double unit = av_q2d(input->streams[packet->stream_index]->time_base);
      // An unset time becomes NaN, which compares unequal even to itself, so callers have to test
      // for it with std::isnan().
      auto seconds = [unit](std::int64_t t) { return t == AV_NOPTS_VALUE ? NAN : static_cast<double>(t) * unit; };
      times.push_back({packet->stream_index == sound, seconds(packet->dts), seconds(packet->pts),
                       seconds(packet->duration)});
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&input);
  return times;
}

}  // namespace test::film_maker

// C linkage and default visibility keep the name plain and exported, so it can be looked up in a
// loaded library. The calls pass C++ types, so both sides must agree on these headers and on the
// standard library.
extern "C" __attribute__((visibility("default"))) void vavo_test_films_v1(test::FilmMakerCalls* calls) {
  calls->makeFilm = &test::film_maker::makeFilm;
  calls->firstPicture = &test::film_maker::firstPicture;
  calls->containerOf = &test::film_maker::containerOf;
  calls->videoFactsOf = &test::film_maker::videoFactsOf;
  calls->soundFactsOf = &test::film_maker::soundFactsOf;
  calls->packetTimesOf = &test::film_maker::packetTimesOf;
}
