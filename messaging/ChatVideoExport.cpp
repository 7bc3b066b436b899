/*
 * Reads the box structure of an MP4 for its length and picture size, and copies accepted films
 * into a chat's folder. readMp4 walks the top-level boxes in the file itself, loads the payload of
 * the two it needs, and then walks the boxes nested in the movie box in memory. Sizes come from
 * the file, so both walks check a box against the bytes left before using it. The export reads
 * first and copies after, so a refused film leaves nothing behind.
 */
#include "messaging/ChatVideoExport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "kits/KitIds.h"

namespace chat_video_export_detail {

namespace fs = std::filesystem;

// A movie box larger than this is not read (a film's index is a few megabytes at most).
constexpr std::uint64_t kMaxMovieBox = 64ull << 20;

// Most significant byte first: 00 00 01 02 gives 258. The result has room for at most 8 bytes.
std::uint64_t bigEndian(const unsigned char* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

bool isMp4Brand(const std::string& brand) {
  // Brands are four characters long, so the trailing space in "M4V " and "f4v " is part of the
  // match.
  static const char* const kBrands[] = {"isom", "iso2", "iso3", "iso4", "iso5", "iso6", "iso7", "iso8", "iso9",
                                        "mp41", "mp42", "avc1", "M4V ", "mmp4", "dash", "msnv", "f4v "};
  for (const char* known : kBrands)
    if (brand == known) return true;
  return false;
}

// One box inside a buffer: its type and where its payload lies.
struct Box {
  std::string type;
  // Counted from the start of the whole buffer, not of the enclosing box; `size` leaves the header
  // out.
  std::size_t payload = 0;
  std::size_t size = 0;
};

// The boxes directly inside [begin, end) of `data`; stops at the first malformed one.
std::vector<Box> boxesIn(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end) {
  std::vector<Box> boxes;
  std::size_t at = begin;
  while (end >= at + 8) {
    std::uint64_t size = bigEndian(&data[at], 4);
    std::size_t header = 8;
    // A 32-bit size of 1 announces a 64-bit size after the type; 0 means the box runs to the end.
    if (size == 1) {
      if (end < at + 16) break;
      size = bigEndian(&data[at + 8], 8);
      header = 16;
    } else if (size == 0) {
      size = end - at;
    }
    // A size below the header's would keep the walk from moving on properly. Comparing with the
    // bytes left avoids adding a huge size to `at`, which could overflow.
    if (size < header || size > end - at) break;
    boxes.push_back({std::string(reinterpret_cast<const char*>(&data[at + 4]), 4), at + header,
                     static_cast<std::size_t>(size) - header});
    at += static_cast<std::size_t>(size);
  }
  return boxes;
}

// The payload of the first top-level box of `type`, read from the file; nothing when the file has
// none or its boxes do not hold together.
std::optional<std::vector<unsigned char>> topLevelBox(std::ifstream& in, std::uint64_t fileSize, const char* type,
                                                      bool firstOnly) {
  std::uint64_t at = 0;
  while (fileSize >= at + 8) {
    std::array<unsigned char, 16> header{};
    // The stream is shared by successive searches, and a failed state left by an earlier read
    // would make the seek fail.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(header.data()), 8)) return std::nullopt;
    std::uint64_t size = bigEndian(header.data(), 4);
    std::uint64_t headerSize = 8;
    if (size == 1) {
      if (!in.read(reinterpret_cast<char*>(header.data() + 8), 8)) return std::nullopt;
      size = bigEndian(header.data() + 8, 8);
      headerSize = 16;
    } else if (size == 0) {
      size = fileSize - at;
    }
    if (size < headerSize || size > fileSize - at) return std::nullopt;
    if (std::string(reinterpret_cast<const char*>(header.data() + 4), 4) == type) {
      const std::uint64_t length = size - headerSize;
      // Tested before the buffer is allocated, so a size claimed by the file cannot ask for
      // unlimited memory.
      if (length > kMaxMovieBox) return std::nullopt;
      std::vector<unsigned char> payload(static_cast<std::size_t>(length));
      if (length && !in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(length)))
        return std::nullopt;
      return payload;
    }
    // Used for "ftyp", which has to be the very first box.
    if (firstOnly) return std::nullopt;
    at += size;
  }
  return std::nullopt;
}

}  // namespace chat_video_export_detail

