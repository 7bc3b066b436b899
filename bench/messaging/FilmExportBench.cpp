// A film sent from the chat: exporting a 30 s 720p H.264 QuickTime film to MP4 through the media
// layer's export session against the same FFmpeg calls in a minimal loop, and the main loop's
// longest pass while the chat exports a film against its longest pass when idle (the passes that
// take the pick and send the MP4 are printed apart).
extern "C" {
#include <libavformat/avformat.h>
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
#include "kits/LocalChatClient.h"
#include "media/VideoExportSession.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBarMoreView.h"
#include "support/Ratio.h"
#include "support/media/FilmFiles.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

namespace film_export_bench {

namespace fs = std::filesystem;

// The remux as one would write it straight from FFmpeg's examples, reading the result back as the
// export does. False on any error.
bool directRemux(const fs::path& source, const fs::path& target) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) return false;
  AVFormatContext* output = nullptr;
  bool ok = avformat_find_stream_info(input, nullptr) >= 0 &&
            avformat_alloc_output_context2(&output, nullptr, "mp4", target.c_str()) >= 0;
  std::vector<int> map(input->nb_streams, -1);
  for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
    AVStream* in = input->streams[i];
    if (in->codecpar->codec_type != AVMEDIA_TYPE_VIDEO && in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    AVStream* out = avformat_new_stream(output, nullptr);
    ok = out && avcodec_parameters_copy(out->codecpar, in->codecpar) >= 0;
    if (!ok) break;
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    map[i] = out->index;
  }
  ok = ok && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  while (ok && av_read_frame(input, packet) >= 0) {
    const int index = map[static_cast<std::size_t>(packet->stream_index)];
    if (index >= 0) {
      av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base, output->streams[index]->time_base);
      packet->stream_index = index;
      packet->pos = -1;
      ok = av_interleaved_write_frame(output, packet) >= 0;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  ok = ok && av_write_trailer(output) >= 0;
  if (output && output->pb) avio_closep(&output->pb);
  avformat_free_context(output);
  avformat_close_input(&input);
  AVFormatContext* check = nullptr;
  ok = ok && avformat_open_input(&check, target.c_str(), nullptr, nullptr) >= 0 &&
       avformat_find_stream_info(check, nullptr) >= 0;
  avformat_close_input(&check);
  return ok;
}

// The main loop as the program drives it, a frame every 4 ms: the loop's work, then a frame of
// scrolling the chat. Runs `passes` passes, or until `done` says so after one; returns each pass's
// time in seconds of the main thread's own time (the machine is shared; the export's threads are
// not counted).
std::vector<double> passTimes(ui::TableView& table, int passes, const std::function<bool()>& done = nullptr) {
  std::vector<double> times;
  const double start = table.contentOffset().y;
  for (int i = 0; i < passes; ++i) {
    const double begin = bench::threadSeconds();
    sys::MainLoop::shared().runDue();
    table.setContentOffset({0, start + (i % 20) * 30.0});
    table.layoutIfNeeded();
    times.push_back(bench::threadSeconds() - begin);
    if (done && done()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
  return times;
}

double longest(const std::vector<double>& times, std::size_t from, std::size_t to) {
  double most = 0;
  for (std::size_t i = from; i < to && i < times.size(); ++i) most = std::max(most, times[i]);
  return most;
}

}  // namespace film_export_bench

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

  // The chat exports the film while the loop keeps scrolling the chat.
  test::UiEnvironment env;
  auto hub = kits::ChatHub::create(env.root() / "hub");
  hub->registerAccount("20001", "20001");
  hub->registerAccount("20020", "20020");
  auto me = kits::LocalChatClient::create(hub);
  me->registerSDKWithAppKey("vavo#parents", "dev", sys::Json{{"IMKIT_CONFIG_ENABLECONSOLELOGGER", false}});
  me->asyncLogin("20001", "20001", [](const auto&, const auto&) {});
  env.runUntilIdle();
  kits::ChatClient::setSharedInstance(me);
  auto picker = std::make_shared<kits::LocalImagePicker>();
  kits::ImagePicker::setShared(picker);
  auto chat = ChatViewController::initWithChatter("20020", false, "老师");
  env.show(std::make_shared<ui::NavigationController>(chat));
  env.runUntilIdle();
  auto more = IMChatBarMoreView::create({0, 0, 320, 80}, 0);
  auto& table = *chat->tableview();
  // The pass that takes the pick (and starts the export) and the one that takes the MP4 (and sends
  // it) are the chat's own work; between them the export runs on its queue.
  int exports = 0;
  double startPass = 0, sendPass = 0;
  bench::measuredRatio(
      "main loop's longest pass while the chat exports a 30 s 720p film vs idle",
      [&] {
        env.runUntilIdle();
        std::size_t passesSoFar = 1;
        const std::size_t rows = chat->dataSource().size();
        picker->setVideoChoices({mov});
        chat->moreViewVideoAction(*more);
        // The export runs while its box shows; the pass that hides it takes the export's answer and
        // sends the film, as does the pass that adds the row.
        std::size_t answered = 0;
        const auto times = passTimes(table, 100000, [&] {
          const auto hud = ui::ProgressHUD::HUDForView(chat->view());
          if (!answered && (!hud || hud->alpha() == 0)) answered = passesSoFar;
          ++passesSoFar;
          return chat->dataSource().size() > rows;
        });
        if (chat->dataSource().size() > rows) ++exports;
        startPass = std::max(startPass, times.front());
        for (std::size_t i = answered ? answered - 1 : times.size() - 1; i < times.size(); ++i)
          sendPass = std::max(sendPass, times[i]);
        return longest(times, 1, answered ? answered - 1 : times.size() - 1);
      },
      [&] { return longest(passTimes(table, 60), 0, 60); }, 2.0, 7);
  std::printf("film export: %d of 7 films sent from the chat; longest pass taking the pick %.3f ms, taking the answer and sending the MP4 %.3f ms\n",
              exports, startPass * 1e3, sendPass * 1e3);
  env.runUntilIdle();
  kits::ImagePicker::setShared(nullptr);
  kits::ChatClient::setSharedInstance(nullptr);
  fs::remove_all(folder);
}
