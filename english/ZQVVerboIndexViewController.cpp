/*
 * Shows the units of a child's current textbook as cards, with the grade next to the button that
 * opens the textbook choice. The textbook comes from what is stored for the child, or else from
 * the server; loadingUnitList then asks for its units and unitsArrived builds the cards. A new
 * choice enters at userSelectTeachingMaterialModel and takes the same path. unitList_ stands
 * behind the cards: a card's index and a gift button's tag both look up their unit in it. Requests
 * hold the page weakly, so an answer that comes after it is gone does nothing.
 */
#include "english/ZQVVerboIndexViewController.h"

#include "accounts/ZQVUserInfoModel.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "english/VerboStyle.h"
#include "english/ZQVHomeWorkVerboManager.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "english/ZQVVerboTreasureBoxAlertView.h"
#include "foundation/ZQVImageAlertView.h"
#include "server/ZQVUserDefaults.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

ZQVVerboIndexViewController::~ZQVVerboIndexViewController() {
  // Prompts on the key window belong to this page: they leave with it.
  if (moneyBoxFailView_) moneyBoxFailView_->removeFromSuperview();
  if (auto box = treasureBox_.lock()) box->removeFromSuperview();
}

ZQVVerboIndexViewController::ZQVVerboIndexViewController()
    : VerboPageScreen("verbo_view_bg", "verbo_logout_btn_image") {}

void ZQVVerboIndexViewController::viewDidLoad() {
  ZQVLinkReadViewController::viewDidLoad();
  if (auto navigation = boxNavigationController.lock()) navigation->setNavigationBarHidden(true, true);
  std::weak_ptr<ZQVVerboIndexViewController> weak = self<ZQVVerboIndexViewController>();
  setStatusWithUIStatusBarStyleLightContent();
  // The textbook is settled before the title is drawn: a stored one is set at once, so its grade
  // shows straight away. Without one the grade starts empty and the server's reply draws it later.
  userDefaultsVerboSelectTeachingMaterial();
  topViewShowSubView();
  botViewShowSubView();
  sys::NotificationCenter::defaultCenter().addObserver(
      self<ZQVVerboIndexViewController>(), kRefreshScore, [weak](const sys::Notification& notification) {
        auto screen = weak.lock();
        if (!screen) return;
        const auto& info = notification.userInfo();
        // A notice whose info is not an object, or lacks the key, gives an empty string instead of
        // failing.
        auto text = [&info](const char* key) {
          return info.is_object() && info.contains(key) ? sys::describe(info[key]) : std::string();
        };
        screen->refreshScore(text("unitId"), text("score"));
      });
}

// Goes straight to BaseViewController, so whatever the classes in between may add to this step
// does not run for this page.
void ZQVVerboIndexViewController::viewWillAppear(bool animated) { BaseViewController::viewWillAppear(animated); }

void ZQVVerboIndexViewController::botViewShowSubView() {
  botTitleLabel()->setHidden(true);
  botButton()->setHidden(true);
}

void ZQVVerboIndexViewController::userDefaultsVerboSelectTeachingMaterial() {
  const std::string studentId = student ? str(student->userId) : "";
  // Only a stored JSON object counts as a textbook; it spares the request for one, and the units
  // are asked for at once.
  if (auto stored = ZQVUserDefaults::getVerboSelectTeachingMaterial(studentId); stored && stored->is_object()) {
    selectTeachingMaterialModel = ZQVVerboTeachingMaterialModel::initWithDictionary(*stored);
    loadingUnitList();
    return;
  }
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVVerboIndexViewController> weak = self<ZQVVerboIndexViewController>();
  ZQVHomeWorkVerboManager::verboSelectTeachingMaterialStudent(studentId, [weak, studentId](const auto& textbook,
                                                                                          const auto&) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->closeWaitView();
    screen->selectTeachingMaterialModel = textbook;
    // Uses the id captured when the request went out, so the textbook is stored under the child it
    // was asked for, even if student has changed since.
    ZQVUserDefaults::setVerboSelectTeachingMaterial(
        textbook ? std::optional<sys::Json>(textbook->teachingMaterialDic) : std::nullopt, studentId);
    // Drawn again because viewDidLoad drew the grade before this textbook was known.
    screen->topViewShowSubView();
    screen->loadingUnitList();
  });
}

void ZQVVerboIndexViewController::loadingUnitList() {
  if (!selectTeachingMaterialModel) return;
  getUnitListWithStudentId(student ? str(student->userId) : "", selectTeachingMaterialModel->bookId);
}

