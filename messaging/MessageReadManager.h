#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/photobrowser/LumoPhotoBrowserDelegate.h"

class MessageModel;
class LumoPhotoBrowser;
namespace ui {
class Image;
class NavigationController;
class Window;
}  // namespace ui

// How the chat "reads" messages that are not text: pictures full screen in the image browser,
// and which voice message plays now and which have been played (kept in the message's stored
// extension as "isPlayed", so the unplayed mark stays gone after a restart). Main loop.
class MessageReadManager : public LumoPhotoBrowserDelegate, public std::enable_shared_from_this<MessageReadManager> {
 public:
  // A picture, picture bytes, or a text: "http"/"HTTP" addresses and "file://" URLs load from
  // there, any other text is a file path.
  using BrowserImage = std::variant<std::shared_ptr<const ui::Image>, std::vector<std::uint8_t>, std::string>;
  // (the model that played before or null, the model playing now or null)
  using UpdateView = std::function<void(const std::shared_ptr<MessageModel>& previous,
                                        const std::shared_ptr<MessageModel>& current)>;

  static std::shared_ptr<MessageReadManager> defaultManager();
  // Drops the shared manager with its browser, the window it presents on and its pictures; the
  // next defaultManager() is a fresh one.
  static void resetShared();

  const std::shared_ptr<LumoPhotoBrowser>& photoBrowser();
  // The browser in a navigation screen; fetching it reloads the browser's photos.
  const std::shared_ptr<ui::NavigationController>& photoNavigationController();
  // Shows the pictures (an empty list keeps the ones shown before).
  void showBrowserWithImages(const std::vector<BrowserImage>& images);
  void showBrowserWithImages(const std::vector<BrowserImage>& images, const std::string& conversation);
  void setPhotoBrowserCurrentPhontoIndex(std::size_t index);
  void setPhotoBrowserRightBarClickBlock(std::function<void(bool)> block) { photoBrowserGoButtonBlock_ = std::move(block); }
  void setPhotoBrowserGoButtonBlock(std::function<void(bool)> block) { photoBrowserGoButtonBlock_ = std::move(block); }
  const std::function<void(bool)>& photoBrowserGoButtonBlock() const { return photoBrowserGoButtonBlock_; }
  const std::vector<LumoPhotoPtr>& photos() const { return photos_; }

  // A voice message was tapped: true when the caller is to play it. A second tap on the playing
  // one stops it. Other kinds: false, and `update` is not called.
  bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const UpdateView& update);
  // Playback ended: the model that was playing, if any.
  std::shared_ptr<MessageModel> stopMessageAudioModel();
  const std::shared_ptr<MessageModel>& audioMessageModel() const { return audioMessageModel_; }

  std::optional<std::size_t> numberOfPhotosInPhotoBrowser(LumoPhotoBrowser& browser) override;
  std::optional<LumoPhotoPtr> photoBrowserPhotoAtIndex(LumoPhotoBrowser& browser, std::size_t index) override;
  void photoBrowserRightBarClick() override;

 private:
  std::shared_ptr<LumoPhotoBrowser> photoBrowser_;
  std::shared_ptr<ui::NavigationController> photoNavigationController_;
  std::shared_ptr<ui::Window> keyWindow_;
  std::vector<LumoPhotoPtr> photos_;
  std::shared_ptr<MessageModel> audioMessageModel_;
  std::function<void(bool)> photoBrowserGoButtonBlock_;
};
