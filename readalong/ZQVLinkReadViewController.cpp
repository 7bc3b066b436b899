#include "readalong/ZQVLinkReadViewController.h"

#include "readalong/ReadAlongHooks.h"
#include "ui/NavigationController.h"

std::string ZQVLinkReadViewController::titleWithType() const {
  if (type == "1") return "读单词";
  if (type == "2") return "读句子";
  if (type == "3") return "读对话";
  if (type == "4") return "扩展阅读";
  return "";
}

void ZQVLinkReadViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(titleWithType());
  setNavBarBackItem();
}

void ZQVLinkReadViewController::leftBackNavBar() { popViewController(); }

void ZQVLinkReadViewController::popViewController() {
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& isDetails = readAlongHooks().isSpokenHomeworkDetails;
  if (isDetails) {
    for (const auto& screen : navigation->viewControllers()) {
      if (screen && isDetails(*screen)) {
        navigation->popToViewController(screen, true);
        return;
      }
    }
  }
  navigation->popViewControllerAnimated(true);
}

void ZQVSpokenHomeworkDialogBrowseViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("读对话");
  setNavBarBackItem();
}
