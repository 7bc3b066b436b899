/*
 * Gathers the film functions as free functions whose signatures must keep fitting the pointers in
 * media::FilmCalls, since the module's entry point stores their addresses there.
 */
#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "media/VideoExportSession.h"

// The film module's own calls, behind media::FilmCalls.
namespace media::film_module {

std::optional<FilmInfo> readFilmInfo(const std::filesystem::path& file);
std::optional<FilmFrame> firstFrame(const std::filesystem::path& file, int longestSide);
VideoExportResult exportFilm(const std::filesystem::path& source, const std::filesystem::path& output,
                             const std::atomic<bool>& cancelled);
std::string h264EncoderName();

}  // namespace media::film_module
