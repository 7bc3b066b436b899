/*
 * Describes the film module as a table of function pointers and the type of the entry function
 * that fills it. Callers that go through the table need no FFmpeg headers.
 */
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/media/FilmFiles.h"

namespace test {

// What the test harness's film module does (see FilmFiles.h), all through FFmpeg.
struct FilmMakerCalls {
  // Like the other pointers, null until the entry function has filled the table.
  bool (*makeFilm)(const std::filesystem::path& path, const FilmSpec& spec) = nullptr;
  std::optional<DecodedPicture> (*firstPicture)(const std::filesystem::path& path) = nullptr;
  std::string (*containerOf)(const std::filesystem::path& path) = nullptr;
  std::optional<VideoFacts> (*videoFactsOf)(const std::filesystem::path& path) = nullptr;
  std::optional<SoundFacts> (*soundFactsOf)(const std::filesystem::path& path) = nullptr;
  std::vector<PacketTimes> (*packetTimesOf)(const std::filesystem::path& path) = nullptr;
};
using FilmMakerEntry = void (*)(FilmMakerCalls* calls);

}  // namespace test
