#pragma once
#include <memory>

#include "ui/CollectionView.h"
#include "ui/ViewController.h"

class LumoPhotoBrowser;

// All of a browser's photos as square thumbnails; a tap opens that photo full screen. The browser
// makes one each time it shows the grid and embeds it as a child screen. Make it with create().
class LumoGridViewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "GridCell";

  static std::shared_ptr<LumoGridViewController> create();
  LumoGridViewController();
  ~LumoGridViewController() override;

  std::shared_ptr<LumoPhotoBrowser> browser() const { return browser_.lock(); }
  void setBrowser(const std::shared_ptr<LumoPhotoBrowser>& browser) { browser_ = browser; }
  bool selectionMode() const { return selectionMode_; }
  void setSelectionMode(bool on) { selectionMode_ = on; }
  // A y of the largest double means "no position to restore".
  ui::Point initialContentOffset() const { return initialContentOffset_; }
  void setInitialContentOffset(ui::Point offset) { initialContentOffset_ = offset; }
  const std::shared_ptr<ui::CollectionView>& collectionView();

  // Portrait values while the screen is upright, landscape values otherwise.
  double getColumns() const;
  double getMargin() const;
  double getGutter() const;
  void setLandscape(bool landscape);
  void performLayout();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // Data source and delegate
  int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
  ui::CollectionViewCellPtr collectionViewCellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                 const ui::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                              const ui::IndexPath& indexPath) override;
  void collectionViewDidEndDisplayingCell(ui::CollectionView& collectionView, const ui::CollectionViewCellPtr& cell,
                                          const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                     const ui::IndexPath& indexPath) override;
  std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(ui::CollectionView&,
                                                                                     int section) override;
  std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(ui::CollectionView&,
                                                                                int section) override;
  std::optional<ui::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(ui::CollectionView&, int section) override;

 private:
  std::weak_ptr<LumoPhotoBrowser> browser_;
  bool selectionMode_ = false;
  ui::Point initialContentOffset_;
  bool landscape_ = false;
  bool restored_ = false;
  double columns_ = 3, columnsL_ = 5;
  double margin_ = 0, marginL_ = 0;
  double gutter_ = 1, gutterL_ = 2;
  std::shared_ptr<ui::CollectionView> collectionView_;
};
