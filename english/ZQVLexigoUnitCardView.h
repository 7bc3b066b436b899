#pragma once
#include <memory>
#include <string>
#include <vector>

#include "english/ZQVVerboRecords.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

class ZQVLexigoUnitCardViewDelegate {
 public:
  virtual ~ZQVLexigoUnitCardViewDelegate() = default;
  // The start button of the unit at `index`.
  virtual void unitCardClickAtIndex(long index) = 0;
  // The treasure box of a card; its tag is the unit's index.
  virtual void giftBagClickButton(ui::Button& button) = 0;
};

// The units as a row of big cards, one per page, the neighbours peeking in from the 37-point
// margins. Cards are built as the parent swipes towards them (at most one per scroll event) and the
// cards near the middle grow to fill their page.
class ZQVLexigoUnitCardView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr long kHeaderTag = 10001;
  static constexpr long kScoreTag = 10002;

  // The scroll view and the first one or two cards.
  static std::shared_ptr<ZQVLexigoUnitCardView> initWithFrame(const ui::Rect& frame, std::vector<ZQVVerboUnitModel> unitList);

  // A fresh grade for the unit's card (built cards only): its picture and "本月得分".
  void refreshScoreWithUnitId(const std::string& unitId, const std::string& score);
  // "4" to "1" the A to D pictures, anything else the unread one.
  static std::string unitScoreImageWithScore(const std::string& score);

  std::shared_ptr<ui::View> hitTest(ui::Point point, const ui::Event* event) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override {}

  std::weak_ptr<ZQVLexigoUnitCardViewDelegate> delegate;
  const std::vector<ZQVVerboUnitModel>& unitList() const { return unitList_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  // The containers of the cards built so far; each holds its inner card.
  const std::vector<std::shared_ptr<ui::View>>& cardsArray() const { return cardsArray_; }
  double cardWidth() const { return cardWidth_; }
  double cardHeight() const { return cardHeight_; }
  const char* className() const override { return "ZQVLexigoUnitCardView"; }

  using ui::View::View;

 private:
  void initUnitCard();
  void addNewCard();
  void setCardElementsFrame(ui::View& card);
  void startClick(ui::Control& sender);
  void boxClick(ui::Control& sender);

  std::vector<ZQVVerboUnitModel> unitList_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<ui::View>> cardsArray_;
  double cardWidth_ = 0;
  double cardHeight_ = 0;
};
