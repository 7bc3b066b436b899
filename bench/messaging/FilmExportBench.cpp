// A film sent from the chat: exporting a 30 s 720p H.264 QuickTime film to MP4 (copied) and a 10 s
// 720p MPEG-4 AVI (encoded again to H.264/AAC) through the media layer's export session against the
// same FFmpeg calls in a minimal loop, and the main loop's longest pass, in wall time, while the chat
// exports a film of each kind against its longest pass when idle (the passes that take the pick and
// send the MP4 are printed apart).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/ImagePicker.h"
#include "media/VideoExportSession.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBarMoreView.h"
#include "SignedInKit.h"
#include "support/Ratio.h"
#include "support/media/FilmFiles.h"
#include "support/ui/UiEnvironment.h"
#include "sys/MainLoop.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

namespace film_export_bench {

namespace fs = std::filesystem;

// Closes both files and, when all went well, reads the output back as the export does.
bool closeAndReadBack(AVFormatContext* input, AVFormatContext* output, const fs::path& target, bool ok) {
  // Closing the file first flushes what is still buffered, so that the read below sees a finished
  // file. Both contexts are released here, and the caller's pointers to them must not be used
  // afterwards. The output is null when its allocation failed, which FFmpeg's free call accepts.
  if (output && output->pb) avio_closep(&output->pb);
  avformat_free_context(output);
  avformat_close_input(&input);
  AVFormatContext* check = nullptr;
  // After an earlier failure the && skips the read and check stays null, which
  // avformat_close_input accepts.
  ok = ok && avformat_open_input(&check, target.c_str(), nullptr, nullptr) >= 0 &&
       avformat_find_stream_info(check, nullptr) >= 0;
  avformat_close_input(&check);
  return ok;
}

// The remux as one would write it straight from FFmpeg's examples, reading the result back as the
// export does. False on any error.
bool directRemux(const fs::path& source, const fs::path& target) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) return false;
  AVFormatContext* output = nullptr;
  bool ok = avformat_find_stream_info(input, nullptr) >= 0 &&
            avformat_alloc_output_context2(&output, nullptr, "mp4", target.c_str()) >= 0;
  // Source stream number to output stream number, -1 for streams left out: video, data and sound
  // in that order give 0, -1, 1.
  std::vector<int> map(input->nb_streams, -1);
  for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
    AVStream* in = input->streams[i];
    if (in->codecpar->codec_type != AVMEDIA_TYPE_VIDEO && in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    AVStream* out = avformat_new_stream(output, nullptr);
    ok = out && avcodec_parameters_copy(out->codecpar, in->codecpar) >= 0;
    if (!ok) break;
    // The tag belongs to the source container and may not be valid in MP4; zero lets the muxer
    // pick its own.
    out->codecpar->codec_tag = 0;
    // Only a hint: avformat_write_header may replace it, which is why each packet is rescaled to
    // the value the output stream has after the header.
    out->time_base = in->time_base;
    map[i] = out->index;
  }
  // All streams have to be added before the header is written, and the trailer may follow only a
  // header that went through.
  ok = ok && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  while (ok && av_read_frame(input, packet) >= 0) {
    const int index = map[static_cast<std::size_t>(packet->stream_index)];
    if (index >= 0) {
      // Has to come before stream_index is overwritten, as the old index finds the source's time
      // base. From a clock of 1/600 s to one of 1/15360 s, for instance, a time of 20 becomes 512,
      // both a thirtieth of a second.
      av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base, output->streams[index]->time_base);
      packet->stream_index = index;
      // The byte position was the one in the source file and means nothing in the output; -1 marks
      // it unknown.
      packet->pos = -1;
      ok = av_interleaved_write_frame(output, packet) >= 0;
    }
    // A written packet is already blank, since av_interleaved_write_frame takes over its data;
    // this releases the packets of the streams left out.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  ok = ok && av_write_trailer(output) >= 0;
  return closeAndReadBack(input, output, target, ok);
}

