#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZQVShareFinishReceiver.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

namespace ui {
class NavigationController;
class ViewController;
}
struct ZQVStudyDynamicModel;

// What the study feed needs of the layers above it, registered once at start-up by the app.
// Members left empty do nothing, play nothing and open nothing.
struct StudyFeedHooks {
  // The app's shared voice player: plays the addresses one after the other (fetching them first
  // when needed) and runs `ended` when the last one has ended or another player took over. False
  // when nothing could start.
  std::function<bool(const std::vector<std::string>& urls, std::function<void()> ended)> playVoices;
  // Pauses what the shared player plays.
  std::function<void()> pauseVoices;
  // Whether the shared player is playing now.
  std::function<bool()> isVoicePlaying;
  // Stops the shared player and lets its current listener go.
  std::function<void()> closeRecoringVoice;

  // Sends the learning-events request of a web product ("/001/16/1") with `params`; one of the
  // two closures runs on the main loop.
  std::function<void(const sys::Json& params, std::function<void(const sys::Json& reply)> success,
                     std::function<void(const sys::Error& error)> failure)>
      sendModuleList;

  // Screens of other parts of the app the feed and the product pages open (pushed by the caller).
  // Pushes the scan page of a product or a homework (page type 10, 11 or 90 to 94) on `navigation`;
  // an empty text stands for a value not given.
  std::function<void(int pageType, const std::string& studentUserId, const std::string& homeworkType,
                     const std::string& homeworkId, const std::string& questionId, const std::string& questionSubId,
                     const std::shared_ptr<ui::NavigationController>& navigation)>
      scanPage;
  // The user ids of the signed-in parent's children, in their order.
  std::function<std::vector<std::string>()> childUserIds;
  // The spoken-homework details of the item's homework for the child with that id.
  std::function<std::shared_ptr<ui::ViewController>(const ZQVStudyDynamicModel& item, const std::string& childUserId)>
      spokenHomeworkDetails;
  // A teacher's explanation of a wrong exercise, with the exercise's picture addresses.
  std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<ZQVStudyDynamicModel>& item,
                                                    const std::vector<std::string>& images)>
      wrongExerciseExplanation;
  // The page of a composition ("H" homework, "U" written on the child's own).
  std::function<std::shared_ptr<ui::ViewController>(const std::string& compositionId, const std::string& title,
                                                    const std::string& content, const std::string& type)>
      compositionDetails;
  // Binding a child.
  std::function<std::shared_ptr<ui::ViewController>()> addChild;

  // --- The parents' school ---
  // Shows the share panel for a sharing screen.
  ZQVShowShareList showShareList;
  // Whether `screen` is the main tab bar's selected page.
  std::function<bool(const std::shared_ptr<ui::ViewController>& screen)> isSelectedTab;
  // The group-notice list the tab's right item would open.
  std::function<std::shared_ptr<ui::ViewController>()> groupNoticeList;
};

void setStudyFeedHooks(StudyFeedHooks hooks);
const StudyFeedHooks& studyFeedHooks();
