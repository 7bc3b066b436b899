#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class Label;

enum class MovieSourceType { Unknown, File, Streaming };

// The system movie player, standing in: it takes the movie's URL, shows a still (a dark frame
// with a play mark and the file's name) and records every movie it was asked to play. A tap
// closes it.
class MoviePlayerViewController : public ViewController {
 public:
  static std::shared_ptr<MoviePlayerViewController> initWithContentURL(const std::string& url);

  const std::string& contentURL() const { return contentURL_; }
  MovieSourceType movieSourceType() const { return sourceType_; }
  void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
  // Gets the movie ready: the player counts it as played from here.
  void prepareToPlay();
  bool isPreparedToPlay() const { return prepared_; }

  void viewDidLoad() override;

  // Every URL a player was prepared with, oldest first; clearPlayed() forgets them (tests).
  static std::vector<std::string> playedURLs();
  static void clearPlayed();

 private:
  std::string contentURL_;
  MovieSourceType sourceType_ = MovieSourceType::Unknown;
  bool prepared_ = false;
  std::shared_ptr<Label> still_;
};

}  // namespace ui
