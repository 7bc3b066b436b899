#pragma once
#include <memory>

#include "homework/ZQVChildUpHomeWorkModel.h"

namespace ui {
class NavigationController;
}
class ZQVUserInfoModel;
class ZQVLineDownHomeWorkDetailsViewControllerDelegate;

// Opens the detail screen of a listed homework by its type, pushed (animated) onto `navigation`:
// offline ("99") and spoken ("2") homework get a copy of the record and their delegate; every other
// type gets the online details with the record itself.
struct HomeworkDetailsOpener {
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> offlineDelegate;
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> spokenDelegate;

  void open(const std::shared_ptr<ui::NavigationController>& navigation, const HomeWorkPtr& homework, int state,
            const std::shared_ptr<ZQVUserInfoModel>& child) const;
};
