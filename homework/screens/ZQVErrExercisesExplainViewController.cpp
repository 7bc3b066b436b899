/*
 * Lays a title bar and a bottom bar around the inherited picture area, then requests the
 * explanation and fills the bottom bar from the outcome. viewDidLoad first copies the feed item's
 * fields into isRevised_, audioPath_ and audioLength_, so the feed item has to be set before the
 * view loads. A successful reply overwrites the three fields and a failed one leaves them alone.
 * Both outcomes then run showPlayVoiceView and explainButtonEnabled, in that order, and these turn
 * the fields into the player and the button.
 */
#include "homework/screens/ZQVErrExercisesExplainViewController.h"

#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "homework/requests/ZQVStudyDynamicErrExercisesRequest.h"
#include "homework/screens/HomeworkCellStyle.h"
#include "homework/screens/ZQVTitlePlayVoiceView.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace err_exercises_explain_detail {
const ui::Color kOrange = ui::Color::rgb256(245, 166, 35);

// Turns a reply field into text without failing: a reply part that is not an object and a key that
// is absent both give describeOptional's text for no value.
std::string dataText(const sys::Json& data, const char* key) {
  if (!data.is_object()) return sys::describeOptional(std::nullopt);
  auto it = data.find(key);
  return it == data.end() ? sys::describeOptional(std::nullopt) : sys::describe(*it);
}
}  // namespace err_exercises_explain_detail

using namespace err_exercises_explain_detail;

void ZQVErrExercisesExplainViewController::viewDidLoad() {
  // Set ahead of the base viewDidLoad so that the flag already holds while the base sets the
  // screen up; the bounds are read only after that.
  setIsAcross(true);
  ZQVImageBrowserViewController::viewDidLoad();
  if (studyDynamicModel_) {
    isRevised_ = studyDynamicModel_->isRevised;
    audioPath_ = studyDynamicModel_->audioPath;
    audioLength_ = studyDynamicModel_->audioLength;
  }
  const double width = view()->bounds().width(), height = view()->bounds().height();
  topView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 44});
  topView_->setBackgroundColor(homeworkstyle::green());
  titLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, width, 44});
  titLabel_->setTextColor(ui::Color::white());
  titLabel_->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
  titLabel_->setTextAlignment(ui::TextAlignment::Center);
  topView_->addSubview(titLabel_);
  view()->addSubview(topView_);

  tobView_ = std::make_shared<ui::View>(ui::Rect{0, height - 49, width, 49});
  tobView_->setBackgroundColor(homeworkstyle::grey(241));
  auto line = std::make_shared<ui::View>(ui::Rect{0, 0, width, 0.5});
  line->setBackgroundColor(homeworkstyle::grey(204));
  tobView_->addSubview(line);
  view()->addSubview(tobView_);

  // The picture gets what the bars leave: with a height of 375 it runs from 44 to 326, which is
  // 375 - 44 - 49 = 282 high.
  setImagesViewFrame({0, 44, width, height - 44 - 49});
  setViewBackgroundColor(ui::Color::white());
  nTitleTextShow(item());
  // Comes last because the reply handlers add their controls to tobView_, which must exist by
  // then.
  reLoadDataSource();
}

void ZQVErrExercisesExplainViewController::viewWillAppear(bool animated) {
  ZQVImageBrowserViewController::viewWillAppear(animated);
  // The navigation lays a pushed screen out in its own frame: the turned view is centred again.
  viewFrameRect();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(navigationBarHidden(), true);
  ui::Application::shared()->setStatusBarHidden(navigationBarHidden(), true);
  // Runs on each appearance; the tag check inside keeps a second visit from adding another back
  // item.
  setNavBarBackItem();
}

void ZQVErrExercisesExplainViewController::viewWillDisappear(bool animated) {
  ZQVImageBrowserViewController::viewWillDisappear(animated);
  // Both bars are shown again whatever navigationBarHidden() says, because the navigation bar and
  // the status bar are shared with the other screens.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  ui::Application::shared()->setStatusBarHidden(false, true);
  if (playVoiceView_) ZQVTitlePlayVoiceView::closeRecoringVoice();
}

void ZQVErrExercisesExplainViewController::setNavBarBackItem() {
  // Does nothing until viewDidLoad has made the title bar, or once the bar already holds a view
  // with this tag.
  if (!topView_ || topView_->viewWithTag(kBackItemTag)) return;
  const ui::Font font = ui::Font::systemFont(layoutL(17, 17, 16, 16));
  const double textWidth = ZQVCustomExtraUI::adjustWithFont(font, "返回", {100, 25}).width;
  // When the word measures the same in both boxes the two widths cancel out and the item is 60
  // wide: 34 + 60 - 34.
  const double width = textWidth + 60 - ZQVCustomExtraUI::adjustWithFont(font, "返回", {40, 25}).width;
  auto item = std::make_shared<ui::View>(ui::Rect{10, 0, width, 44});
  item->setTag(kBackItemTag);
  auto arrow = ui::Image::named("top_back_image");
  const ui::Size arrowSize = arrow ? arrow->size() : ui::Size{12, 21};
  auto arrowView = std::make_shared<ui::ImageView>(ui::Rect{0, (44 - arrowSize.height) / 2, arrowSize.width, arrowSize.height});
  arrowView->setImage(arrow);
  item->addSubview(arrowView);
  auto label = std::make_shared<ui::Label>(ui::Rect{arrowSize.width + 5, 0, textWidth, 44});
  label->setFont(font);
  label->setTextColor(ui::Color::white());
  label->setText("返回");
  item->addSubview(label);
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 44});
  // The button ends up inside this screen's own views, so a strong pointer in its action would
  // keep the screen alive in a cycle.
  std::weak_ptr<ZQVErrExercisesExplainViewController> weak = self<ZQVErrExercisesExplainViewController>();
  button->addAction(
      [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->leftBackNavBar();
      },
      ui::ControlEvent::TouchUpInside);
  // Added after the arrow and the label so that it lies over both and the whole item takes the
  // tap.
  item->addSubview(button);
  topView_->addSubview(item);
  setNLeftView(item);
  setNLeftButton(button);
}

