#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "media/VideoExportSession.h"

namespace media {

// What the film module does, all of it through FFmpeg. Every call runs on the caller's thread.
struct FilmCalls {
  std::optional<FilmInfo> (*readFilm)(const std::filesystem::path& file) = nullptr;
  std::optional<FilmFrame> (*firstFrame)(const std::filesystem::path& file, int longestSide) = nullptr;
  // Stops once `cancelled` is set: at its next packet or frame, or inside FFmpeg's own loops (a read
  // of the film, a write of the output, the probing of the film's streams) at their next turn.
  VideoExportResult (*exportFilm)(const std::filesystem::path& source, const std::filesystem::path& output,
                                  const std::atomic<bool>& cancelled) = nullptr;
  std::string (*h264EncoderName)() = nullptr;
};

// FFmpeg's libraries pull in a hundred more (codecs, their hardware and network pieces) and take a
// good part of a process's start to load, for a road few take: sending a film. They live in a
// module beside the program, loaded the first time a film is read or exported.
class FilmModule {
 public:
  // The module's file name, and the one function it exports (filling in a FilmCalls).
  static constexpr const char* kModuleName = "libvavo_film.so";
  static constexpr const char* kEntry = "vavo_film_v1";

  // Where the module is looked for: beside the program, or in the folder VAVO_MODULE_DIR names
  // (media/ModuleFile.h); `setModuleFile` overrides.
  static std::filesystem::path moduleFile();
  // Points the loader at another file (nothing: back to moduleFile's own answer). A module loaded
  // before stays in the process, but calls go to the one named from now on.
  static void setModuleFile(std::optional<std::filesystem::path> file);

  // The module's calls, loading it on the first call (it stays loaded for the process). Nothing, with
  // the reason in `why`, when it cannot be loaded; the next call tries again. From any thread.
  static std::optional<FilmCalls> calls(std::string* why = nullptr);
};

using FilmModuleEntry = void (*)(FilmCalls* calls);

}  // namespace media
