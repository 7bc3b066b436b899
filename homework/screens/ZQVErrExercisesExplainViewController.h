#pragma once
#include <memory>
#include <string>

#include "foundation/photobrowser/ZQVImageBrowserViewController.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
struct ZQVStudyDynamicModel;
class ZQVTitlePlayVoiceView;

// A teacher's comment on an exercise the child got wrong, shown across the screen: the exercise's
// picture between a green title bar and a grey bottom bar, the teacher's recorded explanation
// (which starts playing once the explanation has loaded) and "订正错题", which sends the child to
// correct it on the website through the scanner. The feed item's values stand until the
// explanation arrives, and stay when it cannot be loaded.
class ZQVErrExercisesExplainViewController : public ZQVImageBrowserViewController {
 public:
  static constexpr long kBackItemTag = 997001;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void setNavBarBackItem() override;
  void nTitleTextShow(long index) override;

  void reLoadDataSource();
  void showPlayVoiceView();
  // Made on first use.
  const std::shared_ptr<ui::Button>& explainButton();
  void explainButtonEnabled();
  void explainClick();

  const std::shared_ptr<ZQVStudyDynamicModel>& studyDynamicModel() const { return studyDynamicModel_; }
  void setStudyDynamicModel(std::shared_ptr<ZQVStudyDynamicModel> item) { studyDynamicModel_ = std::move(item); }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Label>& titLabel() const { return titLabel_; }
  const std::shared_ptr<ui::View>& tobView() const { return tobView_; }
  const std::shared_ptr<ZQVTitlePlayVoiceView>& playVoiceView() const { return playVoiceView_; }
  const std::shared_ptr<ui::Button>& shownExplainButton() const { return explainButton_; }
  const std::string& isRevised() const { return isRevised_; }
  const std::string& audioPath() const { return audioPath_; }
  const std::string& audioLength() const { return audioLength_; }

 private:
  std::shared_ptr<ZQVStudyDynamicModel> studyDynamicModel_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Label> titLabel_;
  std::shared_ptr<ui::View> tobView_;
  std::shared_ptr<ZQVTitlePlayVoiceView> playVoiceView_;
  std::shared_ptr<ui::Button> explainButton_;
  std::string isRevised_;
  std::string audioPath_;
  std::string audioLength_;
};
