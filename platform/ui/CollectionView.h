#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

// One item of a collection. Subclasses put their views into contentView().
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(const Rect& frame = {});
  ~CollectionViewCell() override;

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const ViewPtr& contentView();
  const ViewPtr& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const ViewPtr& view);
  const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(const ViewPtr& view);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  // Called by the collection before a dequeued cell is handed out again.
  virtual void prepareForReuse();

  void layoutSubviews() override;
  void didMoveToSuperview() override { ensureSubviews(); }
  const char* className() const override { return "CollectionViewCell"; }

 private:
  friend class CollectionView;
  // Subviews join the tree once the view is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;
  std::string reuseIdentifier_;
  ViewPtr contentView_;
  ViewPtr backgroundView_;
  ViewPtr selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

using CollectionViewCellPtr = std::shared_ptr<CollectionViewCell>;

enum class CollectionViewScrollDirection { Vertical, Horizontal };
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// Items in lines, wrapping at the collection's width (or height when it scrolls sideways).
class CollectionViewFlowLayout {
 public:
  Size itemSize{50, 50};
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) = 0;
  virtual CollectionViewCellPtr collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                     const IndexPath& indexPath) = 0;
  virtual int numberOfSectionsInCollectionView(CollectionView& collectionView) { return 1; }
};

// Besides the scroll view's calls, the flow layout's questions (unanswered: the layout's values).
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<bool> collectionViewShouldSelectItemAtIndexPath(CollectionView& collectionView,
                                                                        const IndexPath& indexPath) {
    return std::nullopt;
  }
  virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
  virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
  virtual void collectionViewWillDisplayCell(CollectionView& collectionView, const CollectionViewCellPtr& cell,
                                             const IndexPath& indexPath) {}
  virtual void collectionViewDidEndDisplayingCell(CollectionView& collectionView, const CollectionViewCellPtr& cell,
                                                  const IndexPath& indexPath) {}
  virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView& collectionView,
                                                                         const IndexPath& indexPath) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView& collectionView,
                                                                               int section) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
      CollectionView& collectionView, int section) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
      CollectionView& collectionView, int section) {
    return std::nullopt;
  }
};

// A scrolling grid laid out by a flow layout. Only the items on screen are asked for; cells are
// registered by identifier and reused.
class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<CollectionViewCellPtr()>;

  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
  // The delegate also receives the scroll view's calls.
  void setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate);

  void registerCellFactory(const std::string& identifier, CellFactory factory);
  // A waiting cell (made ready by prepareForReuse) or a new one from the registered factory.
  CollectionViewCellPtr dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                               const IndexPath& indexPath);

  void reloadData();
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  int numberOfSections();
  int numberOfItemsInSection(int section);

  std::vector<CollectionViewCellPtr> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  CollectionViewCellPtr cellForItemAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);  // content coordinates
  Rect frameForItemAtIndexPath(const IndexPath& indexPath);

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
  // A person's tap on an item: selects it and tells the delegate.
  void tapItemAtIndexPath(const IndexPath& indexPath);
  void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

  void layoutSubviews() override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  const char* className() const override { return "CollectionView"; }

 protected:
  void contentOffsetDidChange() override { setNeedsLayout(); }
  void boundsSizeChanged(Size oldSize) override;

 private:
  struct Item {
    IndexPath path;
    Rect frame;
  };
  void ensureLoaded();
  void computeLayout();
  void layoutItems();
  void recycle(const CollectionViewCellPtr& cell, const IndexPath& path);

  std::shared_ptr<CollectionViewFlowLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
  bool loaded_ = false;
  bool inLayout_ = false;
  std::vector<int> itemCounts_;
  // Items in layout order; their frames only grow along the scrolling axis line by line, so the
  // items in view are found by binary search.
  struct Line {
    std::size_t first = 0;
    std::size_t count = 0;
    double start = 0;  // along the scrolling axis
    double end = 0;
  };
  std::vector<Item> items_;
  std::vector<Line> lines_;
  std::map<IndexPath, CollectionViewCellPtr> visible_;
  std::unordered_map<std::string, std::vector<CollectionViewCellPtr>> reusePool_;
  std::unordered_map<std::string, CellFactory> factories_;
  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
};

using CollectionViewPtr = std::shared_ptr<CollectionView>;

}  // namespace ui
