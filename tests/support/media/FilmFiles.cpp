/*
 * Makes and reads test films by passing each call to a separately loaded module, and can hold up
 * the export queue. The film functions all go through `filmMaker`, which loads the module once and
 * hands out its table of calls. When the module is missing, the test is marked as failed and the
 * readers return an empty result, so callers still need to check what they get. `majorBrandOf`
 * reads the file's bytes itself and needs no module.
 */
#include "support/media/FilmFiles.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "media/VideoExportSession.h"
#include "support/films/FilmMaker.h"

namespace test {

namespace {

namespace fs = std::filesystem;

// The harness's film module, loaded on first use; a test that needs it fails when it is missing.
const FilmMakerCalls* filmMaker() {
  static FilmMakerCalls calls;
  static std::once_flag once;
  static std::string why;
  std::call_once(once, [] {
    void* handle = dlopen(VAVO_TEST_FILMS_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      // Kept in a static, because the load is tried only once and later calls must still be able
      // to give the reason.
      why = reason ? reason : VAVO_TEST_FILMS_MODULE;
      return;
    }
    if (const auto entry = reinterpret_cast<FilmMakerEntry>(dlsym(handle, "vavo_test_films_v1"))) entry(&calls);
    else why = "no vavo_test_films_v1 in " VAVO_TEST_FILMS_MODULE;
  });
  // A filled `makeFilm` is the sign that loading worked. The failure is reported on each call, so
  // every test that needs the module fails, not just the first.
  if (!calls.makeFilm) ADD_FAILURE() << "the test films module cannot be loaded: " << why;
  return calls.makeFilm ? &calls : nullptr;
}

}  // namespace

void writeFilm(const fs::path& path, const FilmSpec& spec) {
  const auto* maker = filmMaker();
  const bool made = maker && maker->makeFilm(path, spec);
  if (!made) {
    // The error code keeps `remove` from throwing. Removal has to come before the assertion, which
    // leaves the function when it fails.
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  ASSERT_TRUE(made) << "cannot make " << path << " (" << spec.container << ", " << spec.videoEncoder << ")";
}

std::optional<DecodedPicture> firstPicture(const fs::path& path) {
  const auto* maker = filmMaker();
  return maker ? maker->firstPicture(path) : std::nullopt;
}

std::string containerOf(const fs::path& path) {
  const auto* maker = filmMaker();
  return maker ? maker->containerOf(path) : "";
}

std::optional<VideoFacts> videoFactsOf(const fs::path& path) {
  const auto* maker = filmMaker();
  return maker ? maker->videoFactsOf(path) : std::nullopt;
}

std::optional<SoundFacts> soundFactsOf(const fs::path& path) {
  const auto* maker = filmMaker();
  return maker ? maker->soundFactsOf(path) : std::nullopt;
}

std::vector<PacketTimes> packetTimesOf(const fs::path& path) {
  const auto* maker = filmMaker();
  return maker ? maker->packetTimesOf(path) : std::vector<PacketTimes>{};
}

std::string majorBrandOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  // The brand sits in bytes 8 to 11, after a four-byte size and "ftyp". A file shorter than 12
  // bytes gives an empty string.
  if (!in.read(head, sizeof head) || std::string(head + 4, 4) != "ftyp") return "";
  return std::string(head + 8, 4);
}

ExportQueueHold::ExportQueueHold() {
  // The task waits on its own copy of the shared future, so it does not refer back to this object.
  media::VideoExportSession::runOnExportQueue([until = released_->get_future().share()] { until.wait(); });
}

void ExportQueueHold::release() {
  // A promise can be set only once and throws the second time; this lets the destructor follow an
  // explicit release.
  if (!held_) return;
  held_ = false;
  released_->set_value();
}

}  // namespace test
