#pragma once
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/TableView.h"

class ZQVSpokenHomeWorkModel;
class ZQVUserInfoModel;
namespace media {
class CallStatusObserver;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The frame of every full-screen read-along screen ("连续跟读"): a picture background over the
// whole screen, a clear top bar with a back button and a title, a white rounded panel holding a
// table, and a clear bottom bar with the pause button and the progress label ("3" + "/9"). It owns
// no reading: the reading screens fill the table, answer the bottom button and drive the reading.
// From each appearance to the next disappearance it keeps a call-status observer, so a reading
// can pause when a call comes in. The status bar is hidden.
//
// A subclass may set other picture names in its constructor, before the view loads. Every step is
// overridable; subclasses call the base version first.
class ZQVLinkReadViewController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  ZQVLinkReadViewController();
  // A reading screen of one kind of item ("1" words … "4" extended reading).
  explicit ZQVLinkReadViewController(std::string kind);
  ~ZQVLinkReadViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  virtual void callCenterCeater();
  virtual void deregisterCallHandler();
  virtual void createBgImageView();
  virtual void createTopView();
  virtual void createTableView();
  virtual void createBotView();
  // The progress label: `str1` large, then "/" and `str2` smaller, both white.
  virtual void botTitleLabelStr1(const std::string& str1, const std::string& str2);
  // Pops this screen, animated.
  void leftBackNavBar() override;
  // Does nothing here.
  virtual void botButtonClick() {}
  // Back to the first spoken homework details screen on the stack, or one screen back. The reading
  // screens leave this way; the base's back button pops one screen.
  virtual void popViewController();

  // --- Table: empty here ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Pictures ---
  std::string bgImageName = "spoken_link_read_bg_Image";
  std::string topLeftButtonImageName = "top_back_image";
  std::string stopButtonImageName = "spoken_link_read_but_g_bg_Image_1";

  // --- What the opener of a reading screen sets ---
  std::string appType = "2";
  std::string type;
  bool isRereadType = false;
  std::shared_ptr<ZQVSpokenHomeWorkModel> spolenHomeWorkModel;
  std::shared_ptr<ZQVUserInfoModel> studentModel;

  // --- Views (the lazily made ones on first use) ---
  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Button>& topLeftButton();
  const std::shared_ptr<ui::Label>& topTitleLabel();
  const std::shared_ptr<ui::View>& tableviewBgView() const { return tableviewBgView_; }
  const std::shared_ptr<ui::TableView>& tableview();
  const std::shared_ptr<ui::View>& botView() const { return botView_; }
  const std::shared_ptr<ui::Label>& botTitleLabel();
  const std::shared_ptr<ui::Button>& botButton();
  // Present only between appearing and disappearing.
  const std::shared_ptr<media::CallStatusObserver>& callCenter() const { return callCenter_; }
  // Whether a call is coming in (status 4) or, without an observer, false.
  bool callIsIncoming() const;

  // The bottom bar's height: 69/69/55.2/55.2 by screen.
  static double bottomBarHeight();
  // Lays the white fade over the foot of the table panel (the rows fade out towards the bottom)
  // and returns it; it takes no touches.
  std::shared_ptr<ui::View> addFadeOverlay();
  // The white strip with a soft shadow at the top of the table panel, 44 high.
  std::shared_ptr<ui::View> addHeaderStrip();

 private:
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Button> topLeftButton_;
  std::shared_ptr<ui::Label> topTitleLabel_;
  std::shared_ptr<ui::View> tableviewBgView_;
  std::shared_ptr<ui::TableView> tableview_;
  std::shared_ptr<ui::View> botView_;
  std::shared_ptr<ui::Label> botTitleLabel_;
  std::shared_ptr<ui::Button> botButton_;
  std::shared_ptr<media::CallStatusObserver> callCenter_;
};