// Sends a frame (null: the end) through the encoder and writes what comes out.
bool encodeInto(AVCodecContext* encoder, const AVFrame* frame, AVFormatContext* output, AVStream* stream) {
  if (avcodec_send_frame(encoder, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  int received = 0;
  bool ok = true;
  // Emptying the encoder after each frame leaves it room for the next. The normal ends are EAGAIN,
  // when it wants more input, and AVERROR_EOF, once the null frame has drained it; another error
  // code or a failed write makes the result false.
  while (ok && (received = avcodec_receive_packet(encoder, packet)) >= 0) {
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    ok = av_interleaved_write_frame(output, packet) >= 0;
  }
  av_packet_free(&packet);
  return ok && (received == AVERROR(EAGAIN) || received == AVERROR_EOF);
}

// The re-encode as one would write it from FFmpeg's examples: the first video stream decoded,
// scaled to 4:2:0 and encoded to H.264 (libx264 at the export's settings), the first sound stream
// to AAC; the result read back as the export does. False on any error.
bool directTranscode(const fs::path& source, const fs::path& target) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) return false;
  AVFormatContext* output = nullptr;
  bool ok = avformat_find_stream_info(input, nullptr) >= 0 &&
            avformat_alloc_output_context2(&output, nullptr, "mp4", target.c_str()) >= 0;
  const int videoIndex = ok ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
  const int soundIndex = ok ? av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
  // Both kinds of stream are required, so a film without sound fails here.
  ok = ok && videoIndex >= 0 && soundIndex >= 0;
  AVCodecContext* decoders[2] = {nullptr, nullptr};
  AVCodecContext* encoders[2] = {nullptr, nullptr};
  AVStream* outs[2] = {nullptr, nullptr};
  // In the arrays of this function, 0 is video and 1 is sound, whatever numbers the streams have
  // in the source.
  const int indexes[2] = {videoIndex, soundIndex};
  for (int i = 0; ok && i < 2; ++i) {
    const AVStream* in = input->streams[indexes[i]];
    const AVCodec* decoder = avcodec_find_decoder(in->codecpar->codec_id);
    decoders[i] = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    ok = decoders[i] && avcodec_parameters_to_context(decoders[i], in->codecpar) >= 0;
    if (ok) {
      decoders[i]->pkt_timebase = in->time_base;
      // Zero lets FFmpeg choose the number of threads itself; the video encoder gets the same
      // below.
      decoders[i]->thread_count = 0;
      ok = avcodec_open2(decoders[i], decoder, nullptr) >= 0;
    }
    const AVCodec* encoder = i == 0 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_AAC);
    encoders[i] = ok && encoder ? avcodec_alloc_context3(encoder) : nullptr;
    ok = ok && encoders[i];
    if (!ok) break;
    AVCodecContext* e = encoders[i];
    AVDictionary* options = nullptr;
    if (i == 0) {
      e->width = decoders[0]->width;
      e->height = decoders[0]->height;
      e->pix_fmt = AV_PIX_FMT_YUV420P;
      e->framerate = av_guess_frame_rate(input, input->streams[videoIndex], nullptr);
      // Sharing the source stream's clock lets a decoded frame's timestamp serve as the picture's
      // pts without conversion.
      e->time_base = in->time_base;
      e->thread_count = 0;
      av_dict_set(&options, "crf", "23", 0);
      av_dict_set(&options, "preset", "veryfast", 0);
    } else {
      e->sample_fmt = AV_SAMPLE_FMT_FLTP;
      e->sample_rate = decoders[1]->sample_rate;
      // One tick per sample, so that soundAt, a plain count of samples, can be used as the pts.
      e->time_base = AVRational{1, e->sample_rate};
      av_channel_layout_default(&e->ch_layout, std::max(1, decoders[1]->ch_layout.nb_channels));
      e->bit_rate = 64'000LL * e->ch_layout.nb_channels;
    }
    // MP4 keeps the codec's parameter data in the file header rather than in the packets. The flag
    // must be set before the encoder is opened.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(e, encoder, &options) >= 0;
    av_dict_free(&options);
    outs[i] = ok ? avformat_new_stream(output, nullptr) : nullptr;
    // Copied only after opening, because that is when the encoder fills in its header data.
    ok = outs[i] && avcodec_parameters_from_context(outs[i]->codecpar, e) >= 0;
    if (ok) outs[i]->time_base = e->time_base;
  }
  SwrContext* resampler = nullptr;
  AVChannelLayout heard{};
  // Raw PCM may carry a channel count without a speaker order, so the resampler's input is
  // described by the default layout for that count.
  if (ok) av_channel_layout_default(&heard, encoders[1]->ch_layout.nb_channels);
  ok = ok && swr_alloc_set_opts2(&resampler, &encoders[1]->ch_layout, encoders[1]->sample_fmt, encoders[1]->sample_rate,
                                 &heard, decoders[1]->sample_fmt, decoders[1]->sample_rate, 0, nullptr) >= 0 &&
       swr_init(resampler) >= 0;
  ok = ok && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  AVFrame* decoded = av_frame_alloc();
  AVFrame* picture = av_frame_alloc();
  AVFrame* sound = av_frame_alloc();
  SwsContext* scaler = nullptr;
  std::vector<float> samples;  // one channel's converted samples waiting for a whole AAC frame
  std::int64_t soundAt = 0;
  // Used by the main loop and by the final draining. It works through the frames the decoder has
  // ready and reports failure through the captured ok; a negative result from the decoder just
  // ends the loop.
  const auto takeFrames = [&](int i) {
    while (ok && avcodec_receive_frame(decoders[i], decoded) >= 0) {
      if (i == 0) {
        // The picture's buffer is allocated once, at the first frame, in the encoder's size.
        if (!picture->data[0]) {
          picture->width = encoders[0]->width;
          picture->height = encoders[0]->height;
          picture->format = AV_PIX_FMT_YUV420P;
          ok = av_frame_get_buffer(picture, 0) >= 0;
        }
        // Gives back the same scaler while sizes and formats stay the same, and builds a new one
        // when the decoded frame's change.
        scaler = sws_getCachedContext(scaler, decoded->width, decoded->height,
                                      static_cast<AVPixelFormat>(decoded->format), picture->width, picture->height,
                                      AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        // The encoder may still hold a reference to the previous picture's buffer. In that case
        // the frame gets a buffer of its own, so that a waiting picture is not overwritten.
        ok = ok && scaler && av_frame_make_writable(picture) >= 0;
        if (ok) sws_scale(scaler, decoded->data, decoded->linesize, 0, decoded->height, picture->data, picture->linesize);
        picture->pts = decoded->best_effort_timestamp;
        ok = ok && encodeInto(encoders[0], picture, output, outs[0]);
      } else {
        // An upper bound, so the vector is grown by it and cut back after the conversion. With 500
        // samples waiting, room for 1050 and 1024 converted, it goes to 1550 and then 1524; a
        // frame of 1024 is taken and 500 wait for the next call.
        const int room = swr_get_out_samples(resampler, decoded->nb_samples);
        const std::size_t had = samples.size();
        samples.resize(had + static_cast<std::size_t>(std::max(room, 0)));
        std::uint8_t* into[1] = {reinterpret_cast<std::uint8_t*>(samples.data() + had)};
        const int converted = swr_convert(resampler, into, room, const_cast<const std::uint8_t**>(decoded->extended_data),
                                          decoded->nb_samples);
        ok = converted >= 0;
        samples.resize(had + static_cast<std::size_t>(std::max(converted, 0)));
        const std::size_t size = static_cast<std::size_t>(encoders[1]->frame_size);
        while (ok && samples.size() >= size) {
          // Clears the fields along with the buffer, so all of them are set again. Each frame gets
          // a new buffer, since the encoder may still refer to the last one.
          av_frame_unref(sound);
          sound->nb_samples = encoders[1]->frame_size;
          sound->format = AV_SAMPLE_FMT_FLTP;
          sound->sample_rate = encoders[1]->sample_rate;
          av_channel_layout_copy(&sound->ch_layout, &encoders[1]->ch_layout);
          ok = av_frame_get_buffer(sound, 0) >= 0;
          if (ok) std::copy(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(size),
                            reinterpret_cast<float*>(sound->data[0]));
          samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(size));
          // Sound times are counted from zero and not taken from the source: frames of 1024
          // samples get 0, 1024, 2048.
          sound->pts = soundAt;
          soundAt += sound->nb_samples;
          ok = ok && encodeInto(encoders[1], sound, output, outs[1]);
        }
      }
      av_frame_unref(decoded);
    }
  };
  while (ok && av_read_frame(input, packet) >= 0) {
    const int i = packet->stream_index == videoIndex ? 0 : packet->stream_index == soundIndex ? 1 : -1;
    if (i >= 0) {
      avcodec_send_packet(decoders[i], packet);
      // Taking the ready frames after each packet leaves the decoder room for the next one.
      takeFrames(i);
    }
    av_packet_unref(packet);
  }
  // The null packet makes the decoder release the frames it held back; only then does the null
  // frame end the encoder, which accepts no more input afterwards. Both encoders must be emptied
  // before the trailer is written.
  for (int i = 0; ok && i < 2; ++i) {
    avcodec_send_packet(decoders[i], nullptr);
    takeFrames(i);
    ok = ok && encodeInto(encoders[i], nullptr, output, outs[i]);
  }
  ok = ok && av_write_trailer(output) >= 0;
  // These calls accept null, so one clean-up serves success and a failure at any step above.
  sws_freeContext(scaler);
  swr_free(&resampler);
  av_frame_free(&decoded);
  av_frame_free(&picture);
  av_frame_free(&sound);
  av_packet_free(&packet);
  for (int i = 0; i < 2; ++i) {
    avcodec_free_context(&decoders[i]);
    avcodec_free_context(&encoders[i]);
  }
  return closeAndReadBack(input, output, target, ok);
}

