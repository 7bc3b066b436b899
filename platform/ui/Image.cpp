/*
 * Makes pictures from pixels, encoded data, files, bundle names or plain colours, and derives
 * changed copies from them. Encoded input runs from readFile() through withData() and the graphics
 * backend's decoder to withPixels(), which checks the buffer. named() adds a process-wide cache on
 * top, with one read shared between threads that ask for the same name together. Methods that
 * alter a picture return a new one and leave the original as it was, so shared pictures can be
 * handed out freely.
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "sys/Device.h"
#include "sys/Sandbox.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// Guards cache(), loading() and reportedMissing(). It is not held while files are read or decoded,
// and readNamed() takes it itself, so that must be called without it.
std::mutex cacheMutex;
std::map<std::string, ImagePtr>& cache() {
  static std::map<std::string, ImagePtr> c;
  return c;
}
// The named pictures being read right now, for a second thread that asks for one of them: it waits
// for the first one's picture instead of reading the file again.
std::map<std::string, std::shared_future<ImagePtr>>& loading() {
  static std::map<std::string, std::shared_future<ImagePtr>> l;
  return l;
}
// Not emptied by clearCache(), so a missing name is reported once per run.
std::set<std::string>& reportedMissing() {
  static std::set<std::string> s;
  return s;
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable file and an empty one look the same to the caller; withData() turns both into
  // null.
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool hasExtension(const std::string& name) {
  const auto ext = fs::path(name).extension().string();
  // Only these lower-case endings count. In a name like "icon.v2" the dot is part of the name, and
  // readNamed() still adds ".png".
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}

std::uint8_t premultiply(double c, double a) { return static_cast<std::uint8_t>(std::lround(c * a * 255)); }

}  // namespace

Image::Image(PixelBuffer pixels, double scale) : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1) {}

ImagePtr Image::withPixels(PixelBuffer pixels, double scale) {
  // Pixel access elsewhere computes offsets from width and height alone, so a buffer of any other
  // size is refused here. Widening first keeps the product from overflowing int.
  if (pixels.empty() || pixels.rgba.size() != std::size_t(pixels.width) * pixels.height * 4) return nullptr;
  return std::make_shared<Image>(std::move(pixels), scale);
}

ImagePtr Image::withData(const std::vector<std::uint8_t>& bytes, double scale) {
  if (bytes.empty()) return nullptr;
  auto frames = GraphicsBackend::current().decode(bytes);
  if (frames.empty()) return nullptr;
  if (frames.size() == 1) return withPixels(std::move(frames[0].pixels), scale);
  std::vector<ImagePtr> images;
  double duration = 0;
  for (auto& f : frames) {
    // Only the sum of the delays is kept: three frames of 0.1 seconds give a duration of 0.3.
    duration += f.delay;
    if (auto img = withPixels(std::move(f.pixels), scale)) images.push_back(img);
  }
  return animated(std::move(images), duration);
}

ImagePtr Image::withContentsOfFile(const fs::path& path) {
  // A file named "x@2x.png" carries 2× pixels.
  const auto stem = path.stem().string();
  double scale = 1;
  // At least one character must precede the suffix, so a file called just "@2x.png" keeps scale 1.
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) scale = 2;
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) scale = 3;
  return withData(readFile(path), scale);
}

ImagePtr Image::withColor(const Color& color, Size size, double scale) {
  PixelBuffer p;
  // A size that rounds to zero still gives one pixel. 10 by 10 points at scale 2 makes 20 by 20
  // pixels, 1600 bytes.
  p.width = std::max(1, int(std::lround(size.width * scale)));
  p.height = std::max(1, int(std::lround(size.height * scale)));
  // Alpha goes through the same function with a colour of 1.
  const std::uint8_t px[4] = {premultiply(color.r, color.a), premultiply(color.g, color.a),
                              premultiply(color.b, color.a), premultiply(1, color.a)};
  p.rgba.resize(std::size_t(p.width) * p.height * 4);
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) std::copy_n(px, 4, &p.rgba[i]);
  return std::make_shared<Image>(std::move(p), scale);
}

ImagePtr Image::animated(std::vector<ImagePtr> frames, double duration) {
  frames.erase(std::remove(frames.begin(), frames.end(), nullptr), frames.end());
  if (frames.empty()) return nullptr;
  // The first frame's pixels also serve as the still picture, so code that knows nothing of
  // animation can use it. They must be read before frames is moved from.
  auto img = std::make_shared<Image>(frames[0]->pixels_, frames[0]->scale_);
  img->frames_ = std::move(frames);
  img->duration_ = duration;
  return img;
}

ImagePtr Image::placeholder(const std::string& name) {
  // A grey square with a magenta cross: plainly "a picture is missing here".
  const int side = 60;
  PixelBuffer p{side, side, std::vector<std::uint8_t>(side * side * 4)};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      std::uint8_t* px = &p.rgba[std::size_t(y * side + x) * 4];
      const bool edge = x < 2 || y < 2 || x >= side - 2 || y >= side - 2;
      // The diagonals are x = y and x + y = 59, each widened by a pixel on both sides.
      const bool cross = std::abs(x - y) < 2 || std::abs(x + y - side + 1) < 2;
      const std::uint8_t c[4] = {200, 200, 200, 255}, m[4] = {230, 0, 160, 255};
      std::copy_n(edge || cross ? m : c, 4, px);
    }
  // 60 pixels at scale 2 show as 30 points.
  auto img = std::make_shared<Image>(std::move(p), 2);
  img->placeholder_ = true;
  img->name_ = name;
  return img;
}

ImagePtr Image::named(const std::string& name) {
  if (name.empty()) return nullptr;
  // Screens below 3 use the 2x pictures.
  const int screenScale = sys::Device::scale() >= 3 ? 3 : 2;
  // The scale is part of the key because it decides which file is preferred.
  const std::string key = name + "#" + std::to_string(screenScale);
  // Only the caller that reads the file makes a promise; a hit or a wait on another reader needs none.
  std::optional<std::promise<ImagePtr>> reading;
  std::shared_future<ImagePtr> pending;
  {
    // One locked step settles the caller's role: it takes the cached picture, waits on a read in
    // progress, or registers itself as the reader. Splitting the step would let two threads read
    // the same file.
    std::lock_guard lock(cacheMutex);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    if (auto it = loading().find(key); it != loading().end()) {
      pending = it->second;
    } else {
      reading.emplace();
      loading().emplace(key, reading->get_future().share());
    }
  }
  // Waits with the mutex released, since the reader needs it to finish. If the read threw, the
  // same exception is thrown here.
  if (pending.valid()) return pending.get();
  try {
    auto found = readNamed(name, screenScale);
    std::lock_guard lock(cacheMutex);
    // The entry moves from loading() to cache() under one lock, so no other thread can find the
    // name in neither. A placeholder is cached like any other result, so a missing file is not
    // searched for again until clearCache().
    loading().erase(key);
    cache()[key] = found;
    reading->set_value(found);
    return found;
  } catch (...) {
    std::lock_guard lock(cacheMutex);
    // Nothing is cached after an exception, so a later call tries again; threads already waiting
    // receive the exception.
    loading().erase(key);
    reading->set_exception(std::current_exception());
    throw;
  }
}

// Returns the first candidate that decodes, or else a placeholder, but not null.
ImagePtr Image::readNamed(const std::string& name, int screenScale) {
  ImagePtr found;
  if (sys::Sandbox::isSetUp()) {
    // The drawn pictures live in images/; other bundled files sit at the bundle's top.
    std::vector<fs::path> candidates;
    for (const fs::path& bundle : {sys::Sandbox::bundle() / "images", sys::Sandbox::bundle()}) {
      if (hasExtension(name)) {
        const fs::path p(name);
        const auto base = p.stem().string(), ext = p.extension().string();
        candidates.insert(candidates.end(),
                          {bundle / (base + "@" + std::to_string(screenScale) + "x" + ext), bundle / name});
      } else {
        const std::string other = screenScale == 3 ? "@2x" : "@3x";
        candidates.insert(candidates.end(), {bundle / (name + "@" + std::to_string(screenScale) + "x.png"),
                                             bundle / (name + other + ".png"), bundle / (name + ".png")});
      }
    }
    for (const auto& c : candidates) {
      std::error_code ec;
      // The error_code form reports a file system error as "not a file" instead of throwing.
      if (!fs::is_regular_file(c, ec)) continue;
      // A file that exists but cannot be decoded does not stop the search.
      if ((found = withContentsOfFile(c))) break;
    }
  }
  if (!found) {
    {
      std::lock_guard lock(cacheMutex);
      if (reportedMissing().insert(name).second) std::cerr << "vavo: missing picture \"" << name << "\"\n";
    }
    return placeholder(name);
  }
  // The picture was made just now and nobody else holds it yet: name it in place rather than copy
  // its pixels.
  std::const_pointer_cast<Image>(found)->name_ = name;
  return found;
}

void Image::clearCache() {
  std::lock_guard lock(cacheMutex);
  // Pictures still held elsewhere live on. A read in progress is not affected and will put its
  // picture into the emptied cache.
  cache().clear();
}

// Coordinates are pixels, not points, and outside the picture the answer is clear.
Color Image::pixelColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixels_.width || y >= pixels_.height) return Color::clear();
  const std::uint8_t* px = &pixels_.rgba[std::size_t(y * pixels_.width + x) * 4];
  const double a = px[3] / 255.0;
  if (a <= 0) return Color::clear();
  // Undoes the premultiplication: a stored red of 64 with alpha 128 gives 0.5. Zero alpha has
  // returned above, so the division is defined.
  return {px[0] / 255.0 / a, px[1] / 255.0 / a, px[2] / 255.0 / a, a};
}

ImagePtr Image::resizableImage(const EdgeInsets& capInsets, ImageResizingMode mode) const {
  // Copies the whole picture, so name, frames and scale carry over.
  auto img = std::make_shared<Image>(*this);
  img->capInsets_ = capInsets;
  img->resizingMode_ = mode;
  return img;
}

ImagePtr Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
  // The middle column/row one point wide is what stretches.
  const Size s = size();
  // A picture 30 points wide with a left cap of 14 gets a right cap of 15, leaving 1 point to
  // stretch. A cap of 0 leaves both sides 0, so the full width stretches.
  const double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
  const double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
  return resizableImage({double(topCapHeight), double(leftCapWidth), bottom, right});
}

ImagePtr Image::withRenderingMode(ImageRenderingMode mode) const {
  auto img = std::make_shared<Image>(*this);
  img->renderingMode_ = mode;
  return img;
}

ImagePtr Image::withScale(double scale) const {
  auto img = std::make_shared<Image>(*this);
  // The pixels stay the same and only their size in points changes: 120 pixels are 60 points at
  // scale 2 and 40 at scale 3.
  img->scale_ = scale > 0 ? scale : 1;
  return img;
}

ImagePtr Image::scaledToSize(Size size) const {
  // The size is in points, so it is multiplied by the scale to get pixels, with at least one each
  // way.
  const int w = std::max(1, int(std::lround(size.width * scale_))), h = std::max(1, int(std::lround(size.height * scale_)));
  // The result is built from pixels alone; name, cap insets, rendering mode and frames do not
  // carry over.
  return withPixels(GraphicsBackend::current().scale(pixels_, w, h), scale_);
}

ImagePtr Image::cropped(const Rect& pixelRect) const {
  // Clipping to the picture keeps the row copies below inside the buffer. Asking for 20 by 20 at
  // (90, 90) of a 100 by 100 picture gives 10 by 10.
  const Rect r = pixelRect.integral().intersection(Rect(0, 0, pixels_.width, pixels_.height));
  if (r.isEmpty()) return nullptr;
  PixelBuffer p{int(r.width()), int(r.height()), {}};
  p.rgba.resize(std::size_t(p.width) * p.height * 4);
  // Copied row by row because the source rows are longer than the cropped ones.
  for (int y = 0; y < p.height; ++y)
    std::copy_n(&pixels_.rgba[(std::size_t(y + int(r.y())) * pixels_.width + int(r.x())) * 4], p.width * 4,
                &p.rgba[std::size_t(y) * p.width * 4]);
  return std::make_shared<Image>(std::move(p), scale_);
}

ImagePtr Image::oriented(ImageOrientation orientation) const {
  if (orientation == ImageOrientation::Up) return std::make_shared<Image>(*this);
  const int w = pixels_.width, h = pixels_.height;
  // Quarter turns exchange width and height; a half turn does not.
  const bool swap = orientation != ImageOrientation::Down;
  PixelBuffer p{swap ? h : w, swap ? w : h, std::vector<std::uint8_t>(pixels_.rgba.size())};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int nx = 0, ny = 0;
      switch (orientation) {
        case ImageOrientation::Down: nx = w - 1 - x, ny = h - 1 - y; break;
        case ImageOrientation::Left: nx = y, ny = w - 1 - x; break;   // turned a quarter to the left
        // In a picture 3 wide and 2 high, the top left pixel goes to (1, 0), the top right corner
        // of the new 2 by 3 picture.
        case ImageOrientation::Right: nx = h - 1 - y, ny = x; break;  // a quarter to the right
        case ImageOrientation::Up: break;
      }
      // The target offset uses the new width, which differs from w after a quarter turn.
      std::copy_n(&pixels_.rgba[std::size_t(y * w + x) * 4], 4, &p.rgba[std::size_t(ny * p.width + nx) * 4]);
    }
  return std::make_shared<Image>(std::move(p), scale_);
}

// For an animated picture this encodes the first frame. The fallback backend has no encoder and
// gives empty data.
std::vector<std::uint8_t> Image::pngData() const { return GraphicsBackend::current().encodePNG(pixels_); }
std::vector<std::uint8_t> Image::jpegData(double quality) const {
  return GraphicsBackend::current().encodeJPEG(pixels_, std::clamp(quality, 0.0, 1.0));
}

}  // namespace ui
