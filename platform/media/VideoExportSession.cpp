#include "media/VideoExportSession.h"

#include "media/FilmModule.h"
#include "sys/DispatchQueue.h"
#include "sys/WorkerThreads.h"

namespace media {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<sys::DispatchQueue> videoExportQueue() {
  // The codecs run as many threads as the machine has cores, started from the queue's worker and
  // taking its scheduling: they yield to the main loop, which a person is scrolling meanwhile, and
  // to the app's other workers.
  static const auto queue = sys::DispatchQueue::serial("media.videoExport", sys::QualityOfService::Background);
  return queue;
}

// A program that ends does not wait for the film: the export is cancelled then, as when its session
// goes.
VideoExportResult exportThroughModule(const fs::path& source, const fs::path& output,
                                      const std::shared_ptr<std::atomic<bool>>& cancelled) {
  const sys::CutShortOnStop programEnds([cancelled] { cancelled->store(true); });
  std::string why;
  const auto calls = FilmModule::calls(&why);
  if (!calls) return {VideoExportStatus::Failed, "the film module cannot be loaded: " + why, {}};
  return calls->exportFilm(source, output, *cancelled);
}

}  // namespace

std::optional<FilmInfo> readFilm(const fs::path& file) {
  const auto calls = FilmModule::calls();
  return calls ? calls->readFilm(file) : std::nullopt;
}

std::optional<FilmFrame> firstFrameOfFilm(const fs::path& file, int longestSide) {
  const auto calls = FilmModule::calls();
  return calls ? calls->firstFrame(file, longestSide) : std::nullopt;
}

VideoExportSession::VideoExportSession(fs::path source, fs::path output)
    : source_(std::move(source)), output_(std::move(output)) {}

VideoExportSession::~VideoExportSession() { cancelExport(); }

VideoExportResult VideoExportSession::exportSynchronously() { return exportThroughModule(source_, output_, cancelled_); }

void VideoExportSession::exportAsynchronously(Completion completion) {
  auto source = source_;
  auto output = output_;
  auto cancelled = cancelled_;
  videoExportQueue()->async([source, output, cancelled, completion] {
    auto result = exportThroughModule(source, output, cancelled);
    sys::mainQueue().async([completion, result] {
      if (completion) completion(result);
    });
  });
}

void VideoExportSession::cancelExport() { cancelled_->store(true); }

void VideoExportSession::runOnExportQueue(std::function<void()> task) { videoExportQueue()->async(std::move(task)); }

std::string VideoExportSession::h264EncoderName() {
  const auto calls = FilmModule::calls();
  return calls ? calls->h264EncoderName() : "";
}

}  // namespace media