// The index is ignored, as the title depends only on the teacher. The call is harmless before the
// label is made, and without a feed item the title is the fixed wording alone.
void ZQVErrExercisesExplainViewController::nTitleTextShow(long) {
  if (!titLabel_) return;
  titLabel_->setText((studyDynamicModel_ ? studyDynamicModel_->teacherName : std::string()) + "老师的错题点评");
}

void ZQVErrExercisesExplainViewController::reLoadDataSource() {
  showWaitWithMessage("加载中...");
  sys::Json params = sys::Json::object();
  if (studyDynamicModel_) {
    params = {{"studentUserId", studyDynamicModel_->studentUserId}, {"homeworkId", studyDynamicModel_->homeworkId},
              {"questionId", studyDynamicModel_->questionId}, {"questionSubId", studyDynamicModel_->questionSubId},
              {"teacherUserId", studyDynamicModel_->teacherUserId}};
  }
  std::weak_ptr<ZQVErrExercisesExplainViewController> weak = self<ZQVErrExercisesExplainViewController>();
  auto request = ZQVStudyDynamicErrExercisesRequest::studyDynamicListNetWork();
  // Each handler holds the request, which keeps it alive as long as the handler exists, but holds
  // the screen only weakly. A reply that comes after the screen is gone is dropped.
  request->requestStudyDynamicErrExercisesAction(
      [request, weak](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        const sys::Json data = reply.is_object() && reply.contains("data") ? reply["data"] : sys::Json();
        screen->isRevised_ = dataText(data, "isRevised");
        screen->audioPath_ = dataText(data, "audioPath");
        // The reply's length is divided by 1000 before it is formatted, so 12500 goes in as 12.5.
        screen->audioLength_ = sys::formatF(sys::doubleValue(dataText(data, "audioLength")) / 1000);
        screen->showPlayVoiceView();
        screen->explainButtonEnabled();
      },
      [request, weak](const sys::Json&, const sys::Error&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        screen->showPlayVoiceView();
        screen->explainButtonEnabled();
      },
      params);
}

// Needs tobView_. The player is made once, but each call hands it a new voice model and starts
// playback again, also after a failed request, when audioPath_ is still the feed item's.
void ZQVErrExercisesExplainViewController::showPlayVoiceView() {
  if (!playVoiceView_) {
    playVoiceView_ = ZQVTitlePlayVoiceView::initWithFrame({15, (tobView_->frame().height() - 40) / 2,
                                                           tobView_->frame().width() - 100, 40});
    tobView_->addSubview(playVoiceView_);
  }
  // The length shown is the feed item's; the voice played carries the explanation's own.
  playVoiceView_->setVoiceTime(studyDynamicModel_ ? studyDynamicModel_->audioLength : std::string());
  auto voice = std::make_shared<ZQVRecordingVoiceModel>();
  voice->url = audioPath_;
  voice->voiceTime = audioLength_;
  playVoiceView_->setRecordingVoiceModel(voice);
  playVoiceView_->startPlayVoice();
}

// Needs tobView_. The button starts at width - 111, while the player reaches to width - 85, so
// they share 26 points. Adding the button after the player keeps it in front there.
const std::shared_ptr<ui::Button>& ZQVErrExercisesExplainViewController::explainButton() {
  if (!explainButton_) {
    explainButton_ = std::make_shared<ui::Button>(ui::Rect{tobView_->frame().width() - 86 - 25, 7, 86, 34});
    explainButton_->setCornerRadius(3);
    explainButton_->setClipsToBounds(true);
    explainButton_->titleLabel()->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
    explainButton_->setTitleColor(ui::Color::white());
    explainButton_->setTitleColor(ui::Color::white(), ui::ControlState::Disabled);
    explainButton_->addTarget(self<ZQVErrExercisesExplainViewController>(), &ZQVErrExercisesExplainViewController::explainClick,
                              ui::ControlEvent::TouchUpInside);
    tobView_->addSubview(explainButton_);
  }
  return explainButton_;
}

// Only the exact text "0" leaves the correction open; any other value, the empty string included,
// greys the button and disables it. The title is set for both states so that it also shows while
// disabled.
void ZQVErrExercisesExplainViewController::explainButtonEnabled() {
  const auto& button = explainButton();
  const bool open = isRevised_ == "0";
  button->setEnabled(open);
  button->setBackgroundColor(open ? kOrange : homeworkstyle::grey(204));
  button->setTitle(open ? "订正错题" : "已订正");
  button->setTitle(open ? "订正错题" : "已订正", ui::ControlState::Disabled);
}

// The ids come from the feed item, not from the reply, so without a feed item the tap does
// nothing.
void ZQVErrExercisesExplainViewController::explainClick() {
  if (!studyDynamicModel_) return;
  ZQVScanQrcodeViewController::scanQrcodeViewControllerPageType(
      11, studyDynamicModel_->studentUserId, std::string("7"), studyDynamicModel_->homeworkId, studyDynamicModel_->questionId,
      studyDynamicModel_->questionSubId, navigationController());
}
