#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class ZQVShowGifImage;

// How a pull-to-refresh view talks to its list.
class VexoRefreshTableDelegate {
 public:
  virtual ~VexoRefreshTableDelegate() = default;
  // The user released far enough: 0 from the header (first page), 1 from the footer (next page).
  virtual void vexoRefreshTableDidTriggerRefresh(int code) = 0;
  // Whether a load already runs; unanswered counts as no.
  virtual std::optional<bool> vexoRefreshTableDataSourceIsLoading(ui::View& view) { return std::nullopt; }
  // When the list was last updated (seconds since 1970); unanswered and not shown.
  virtual std::optional<double> vexoRefreshTableDataSourceLastUpdated(ui::View& view) { return std::nullopt; }
};

enum class VexoRefreshState { Pulling = 0, Normal = 1, Loading = 2, Refreshed = 3 };

// What the pull-down header and the pull-up footer share: a status text, an arrow, the small
// loading animation and a state, fed with the table's scrolling.
class VexoRefreshView : public ui::View {
 public:
  // Past this many points a release triggers.
  static constexpr double kThreshold = 65;

  std::shared_ptr<VexoRefreshTableDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<VexoRefreshTableDelegate>& d) { delegate_ = d; }
  VexoRefreshState state() const { return state_; }
  virtual void setState(VexoRefreshState state) = 0;
  virtual void vexoRefreshScrollViewDidScroll(ui::ScrollView& table) = 0;
  virtual void vexoRefreshScrollViewDidEndDragging(ui::ScrollView& table) = 0;
  virtual void vexoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& table) = 0;
  // Asks the delegate for the last update; nothing is shown.
  void refreshLastUpdatedDate();

  const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<ui::ImageView>& arrow() const { return arrow_; }
  const std::shared_ptr<ZQVShowGifImage>& gifImage() const { return gifImage_; }

  // The list's text colour (87, 108, 137)/255 and background grey 236/256.
  static ui::Color defaultTextColor();

 protected:
  using ui::View::View;
  bool delegateIsLoading();
  // The idle looks (Normal, Refreshed) and the loading look shared by both views.
  void showIdle(VexoRefreshState state, const std::string& text, double arrowRotation);
  void showLoading();
  void build(const std::string& arrowImageName, const ui::Color& textColor, ui::View& statusParent,
             const ui::Rect& statusFrame, ui::View& arrowParent, const ui::Rect& arrowFrame);

  std::weak_ptr<VexoRefreshTableDelegate> delegate_;
  VexoRefreshState state_ = VexoRefreshState::Normal;
  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::ImageView> arrow_;
  std::shared_ptr<ZQVShowGifImage> gifImage_;
};

// Sits above the first row; a release at 65 points or more asks for the first page.
class VexoRefreshTableHeaderView : public VexoRefreshView {
 public:
  using VexoRefreshView::VexoRefreshView;
  static std::shared_ptr<VexoRefreshTableHeaderView> initWithFrame(const ui::Rect& frame);
  static std::shared_ptr<VexoRefreshTableHeaderView> initWithFrame(const ui::Rect& frame, const std::string& arrowImageName,
                                                                   const ui::Color& textColor);
  void setState(VexoRefreshState state) override;
  void vexoRefreshScrollViewDidScroll(ui::ScrollView& table) override;
  void vexoRefreshScrollViewDidEndDragging(ui::ScrollView& table) override;
  void vexoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& table) override;
  // Never filled: the header shows no last-update line.
  const std::shared_ptr<ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const char* className() const override { return "VexoRefreshTableHeaderView"; }

 private:
  std::shared_ptr<ui::Label> lastUpdatedLabel_;
};

// Sits below the last row; a release more than 65 points past the content's end asks for the next page.
class VexoRefreshTableFooterView : public VexoRefreshView {
 public:
  using VexoRefreshView::VexoRefreshView;
  static std::shared_ptr<VexoRefreshTableFooterView> initWithFrame(const ui::Rect& frame);
  static std::shared_ptr<VexoRefreshTableFooterView> initWithFrame(const ui::Rect& frame, const std::string& arrowImageName,
                                                                   const ui::Color& textColor);
  void setState(VexoRefreshState state) override;
  void vexoRefreshScrollViewDidScroll(ui::ScrollView& table) override;
  void vexoRefreshScrollViewDidEndDragging(ui::ScrollView& table) override;
  void vexoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& table) override;
  const char* className() const override { return "VexoRefreshTableFooterView"; }

 private:
  void placeArrow(const std::string& text);
};
