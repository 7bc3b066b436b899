/*
 * Picks a detail screen by the homework's type, fills it and pushes it in a single call. Types are
 * compared as exact strings, so an empty or unknown one falls through to the online screen. A
 * branch that yields no screen leaves the navigation as it was.
 */
#include "homework/screens/HomeworkDetailsOpener.h"

#include "homework/HomeworkHooks.h"
#include "homework/screens/ZQVHomeworkDetailsViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "ui/NavigationController.h"

void HomeworkDetailsOpener::open(const std::shared_ptr<ui::NavigationController>& navigation,
                                 const HomeWorkPtr& homework, int state,
                                 const std::shared_ptr<ZQVUserInfoModel>& child) const {
  if (!navigation || !homework) return;
  std::shared_ptr<ui::ViewController> screen;
  if (homework->homeworkType == "99") {
    auto offline = std::make_shared<ZQVLineDownHomeWorkDetailsViewController>();
    offline->setHomeworkType(state);
    offline->setHomeModel(homework->copyHomeWorkToNewModel());
    offline->setStudentModel(child);
    offline->setDelegate(offlineDelegate);
    screen = offline;
  } else if (homework->homeworkType == "2") {
    // The spoken screens stand above homework; the app registers how to make them.
    if (!homeworkHooks().spokenHomeworkDetails) return;
    // `state` is the screen state, not the record's type, which has already been used to choose
    // this branch.
    screen = homeworkHooks().spokenHomeworkDetails(state, homework->copyHomeWorkToNewModel(), child, spokenDelegate);
  } else {
    auto online = std::make_shared<ZQVHomeworkDetailsViewController>();
    online->setHomeworkType(state);
    // The record is shared with the list here, so changes made to it by the details also appear in
    // the listed record.
    online->setHomeModel(homework);
    online->setStudentModel(child);
    screen = online;
  }
  if (screen) navigation->pushViewController(screen, true);
}
