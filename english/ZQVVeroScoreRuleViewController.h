#pragma once
#include <memory>
#include <string>

#include "english/VerboPageParts.h"
#include "readalong/ZQVLinkReadViewController.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// The card of the three ranking rules under "词骁达人榜"; it sets its own height.
class ZQVVerboIntegealRuleTextView : public ui::View {
 public:
  explicit ZQVVerboIntegealRuleTextView(const ui::Rect& frame);
  void textShow();
  // The rules as one text of nine pieces.
  static ui::AttributedString rulesText();
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const char* className() const override { return "ZQVVerboIntegealRuleTextView"; }

 private:
  std::shared_ptr<ui::Label> textLabel_;
};

// The reward table under "词骁达人奖励榜": places 1 to 7 on the left, 8 to "41-50" on the right.
class ZQVVerboIntegealRuleFormVIew : public ui::View {
 public:
  explicit ZQVVerboIntegealRuleFormVIew(const ui::Rect& frame);
  void textShow();
  std::shared_ptr<ui::View> formViewAddSub();
  std::shared_ptr<ui::View> formTopTitleStr(const std::string& place, const std::string& reward, const ui::Rect& frame);
  std::shared_ptr<ui::View> formContTitleStr(const std::string& place, const std::string& reward, const ui::Rect& frame);
  const std::shared_ptr<ui::View>& table() const { return table_; }
  const char* className() const override { return "ZQVVerboIntegealRuleFormVIew"; }

 private:
  std::shared_ptr<ui::View> cellPair(const std::string& place, const std::string& reward, const ui::Rect& frame,
                                     bool heading);
  std::shared_ptr<ui::View> table_;
};

// The body of the rules page: the two cards in a scroll view.
class ZQVVerboIntegralRuleView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVVerboIntegralRuleView> verBoIntegralRuleViewShow(const ui::Rect& frame);
  void showVerboBgView();
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ZQVVerboIntegealRuleTextView>& textView() const { return textView_; }
  const std::shared_ptr<ZQVVerboIntegealRuleFormVIew>& formView() const { return formView_; }
  const char* className() const override { return "ZQVVerboIntegralRuleView"; }

 private:
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ZQVVerboIntegealRuleTextView> textView_;
  std::shared_ptr<ZQVVerboIntegealRuleFormVIew> formView_;
};

// "奖励规则": how the month's A-grade list works and what its top 50 places win. Fixed content. Its
// back arrow is the frame's: one screen back, to the ranking page.
class ZQVVeroScoreRuleViewController : public VerboPageScreen {
 public:
  // No background picture (the page draws its gradient); the frame's back arrow.
  ZQVVeroScoreRuleViewController();
  void viewDidLoad() override;
  // The rules are one scrolling body under the top bar: no table panel, no bottom bar.
  void createTableView() override {}
  void createBotView() override {}
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  void createLayerView();
  void topViewShowSubView();
  void topViewTitle();
  void topViewRightButtonClick() {}

  const std::shared_ptr<ui::View>& layerView() const { return layerView_; }
  const std::shared_ptr<ZQVVerboIntegralRuleView>& ruleView() const { return ruleView_; }

 private:
  std::shared_ptr<ui::View> layerView_;
  std::shared_ptr<ZQVVerboIntegralRuleView> ruleView_;
};