void ZQVVerboIndexViewController::getUnitListWithStudentId(const std::string& studentId, const std::string& bookId) {
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVVerboIndexViewController> weak = self<ZQVVerboIndexViewController>();
  // bookId travels with the answer so that unitsArrived can compare it: if book 7 is asked for and
  // book 9 is then chosen, the answer for 7 is dropped and leaves the wait view to the answer for
  // 9.
  ZQVHomeWorkVerboManager::verBoUnitListStudentId(studentId, bookId,
                                                  [weak, bookId](const auto& units, const auto& error) {
                                                    if (auto screen = weak.lock()) screen->unitsArrived(bookId, units, error);
                                                  });
}

void ZQVVerboIndexViewController::unitsArrived(const std::string& bookId,
                                               const std::optional<std::vector<ZQVVerboUnitModel>>& units,
                                               const std::optional<sys::Error>& error) {
  // The units of the textbook chosen last win; an answer for an earlier one is not for this page.
  if (!selectTeachingMaterialModel || selectTeachingMaterialModel->bookId != bookId) return;
  closeWaitView();
  // An empty list counts as a failure: it shows the message below and builds no cards.
  if (units && !units->empty()) {
    // The old cards come off before unitCardView_ is replaced; after that the page could no longer
    // reach them.
    if (unitCardView_) unitCardView_->removeFromSuperview();
    unitList_ = *units;
    // The cards fill what is left between the two margins: with 104 and 140 on a screen 667 high,
    // they get 423.
    const double top = layoutL(104, 104, 89, 64), bottom = layoutL(140, 140, 125, 70);
    unitCardView_ = ZQVLexigoUnitCardView::initWithFrame(
        {0, top, verbo::screenWidth(), verbo::screenHeight() - top - bottom}, unitList_);
    unitCardView_->delegate = self<ZQVVerboIndexViewController>();
    view()->addSubview(unitCardView_);
    return;
  }
  // The cards shown before stay, also when they belong to the textbook chosen before.
  showErr(error ? &*error : nullptr, "加载失败，请重试");
}

std::string ZQVVerboIndexViewController::gradeTextOf(const std::optional<ZQVVerboTeachingMaterialModel>& textbook) {
  if (!textbook) return "";
  // Grade 3 with term 1 gives "三年级(上)". Any term other than 1 reads "下", and a grade outside 1 to
  // 6 reads "一年级".
  return ZQVVerboTeachingMaterialTableViewCell::gradeCharStr(sys::integerValue(textbook->grade)) + "(" +
         (sys::intValue(textbook->term) == 1 ? "上" : "下") + ")";
}

void ZQVVerboIndexViewController::topViewShowSubView() {
  // This call has to come first: it creates graeTitleLabel_, which topViewTitle uses without a
  // check.
  topViewRightButton();
  topViewTitle(gradeTextOf(selectTeachingMaterialModel));
}

void ZQVVerboIndexViewController::topViewRightButton() {
  // topViewShowSubView runs again whenever the textbook changes, so the button and label are built
  // once and only their text is renewed.
  if (!textbookButton_) {
    textbookButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 44, 44});
    textbookButton_->setImage(ui::Image::named("verbo_bg_button_image_3"));
    textbookButton_->setBackgroundColor(ui::Color::clear());
    textbookButton_->setTitleColor(ui::Color::white());
    textbookButton_->addTarget(self<ZQVVerboIndexViewController>(), &ZQVVerboIndexViewController::topViewRightButtonClick,
                               ui::ControlEvent::TouchUpInside);
    topView()->addSubview(textbookButton_);
    graeTitleLabel_ = verbo::makeLabel(verbo::font(12, 12, 11, 11), verbo::blue());
    graeTitleLabel_->setFrame({44, 0, 100, 44});
    topView()->addSubview(graeTitleLabel_);
  }
  moveTopLeftButtonToRight(2);
}

void ZQVVerboIndexViewController::topViewTitle(const std::string& gradeText) {
  topTitleLabel()->setAttributedText(ui::AttributedString("我是词骁  ", BaseViewController::titleFont(), verbo::blue()));
  graeTitleLabel_->setText(gradeText);
}

void ZQVVerboIndexViewController::topViewRightButtonClick() {
  auto choice = std::make_shared<ZQVSelectTeachingMaterialViewController>();
  choice->student = student;
  // The other screen gets its own copy of the textbook; a new choice comes back only through the
  // delegate, which it holds weakly.
  choice->selectTeachingMaterialModel = selectTeachingMaterialModel;
  choice->delegate = std::static_pointer_cast<ZQVSelectTeachingMaterialViewControllerDelegate>(
      self<ZQVVerboIndexViewController>());
  if (auto navigation = boxNavigationController.lock()) navigation->pushViewController(choice, true);
}