// The clock's starting point is arbitrary, so only differences between two calls mean anything.
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The main loop as the program drives it, a frame every 4 ms: the loop's work, then a frame of
// scrolling the chat. Runs `passes` passes, or until `done` says so after one; returns each pass's
// wall time in seconds, what a person waits for (the export's threads compete for the processors).
std::vector<double> passTimes(ui::TableView& table, int passes, const std::function<bool()>& done = nullptr) {
  std::vector<double> times;
  const double start = table.contentOffset().y;
  for (int i = 0; i < passes; ++i) {
    const double begin = wallSeconds();
    sys::MainLoop::shared().runDue();
    // Moves 30 further each pass, from 0 to 570, and jumps back to the start on every twentieth.
    table.setContentOffset({0, start + (i % 20) * 30.0});
    table.layoutIfNeeded();
    times.push_back(wallSeconds() - begin);
    // Asked after the pass has been timed, so neither this check nor the sleep counts towards it.
    if (done && done()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  // Put back outside the timing, so that the next call scrolls over the same rows.
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
  return times;
}

// The range runs from `from` up to but not including `to`, which may lie beyond the end; an empty
// range gives 0.
double longest(const std::vector<double>& times, std::size_t from, std::size_t to) {
  double most = 0;
  for (std::size_t i = from; i < to && i < times.size(); ++i) most = std::max(most, times[i]);
  return most;
}

}  // namespace film_export_bench

// Works in two parts that share one temporary folder: the exports timed by themselves, then the
// same two films sent from a chat while its loop is timed. Clearing the folder at the start
// removes what an interrupted run left.
void filmExportReport() {
  using namespace film_export_bench;
  const fs::path folder = fs::temp_directory_path() / "vavo-bench-film";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path mov = folder / "phone.mov";
  test::writeFilm(mov, {"mov", "libx264", "aac", 1280, 720, 30, 30.0, true});
  const auto source = media::readFilm(mov);
  if (!source || source->duration != 30) {
    std::printf("film export: the 30 s film could not be made; not measured\n");
    return;
  }
  std::printf("film export: a 30 s 1280x720 H.264/AAC QuickTime film of %.1f MB\n",
              static_cast<double>(fs::file_size(mov)) / (1 << 20));
  // Once a run fails, the && keeps its flag false and skips that side's work in later rounds, so
  // the ratio means something only when both sides are printed as completed.
  bool exported = true, direct = true;
  bench::ratio(
      "exporting a 30 s 720p H.264 .mov to MP4: export session vs FFmpeg in a minimal loop",
      [&] {
        media::VideoExportSession session(mov, folder / "session.mp4");
        exported = exported && session.exportSynchronously().status == media::VideoExportStatus::Completed;
      },
      [&] { direct = direct && directRemux(mov, folder / "direct.mp4"); }, 1.1);
  std::printf("film export: outputs %s and %s, %.1f and %.1f MB\n", exported ? "completed" : "FAILED",
              direct ? "completed" : "FAILED", static_cast<double>(fs::file_size(folder / "session.mp4")) / (1 << 20),
              static_cast<double>(fs::file_size(folder / "direct.mp4")) / (1 << 20));

  const fs::path avi = folder / "camera.avi";
  test::writeFilm(avi, {"avi", "mpeg4", "pcm_s16le", 1280, 720, 30, 10.0, true});
  std::printf("film export: a 10 s 1280x720 MPEG-4 Part 2/PCM AVI film of %.1f MB\n",
              static_cast<double>(fs::file_size(avi)) / (1 << 20));
  // Set again so that the second pair of outputs is judged by itself.
  exported = direct = true;
  bench::ratio(
      "encoding a 10 s 720p MPEG-4 .avi again to H.264/AAC: export session vs FFmpeg in a minimal loop",
      [&] {
        media::VideoExportSession session(avi, folder / "session-encoded.mp4");
        exported = exported && session.exportSynchronously().status == media::VideoExportStatus::Completed;
      },
      [&] { direct = direct && directTranscode(avi, folder / "direct-encoded.mp4"); }, 1.1, 3);
  // With an error code, file_size does not throw for a missing output, and the chat part still
  // runs.
  std::error_code missing;
  std::printf("film export: outputs %s and %s, %.1f and %.1f MB\n", exported ? "completed" : "FAILED",
              direct ? "completed" : "FAILED",
              static_cast<double>(fs::file_size(folder / "session-encoded.mp4", missing)) / (1 << 20),
              static_cast<double>(fs::file_size(folder / "direct-encoded.mp4", missing)) / (1 << 20));

  // The chat exports the film while the loop keeps scrolling the chat.
  test::UiEnvironment env;
  auto hub = kits::ChatHub::create(env.root() / "hub");
  hub->registerAccount("20020", "20020");
  signedInKit(env, hub);
  auto picker = std::make_shared<kits::LocalImagePicker>();
  // Installed before the chat is asked for a film, so that the choice set in each round is the one
  // it gets.
  kits::ImagePicker::setShared(picker);
  auto chat = ChatViewController::initWithChatter("20020", false, "老师");
  env.show(std::make_shared<ui::NavigationController>(chat));
  env.runUntilIdle();
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  auto& table = *chat->tableview();
  // The pass that takes the pick (and starts the export) and the one that takes the MP4 (and sends
  // it) are the chat's own work; between them the export runs on its queue.
  const auto whileExporting = [&](const fs::path& film, const char* what, int rounds) {
    int exports = 0;
    double startPass = 0, sendPass = 0;
    bench::measuredRatio(
        std::string("main loop's longest pass (wall time) while the chat ") + what + " vs idle",
        [&] {
          // Finishes what the previous round left pending, so that it is not charged to this one.
          env.runUntilIdle();
          // The number of the pass just timed, counted from 1, which leaves 0 in answered to mean
          // that the box has not been seen hidden yet.
          std::size_t passesSoFar = 1;
          // Taken before the pick, since a list longer than this is the sign that the film was
          // sent.
          const std::size_t rows = chat->dataSource().size();
          picker->setVideoChoices({film});
          chat->moreViewVideoAction(*more);
          // The export runs while its box shows; the pass that hides it takes the export's answer and
          // sends the film, as does the pass that adds the row.
          std::size_t answered = 0;
          // The limit of 100,000 passes, at least 400 s with the sleeps, ends the wait if the row
          // never comes.
          const auto times = passTimes(table, 100000, [&] {
            const auto hud = ui::ProgressHUD::HUDForView(chat->view());
            if (!answered && (!hud || hud->alpha() == 0)) answered = passesSoFar;
            ++passesSoFar;
            return chat->dataSource().size() > rows;
          });
          if (chat->dataSource().size() > rows) ++exports;
          startPass = std::max(startPass, times.front());
          // If the box is first seen hidden after pass 50 and the row comes in pass 52, indexes 49
          // to 51 count as sending and 1 to 48 as exporting, with index 0 being the pick's.
          // Without an answer only the last pass counts as sending.
          for (std::size_t i = answered ? answered - 1 : times.size() - 1; i < times.size(); ++i)
            sendPass = std::max(sendPass, times[i]);
          return longest(times, 1, answered ? answered - 1 : times.size() - 1);
        },
        [&] { return longest(passTimes(table, 60), 0, 60); }, 2.0, rounds);
    // Both times are the worst over all rounds; they are kept out of the ratio, which compares
    // only the passes between them with an idle loop.
    std::printf("film export: %d of %d films sent from the chat; longest pass taking the pick %.3f ms, taking the answer and sending the MP4 (its still left to the kit's queue) %.3f ms\n",
                exports, rounds, startPass * 1e3, sendPass * 1e3);
  };
  whileExporting(mov, "copies a 30 s 720p film", 7);
  whileExporting(avi, "encodes a 10 s 720p film again", 5);
  // Pending work may still need the films and the shared objects, so it is finished before they
  // are taken away.
  env.runUntilIdle();
  kits::ImagePicker::setShared(nullptr);
  kits::ChatClient::setSharedInstance(nullptr);
  fs::remove_all(folder);
}
