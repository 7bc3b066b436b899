#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class Label;
class ScrollView;
}  // namespace ui

class ZQVTabsViewDelegate {
 public:
  virtual ~ZQVTabsViewDelegate() = default;
  // A tab was tapped (index from 0).
  virtual void isClickItem(std::int64_t index, const std::string& title) {}
  // The total of the unread badges.
  virtual void allUnreadCount(std::int32_t count) {}
};

// A fixed strip of equal tabs (a text and an optional smaller second text) with a 3-point green
// focus line under the chosen tab.
class ZQVTabsView : public ui::View {
 public:
  using ui::View::View;
  void createTabs(const std::vector<std::string>& texts);
  void createTabs(const std::vector<std::string>& texts, const std::optional<std::vector<std::string>>& subTexts);
  // Stores both lists and redraws every tab's text.
  void setTabTexts(const std::vector<std::string>& texts, const std::optional<std::vector<std::string>>& subTexts);
  void setTabText(const std::string& text, const std::string& subText, std::int64_t tabTag);
  // Chooses a tab without telling the delegate.
  void modificationFocusShow(std::int64_t index);
  void onClick(ui::Control& sender);

  std::int64_t item() const { return item_; }
  std::shared_ptr<ZQVTabsViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVTabsViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::View>& focusLine() const { return focusLine_; }
  const std::vector<std::shared_ptr<ui::Button>>& butArr() const { return butArr_; }
  const std::vector<std::shared_ptr<ui::Label>>& labelArr() const { return labelArr_; }
  const char* className() const override { return "ZQVTabsView"; }

 private:
  std::string subTextAt(std::size_t i) const;
  std::vector<std::string> butTexts_;
  std::optional<std::vector<std::string>> butSubTexts_;
  std::int64_t item_ = 0;
  std::weak_ptr<ZQVTabsViewDelegate> delegate_;
  std::shared_ptr<ui::View> focusLine_;
  std::vector<std::shared_ptr<ui::Button>> butArr_;
  std::vector<std::shared_ptr<ui::Label>> labelArr_;
};

// A strip of titled tabs that scrolls sideways past four, with a focus line and a red unread badge
// (tag kBadgeTag, "99+" from 100 on) per tab.
class ZQVTabsSlideView : public ui::View {
 public:
  static constexpr long kBadgeTag = 100;
  using ui::View::View;
  void createTabs(const std::vector<std::string>& titles);
  void modificationFocusShow(std::int64_t index);
  void onClick(ui::Control& sender);
  // Sets the badge of the first tab with that title (the first tab when none has it).
  void exchangeItemTitle(const std::string& title, unsigned long unreadCount);
  // Adds up the shown badges and tells the delegate.
  void allUnreadCount();
  static ui::Size adjustWithFont(const ui::Font& font, const std::string& text, ui::Size size);

  std::int64_t item() const { return item_; }
  std::shared_ptr<ZQVTabsViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVTabsViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::View>& focusLine() const { return focusLine_; }
  const std::vector<std::shared_ptr<ui::Button>>& butArr() const { return butArr_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  std::shared_ptr<ui::Label> badgeAt(std::size_t index) const;
  const char* className() const override { return "ZQVTabsSlideView"; }

 private:
  std::int64_t item_ = 0;
  std::weak_ptr<ZQVTabsViewDelegate> delegate_;
  std::shared_ptr<ui::View> focusLine_;
  std::vector<std::shared_ptr<ui::Button>> butArr_;
  std::vector<std::shared_ptr<ui::Label>> badges_;
  std::shared_ptr<ui::ScrollView> scrollView_;
};

class ZQVSegmentedControlDelegate {
 public:
  virtual ~ZQVSegmentedControlDelegate() = default;
  virtual void selectedSegmentIndex(long index) {}
};

// A rounded, outlined row of equal buttons of which one is filled.
class ZQVSegmentedControl : public ui::View {
 public:
  using ui::View::View;
  // Items that are non-empty texts title their segment; other items give untitled ones.
  static std::shared_ptr<ZQVSegmentedControl> initWithFrame(const ui::Rect& frame,
                                                            const std::vector<std::optional<std::string>>& items);
  // Chooses a segment as a tap would (the delegate is told unless it is already filled).
  void setSelectedIndex(long index);
  void itemClick(ui::Control& sender);
  void selectedBtn(const std::shared_ptr<ui::Button>& button);
  void deselectedBtn(const std::shared_ptr<ui::Button>& button);

  // Held strongly, as the control keeps its delegate.
  std::shared_ptr<ZQVSegmentedControlDelegate> delegate;
  // Kept for the control's users; the control draws with its own colours and font.
  std::optional<ui::Color> selectedItemColor;
  std::optional<ui::Font> font;
  const std::vector<std::shared_ptr<ui::Button>>& btnArray() const { return btnArray_; }
  const std::shared_ptr<ui::Button>& selectedButton() const { return selectedBtn_; }
  long selectedIndex() const { return selectedIndex_; }
  const char* className() const override { return "ZQVSegmentedControl"; }

 private:
  std::vector<std::shared_ptr<ui::Button>> btnArray_;
  std::shared_ptr<ui::Button> selectedBtn_;
  long selectedIndex_ = 0;
};
