#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

class ZQVSpokenHomeWorkModel;
class ZQVUserInfoModel;

// Base of the full-screen read-along screens of spoken homework. The opener sets the homework (the
// screen works on that same record), the child and, to read again from the start, `isRereadType`,
// then pushes it. For now a screen shows its kind's title and goes back: to the first spoken homework
// details screen on the navigation stack, or one screen when there is none. The reading itself comes
// with the read-along screens.
class ZQVLinkReadViewController : public BaseViewController {
 public:
  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;

  std::string appType = "2";
  std::string type;
  bool isRereadType = false;
  std::shared_ptr<ZQVSpokenHomeWorkModel> spolenHomeWorkModel;
  std::shared_ptr<ZQVUserInfoModel> studentModel;

  // The kind's title ("读单词", "读句子", "读对话", "扩展阅读").
  std::string titleWithType() const;
  // Back to the first spoken homework details screen on the stack, or one screen back.
  void popViewController();
};

class ZQVWordLinkReadVewController : public ZQVLinkReadViewController {
 public:
  ZQVWordLinkReadVewController() { type = "1"; }
};

class ZQVSentenceLinkReadViewController : public ZQVLinkReadViewController {
 public:
  ZQVSentenceLinkReadViewController() { type = "2"; }
};

class ZQVDialogueLinkReadViewController : public ZQVLinkReadViewController {
 public:
  ZQVDialogueLinkReadViewController() { type = "3"; }
  int environment = 0;  // the dialogue being read
};

class ZQVExtendSentenceLinkReadViewController : public ZQVLinkReadViewController {
 public:
  ZQVExtendSentenceLinkReadViewController() { type = "4"; }
};

// The dialogues of a homework with their scores. In state 1 (finished) there is no "再练一练".
class ZQVSpokenHomeworkDialogBrowseViewController : public BaseViewController {
 public:
  void viewWillAppear(bool animated) override;

  std::shared_ptr<ZQVSpokenHomeWorkModel> spolenHomeWorkModel;
  int homeworkType = 0;  // 0 unfinished, 1 finished, 2 expired
  std::shared_ptr<ZQVUserInfoModel> studentModel;
};
