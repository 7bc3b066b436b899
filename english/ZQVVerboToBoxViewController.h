#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui
class ZQVUserInfoModel;
class ZQVVerboIndexViewController;
class ZQVVerboIntensifyPracticeViewController;
class ZQVVerboIntegralRuleViewController;

// One item of the entry box's bottom bar. Selected, its icon stands out above the bar with the title
// under it, on a brown gradient, with a side picture towards each neighbour.
class ZQVVerboToBoxButtonItemView : public ui::View {
 public:
  ZQVVerboToBoxButtonItemView();

  void settitleLabelTitle(const std::string& title);
  void setIconImageViewImage(const std::string& pictureName);
  // The item's own tag becomes `tag` + 1000, its button's `tag`.
  void setTag(long tag);
  // Lays the item out for its new frame.
  void setFrame(const ui::Rect& frame);
  void addTarget(std::function<void(ui::Control&)> action);
  void setSelected(bool selected);
  bool selected() const { return selected_; }

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& layerView() const { return layerView_; }
  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::ImageView>& a1ImageView() const { return a1ImageView_; }
  const std::shared_ptr<ui::ImageView>& a2ImageView() const { return a2ImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const char* className() const override { return "ZQVVerboToBoxButtonItemView"; }

 private:
  bool selected_ = false;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> layerView_;
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::ImageView> a1ImageView_;
  std::shared_ptr<ui::ImageView> a2ImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> button_;
};

// The English section's full-screen container for one child: three pages ("同步口语", "强化练习",
// "排行榜") made once and kept, switched by the bar at the bottom. Each page leaves the section
// through its own leave button; the pages get no appearance calls of their own.
class ZQVVerboToBoxViewController : public ui::ViewController {
 public:
  static constexpr long kFirstItemTag = 290;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  ui::StatusBarStyle preferredStatusBarStyle() const override;
  void setStatusWithUIStatusBarStyleDefault();
  void setStatusWithUIStatusBarStyleLightContent();

  void pageInitLayout();
  void creatorToBoxSubViewCtrl();
  void creatorToBoxSubViewController();
  void creatorToBoxItemView();
  void showBoxItemSub();
  void selectItemPage(long index);
  void selectItemBut(long index);
  void boxButtonSelect(ui::Control& sender);

  std::shared_ptr<ZQVUserInfoModel> student;
  // A page to pass the appearance calls on to; nothing sets it.
  std::shared_ptr<ui::ViewController> selectViewController;

  const std::vector<std::shared_ptr<ui::ViewController>>& toboxViewControllers() const { return toboxViewControllers_; }
  const std::vector<std::shared_ptr<ZQVVerboToBoxButtonItemView>>& toboxBottons() const { return toboxBottons_; }
  const std::shared_ptr<ui::View>& toBoxSubViewController() const { return toBoxSubViewController_; }
  const std::shared_ptr<ui::View>& toBoxItemView() const { return toBoxItemView_; }
  long selectPageItem() const { return selectPageItem_; }
  int cStatusBarStyle() const { return cStatusBarStyle_; }
  std::shared_ptr<ZQVVerboIndexViewController> indexPage() const;
  std::shared_ptr<ZQVVerboIntensifyPracticeViewController> intensifyPage() const;
  std::shared_ptr<ZQVVerboIntegralRuleViewController> rankingPage() const;

 private:
  std::vector<std::shared_ptr<ui::ViewController>> toboxViewControllers_;
  std::vector<std::shared_ptr<ZQVVerboToBoxButtonItemView>> toboxBottons_;
  std::shared_ptr<ui::View> toBoxSubViewController_;
  std::shared_ptr<ui::View> toBoxItemView_;
  long selectPageItem_ = 0;
  int cStatusBarStyle_ = 0;
};