std::optional<ChatVideo> readMp4(const std::filesystem::path& file) {
  using namespace chat_video_export_detail;
  std::error_code error;
  const std::uint64_t fileSize = fs::file_size(file, error);
  if (error) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;

  // The file type comes first: a major brand, a version, then the compatible brands.
  const auto type = topLevelBox(in, fileSize, "ftyp", true);
  if (!type || type->size() < 8) return std::nullopt;
  bool mp4 = isMp4Brand(std::string(reinterpret_cast<const char*>(type->data()), 4));
  // The compatible brands start after the 4-byte major brand and the 4-byte version. One known
  // name among them is enough.
  for (std::size_t at = 8; !mp4 && at + 4 <= type->size(); at += 4)
    mp4 = isMp4Brand(std::string(reinterpret_cast<const char*>(type->data() + at), 4));
  if (!mp4) return std::nullopt;

  const auto movie = topLevelBox(in, fileSize, "moov", false);
  if (!movie) return std::nullopt;
  ChatVideo video;
  video.path = file.string();
  bool timed = false;
  for (const Box& box : boxesIn(*movie, 0, movie->size())) {
    const unsigned char* p = movie->data() + box.payload;
    if (box.type == "mvhd" && !timed) {
      // Version 1 carries 64-bit times and length, version 0 32-bit ones.
      const bool wide = box.size >= 1 && p[0] == 1;
      // Bytes needed up to the end of the length: 4 + 4 + 4 + 4 + 4 = 20, or with 64-bit times 4 +
      // 8 + 8 + 4 + 8 = 32.
      const std::size_t need = wide ? 32 : 20;
      if (box.size < need) return std::nullopt;
      const std::uint64_t scale = bigEndian(p + (wide ? 20 : 12), 4);
      const std::uint64_t length = wide ? bigEndian(p + 24, 8) : bigEndian(p + 16, 4);
      if (scale == 0) return std::nullopt;
      // Length 5430 at 600 units a second is 9.05, stored as 9 seconds.
      video.duration = static_cast<int>(std::lround(static_cast<double>(length) / static_cast<double>(scale)));
      timed = true;
    } else if (box.type == "trak" && video.width == 0) {
      for (const Box& part : boxesIn(*movie, box.payload, box.payload + box.size)) {
        if (part.type != "tkhd") continue;
        const unsigned char* t = movie->data() + part.payload;
        // Version 1 has three fields that are 4 bytes longer each, which moves the size from 76 to
        // 88.
        const std::size_t at = part.size >= 1 && t[0] == 1 ? 88 : 76;
        if (part.size < at + 8) break;
        // 16.16 fixed-point width and height; an audio track has none.
        video.width = static_cast<int>(bigEndian(t + at, 4) >> 16);
        // The upper 16 bits are the whole points: 0x02D00000 gives 720.
        video.height = static_cast<int>(bigEndian(t + at + 4, 4) >> 16);
        // Half a size counts as none, and a width of 0 lets the next track be tried.
        if (video.width == 0 || video.height == 0) video.width = video.height = 0;
        break;
      }
    }
  }
  if (!timed) return std::nullopt;
  return video;
}

std::optional<ChatVideo> exportChatVideoAsMp4(const std::filesystem::path& source, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  auto video = readMp4(source);
  if (!video) return std::nullopt;
  std::error_code error;
  // A failure here is not tested, because the copy then fails and reports it.
  fs::create_directories(folder, error);
  const fs::path target = folder / ("video-" + kits::randomId() + ".mp4");
  if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) || error) return std::nullopt;
  // readMp4 put the source's path here; the message must point at the copy.
  video->path = target.string();
  return video;
}