void ZQVVerboIndexViewController::userSelectTeachingMaterialModel(const ZQVVerboTeachingMaterialModel& textbook) {
  // Set before the two calls below, since one reads the book's id from it and the other its grade
  // and term.
  selectTeachingMaterialModel = textbook;
  loadingUnitList();
  topViewShowSubView();
}

void ZQVVerboIndexViewController::leftBackNavBar() {
  std::weak_ptr<ZQVVerboIndexViewController> weak = self<ZQVVerboIndexViewController>();
  // The cards are removed inside the block, so askToLeaveVerbo decides when that happens, not the
  // tap on the arrow.
  askToLeaveVerbo(boxNavigationController, [weak] {
    auto screen = weak.lock();
    if (screen && screen->unitCardView_) screen->unitCardView_->removeFromSuperview();
  });
}

void ZQVVerboIndexViewController::unitCardClickAtIndex(long index) {
  // The sign is tested before the cast, as -1 would turn into a huge unsigned number. With 5
  // units, 0 to 4 pass and 5 is refused.
  if (index < 0 || std::size_t(index) >= unitList_.size()) return;
  auto content = std::make_shared<ZQVVerboLearningContentViewController>();
  content->unit = unitList_[std::size_t(index)];
  content->student = student;
  if (auto navigation = boxNavigationController.lock()) navigation->pushViewController(content, true);
}

void ZQVVerboIndexViewController::giftBagClickButton(ui::Button& button) {
  const long index = button.tag();
  if (index < 0 || std::size_t(index) >= unitList_.size()) return;
  const auto& unit = unitList_[std::size_t(index)];
  // Only a flag of "2" goes on to the request; any other value, an empty one included, brings up
  // the prompt instead.
  if (unit.giftFlag != "2") {
    if (moneyBoxFailView_) moneyBoxFailView_->removeFromSuperview();
    moneyBoxFailView_ = ZQVImageAlertViewUtensil::verboTreasureBoxGetFailBlock([weak = std::weak_ptr<ZQVVerboIndexViewController>(
                                                               self<ZQVVerboIndexViewController>())](long pressed) {
      auto screen = weak.lock();
      if (!screen || !screen->moneyBoxFailView_) return;
      // Button 0 leaves the prompt up and any other takes it off. The pointer is kept, so the next
      // tap or the destructor may call removeFromSuperview once more on a prompt already gone.
      if (pressed != 0) screen->moneyBoxFailView_->removeFromSuperview();
    });
    return;
  }
  showWaitWithMessage("领取中...");
  std::weak_ptr<ZQVVerboIndexViewController> weak = self<ZQVVerboIndexViewController>();
  // The tapped button is held weakly because unitsArrived may replace the cards before the reply
  // comes.
  std::weak_ptr<ui::Button> box = std::static_pointer_cast<ui::Button>(button.self<ui::View>());
  ZQVHomeWorkVerboManager::verBoGetGiftBagWithStudentId(student ? str(student->userId) : "", unit.unitId,
                                                        [weak, box](const auto& reply, const auto& error) {
                                                          if (auto screen = weak.lock())
                                                            screen->giftBagArrived(box, reply, error);
                                                        });
}

// Has three outcomes: a result of "1" shows the treasure box and hides the tapped button, a reply
// with another result changes nothing on the page, and no reply at all shows an error. The wait
// view closes after each of them.
void ZQVVerboIndexViewController::giftBagArrived(const std::weak_ptr<ui::Button>& box,
                                                 const std::optional<sys::Json>& reply,
                                                 const std::optional<sys::Error>& error) {
  if (reply) {
    if (reply->is_object() && reply->contains("result") && sys::describe((*reply)["result"]) == "1") {
      auto alert = ZQVVerboTreasureBoxAlertView::create();
      // One arm makes a new value, so the choice gives a temporary, which the const reference
      // keeps alive to the end of the block. Without "data" or "point" the box is still shown,
      // with the giftScore it was created with.
      const sys::Json& data = reply->contains("data") ? (*reply)["data"] : sys::Json();
      if (data.is_object() && data.contains("point")) alert->giftScore = sys::describe(data["point"]);
      alert->show();
      treasureBox_ = alert;
      if (auto tapped = box.lock()) tapped->setHidden(true);
    }
  } else {
    showErr(error ? &*error : nullptr, "网络异常稍后重试");
  }
  closeWaitView();
}

void ZQVVerboIndexViewController::refreshScore(const std::string& unitId, const std::string& score) {
  // A score that arrives before the first cards are built is passed over, not kept for later.
  if (unitCardView_) unitCardView_->refreshScoreWithUnitId(unitId, score);
}
