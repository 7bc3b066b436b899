#pragma once
#include <functional>
#include <memory>

#include "homework/ZQVChildUpHomeWorkModel.h"

namespace ui {
class ViewController;
}
class ZQVUserInfoModel;
class ZQVLearningGardenViewController;
class ZQVLineDownHomeWorkDetailsViewControllerDelegate;

// What the homework screens need of folders above them (the app shell, the spoken screens, the
// children, classes and settings screens), registered once at start-up. Members left empty do nothing.
struct HomeworkHooks {
  // The red dot over the homework tab.
  std::function<void(bool show)> redPointShow;
  // Whether the screen is the root of the main tab bar's selected tab.
  std::function<bool(const std::shared_ptr<ui::ViewController>& screen)> isSelectedTabRoot;
  // Selects the homework tab and gives its root screen (nothing before the tab bar exists).
  std::function<std::shared_ptr<ZQVLearningGardenViewController>()> selectLearningGardenViewCtrl;
  // The spoken homework details screen for a state, a copy of the record, the child and a delegate.
  std::function<std::shared_ptr<ui::ViewController>(int homeworkType, const HomeWorkPtr& homeModel,
                                                    const std::shared_ptr<ZQVUserInfoModel>& studentModel,
                                                    const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate>& delegate)>
      spokenHomeworkDetails;
  // The bind-a-child screen and the join-a-class screen for a child (page type 0).
  std::function<std::shared_ptr<ui::ViewController>()> addChildViewController;
  std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<ZQVUserInfoModel>& childModel)>
      addClassViewController;
  // The personal drawer: open it; put it back when it was open as the tab was left.
  std::function<void()> addSettingTableVIewController;
  std::function<void()> showSettingTableViewController;
};

void setHomeworkHooks(HomeworkHooks hooks);
const HomeworkHooks& homeworkHooks();
