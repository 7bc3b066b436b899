/*
 * Takes a movie's URL, shows its file name on a black view and records it, without playing
 * anything. prepareToPlay adds the URL to one list shared by all players, which playedURLs and
 * clearPlayed read and empty under the same lock.
 */
#include "ui/MoviePlayerViewController.h"

#include <mutex>

#include "sys/UrlScheme.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"

namespace ui {

namespace movie_player_detail {
std::mutex& playedLock() {
  // Built on first use, so the lock and the list are ready whatever order the program's other
  // statics start in.
  static std::mutex lock;
  return lock;
}
std::vector<std::string>& played() {
  static std::vector<std::string> urls;
  return urls;
}
}  // namespace movie_player_detail

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::initWithContentURL(const std::string& url) {
  auto player = std::make_shared<MoviePlayerViewController>();
  player->contentURL_ = url;
  player->sourceType_ = sys::hasScheme(url, "file") ? MovieSourceType::File : MovieSourceType::Streaming;
  return player;
}

void MoviePlayerViewController::prepareToPlay() {
  // One player adds its URL once, however often it is prepared.
  if (prepared_) return;
  prepared_ = true;
  std::lock_guard lock(movie_player_detail::playedLock());
  movie_player_detail::played().push_back(contentURL_);
}

void MoviePlayerViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(Color::black());
  const auto slash = contentURL_.find_last_of('/');
  still_ = std::make_shared<Label>(view()->bounds());
  // A URL ending in clips/a.mp4 shows as a.mp4; one without a slash is shown whole.
  still_->setText("▶ " + (slash == std::string::npos ? contentURL_ : contentURL_.substr(slash + 1)));
  still_->setTextColor(Color::white(1));
  still_->setTextAlignment(TextAlignment::Center);
  still_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  view()->addSubview(still_);
  // Held weakly, so that the recognizer on the controller's own view does not keep the controller
  // alive.
  std::weak_ptr<MoviePlayerViewController> weak = self<MoviePlayerViewController>();
  auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
    if (auto me = weak.lock()) me->dismissViewController(true);
  });
  view()->addGestureRecognizer(tap);
}

std::vector<std::string> MoviePlayerViewController::playedURLs() {
  std::lock_guard lock(movie_player_detail::playedLock());
  // The copy is made while the lock is held, so the caller's list is unaffected by later plays.
  return movie_player_detail::played();
}

void MoviePlayerViewController::clearPlayed() {
  std::lock_guard lock(movie_player_detail::playedLock());
  movie_player_detail::played().clear();
}

}  // namespace ui
