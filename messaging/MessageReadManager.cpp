/*
 * Keeps one shared manager for two jobs: showing pictures in a full-screen browser and tracking
 * which voice message is playing. For pictures, the list is converted into photos_, the navigation
 * screen is fetched, which makes the browser reload, and the browser then asks this object, its
 * delegate, for the count and the photos. For voice, a tap goes through prepareMessageAudioModel()
 * and the end of playback through stopMessageAudioModel(); both work on audioMessageModel_. The
 * mutex guards only the shared pointer, not the manager's own state.
 */
#include "messaging/MessageReadManager.h"

#include <mutex>
#include <utility>

#include "foundation/photobrowser/LumoPhoto.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "kits/ChatMessage.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/MessageModelManager.h"
#include "sys/Json.h"
#include "sys/UrlScheme.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace read_manager_detail {

LumoPhotoPtr photoOf(const MessageReadManager::BrowserImage& image) {
  if (auto* picture = std::get_if<std::shared_ptr<const ui::Image>>(&image)) return LumoPhoto::photoWithImage(*picture);
  if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&image))
    return LumoPhoto::photoWithImage(ui::Image::withData(*bytes));
  const std::string& text = std::get<std::string>(image);
  if (sys::isWebAddress(text) || sys::hasScheme(text, "file"))
    return LumoPhoto::photoWithURL(text);
  return LumoPhoto::photoWithFilePath(text);
}

struct SharedManager {
  std::mutex mutex;
  std::shared_ptr<MessageReadManager> manager;
};

// A function-local static is built on first use, and the language makes that safe across threads.
SharedManager& sharedManager() {
  static SharedManager shared;
  return shared;
}

}  // namespace read_manager_detail

std::shared_ptr<MessageReadManager> MessageReadManager::defaultManager() {
  auto& shared = read_manager_detail::sharedManager();
  // Made once, and its browser with it, whichever threads ask first; shared only once it is whole.
  std::lock_guard lock(shared.mutex);
  if (!shared.manager) {
    auto made = std::make_shared<MessageReadManager>();
    // This cannot move into the constructor: photoBrowser() calls shared_from_this(), which throws
    // until a shared_ptr owns the object.
    made->photoBrowser();
    shared.manager = std::move(made);
  }
  // Both flags are reset on every call, so a screen that wants them on must set them after its
  // last defaultManager() call.
  shared.manager->photoBrowser()->setIsClickOut(false);
  shared.manager->photoBrowser()->setIsHideTop(false);
  return shared.manager;
}

void MessageReadManager::resetShared() {
  auto& shared = read_manager_detail::sharedManager();
  // Declared outside the locked block so that the manager is released after the mutex; its
  // destruction then cannot run under the lock.
  std::shared_ptr<MessageReadManager> gone;
  {
    std::lock_guard lock(shared.mutex);
    gone = std::move(shared.manager);
  }
}

const std::shared_ptr<LumoPhotoBrowser>& MessageReadManager::photoBrowser() {
  if (!photoBrowser_) {
    photoBrowser_ = LumoPhotoBrowser::createWithDelegate(shared_from_this());
    photoBrowser_->setDisplayActionButton(true);
    photoBrowser_->setDisplayNavArrows(true);
    photoBrowser_->setDisplaySelectionButtons(false);
    photoBrowser_->setAlwaysShowControls(false);
    photoBrowser_->setZoomPhotosToFill(true);
    photoBrowser_->setEnableGrid(false);
    photoBrowser_->setStartOnGrid(false);
    photoBrowser_->setCurrentPhotoIndex(0);
  }
  return photoBrowser_;
}

const std::shared_ptr<ui::NavigationController>& MessageReadManager::photoNavigationController() {
  if (!photoNavigationController_) {
    photoNavigationController_ = std::make_shared<ui::NavigationController>(photoBrowser());
    photoNavigationController_->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  }
  // Reloads even when the screen already exists, so photos_ must be filled before this is called.
  photoBrowser()->reloadData();
  return photoNavigationController_;
}

void MessageReadManager::showBrowserWithImages(const std::vector<BrowserImage>& images) {
  if (!images.empty()) {
    photos_.clear();
    for (const auto& image : images) photos_.push_back(read_manager_detail::photoOf(image));
  }
  // The window is remembered from the first showing and used until the manager is dropped. Without
  // a root screen nothing is presented, though photos_ has already been replaced.
  if (!keyWindow_) keyWindow_ = ui::Window::keyWindow();
  auto root = keyWindow_ ? keyWindow_->rootViewController() : nullptr;
  if (!root) return;
  auto navigation = photoNavigationController();
  if (navigation->presentingViewController()) return;  // already on screen
  root->presentViewController(navigation, true);
}

void MessageReadManager::showBrowserWithImages(const std::vector<BrowserImage>& images, const std::string&) {
  showBrowserWithImages(images);
}

void MessageReadManager::setPhotoBrowserCurrentPhontoIndex(std::size_t index) { photoBrowser()->setCurrentPhotoIndex(index); }

// Suppose A is tapped, then B, then B again. The first tap reports (null, A) and returns true, the
// second clears A's flag, reports (A, B) and returns true, and the third stops the device, reports
// (B, null) and returns false.
bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const UpdateView& update) {
  if (!model || model->type != 5) return false;
  auto previous = audioMessageModel_;
  audioMessageModel_ = model;
  if (model->isPlaying) {
    model->isPlaying = false;
    audioMessageModel_.reset();
    IMCDDeviceManager::sharedInstance()->stopPlaying();
    if (update) update(previous, nullptr);
    return false;
  }
  model->isPlaying = true;
  // The comparison matters when the same model is replayed: without it the flag set just above
  // would be cleared.
  if (previous && previous != model) previous->isPlaying = false;
  if (!model->isPlayed) {
    model->isPlayed = true;
    auto& message = model->message;
    // An empty extension is an extension too: it takes the mark.
    if (message && message->ext().is_object()) {
      const sys::Json& ext = message->ext();
      auto it = ext.find("isPlayed");
      const bool marked = it != ext.end() && it->is_boolean() && it->get<bool>();
      if (!marked) {
        // The mark is added to a copy, so the extension's other entries survive. A missing or
        // non-boolean mark becomes true.
        sys::Json copy = ext;
        copy["isPlayed"] = true;
        message->setExt(copy);
        message->updateMessageExtToDB();
      }
    }
  }
  // Called last, so the callback sees both models with their final flags.
  if (update) update(previous, model);
  return true;
}

// Only clears the bookkeeping and leaves the audio device alone. The model is returned just when
// its flag was still set, so a second call gives null.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel() {
  if (!audioMessageModel_ || audioMessageModel_->type != 5) return nullptr;
  auto model = audioMessageModel_;
  const bool wasPlaying = model->isPlaying;
  model->isPlaying = false;
  audioMessageModel_.reset();
  return wasPlaying ? model : nullptr;
}

std::optional<std::size_t> MessageReadManager::numberOfPhotosInPhotoBrowser(LumoPhotoBrowser&) { return photos_.size(); }

std::optional<LumoPhotoPtr> MessageReadManager::photoBrowserPhotoAtIndex(LumoPhotoBrowser&, std::size_t index) {
  // Past the end the optional is filled but holds a null photo, which differs from an empty
  // optional.
  if (index >= photos_.size()) return LumoPhotoPtr{};
  return photos_[index];
}

void MessageReadManager::photoBrowserRightBarClick() {
  if (photoBrowserGoButtonBlock_) photoBrowserGoButtonBlock_(true);
}
