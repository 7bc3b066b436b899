#pragma once
#include <filesystem>

#include "kits/ChatMessageBody.h"

// The files a sending messaging kit makes of an attachment before it goes to the service: the
// picture as JPEG at the sender's quality, and the small picture shown in a bubble (a picture's
// thumbnail or a film's first frame, upright), at most kThumbnailSide on its longer side, as PNG.
namespace kits::attachment_files {

inline constexpr int kThumbnailSide = 200;

enum class Made { Done, NotAPicture, Failed };

// `image` re-encoded as JPEG at `quality` (0 to 1) into `target`.
Made writeJpeg(const std::filesystem::path& image, double quality, const std::filesystem::path& target);
// The thumbnail of a picture into `target`.
Made writeThumbnail(const std::filesystem::path& image, const std::filesystem::path& target);
// The picture's size in pixels into the body's width and height, when its file reads as one.
void readImageSize(ChatMessageBody& body);
// The first frame of a film, as a thumbnail, into `target`; Failed when none decodes.
Made writeFilmStill(const std::filesystem::path& film, const std::filesystem::path& target);

}  // namespace kits::attachment_files
