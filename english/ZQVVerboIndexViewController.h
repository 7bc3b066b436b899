#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/VerboPageParts.h"
#include "english/ZQVLexigoUnitCardView.h"
#include "english/ZQVSelectTeachingMaterialViewController.h"
#include "english/ZQVVerboRecords.h"
#include "readalong/ZQVLinkReadViewController.h"

namespace ui {
class NavigationController;
}
class ZQVImageAlertView;
class ZQVUserInfoModel;
class ZQVVerboTreasureBoxAlertView;

// "同步口语", the entry box's first page: the units of the child's textbook as a strip of cards, the
// textbook's grade in the top bar with a button to choose another, and the leave button.
//
// The textbook is the one stored for the child, else the one the server names (then stored). Units
// load for the textbook chosen last: an answer for an earlier textbook is dropped, and a failed or
// empty answer leaves the cards shown before in place, also after a change of textbook.
class ZQVVerboIndexViewController : public VerboPageScreen,
                                    public ZQVSelectTeachingMaterialViewControllerDelegate,
                                    public ZQVLexigoUnitCardViewDelegate {
 public:
  static constexpr const char* kRefreshScore = "REFRESH_UNIT_LIST_SCORE";

  // The section's picture behind the cards and the leave button, moved to the top bar's right end.
  ZQVVerboIndexViewController();
  ~ZQVVerboIndexViewController() override;
  void viewDidLoad() override;
  // The cards stand on the picture: no white table panel.
  void createTableView() override {}
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  // The leave button: asks before leaving the section.
  void leftBackNavBar() override;

  void userDefaultsVerboSelectTeachingMaterial();
  void loadingUnitList();
  void getUnitListWithStudentId(const std::string& studentId, const std::string& bookId);
  void topViewShowSubView();
  void topViewRightButton();
  void topViewTitle(const std::string& gradeText);
  void topViewRightButtonClick();
  // The frame's bottom bar stays, empty: no progress, no pause button.
  void botViewShowSubView();
  void refreshScore(const std::string& unitId, const std::string& score);
  // The grade text of the top bar: "三年级(上)"; empty without a textbook.
  static std::string gradeTextOf(const std::optional<ZQVVerboTeachingMaterialModel>& textbook);

  void userSelectTeachingMaterialModel(const ZQVVerboTeachingMaterialModel& textbook) override;
  void unitCardClickAtIndex(long index) override;
  void giftBagClickButton(ui::Button& button) override;

  std::shared_ptr<ZQVUserInfoModel> student;
  // Held weakly: the navigation controller holds the entry box that holds this page.
  std::weak_ptr<ui::NavigationController> boxNavigationController;
  std::optional<ZQVVerboTeachingMaterialModel> selectTeachingMaterialModel;

  const std::vector<ZQVVerboUnitModel>& unitList() const { return unitList_; }
  const std::shared_ptr<ZQVLexigoUnitCardView>& unitCardView() const { return unitCardView_; }
  const std::shared_ptr<ui::Label>& graeTitleLabel() const { return graeTitleLabel_; }
  const std::shared_ptr<ui::Button>& textbookButton() const { return textbookButton_; }
  const std::shared_ptr<ZQVImageAlertView>& moneyBoxFailView() const { return moneyBoxFailView_; }

 private:
  void unitsArrived(const std::string& bookId, const std::optional<std::vector<ZQVVerboUnitModel>>& units,
                    const std::optional<sys::Error>& error);
  void giftBagArrived(const std::weak_ptr<ui::Button>& box, const std::optional<sys::Json>& reply,
                      const std::optional<sys::Error>& error);

  std::vector<ZQVVerboUnitModel> unitList_;
  std::shared_ptr<ZQVLexigoUnitCardView> unitCardView_;
  std::shared_ptr<ui::Label> graeTitleLabel_;
  std::shared_ptr<ui::Button> textbookButton_;
  std::shared_ptr<ZQVImageAlertView> moneyBoxFailView_;
  std::weak_ptr<ZQVVerboTreasureBoxAlertView> treasureBox_;
};
