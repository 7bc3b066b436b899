/*
 * Builds the empty-state views. The ready-made kinds compose their text lines and pass them to one
 * of the layout methods, which all end in the four-argument createView. That one stores the
 * button's closure, has layoutMessage build the block and keeps the result as container_. The
 * button reaches loadBlock through a weak pointer to the view.
 */
#include "foundation/ZQVNODataErrView.h"

#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"

namespace {
// Alignment is set on each string, so every line built here is centred by its own attributes.
ui::AttributedString line(const std::string& text) {
  ui::AttributedString s(text, ZQVNODataErrView::ordinaryFont(), secondaryTextGrey());
  s.alignment = ui::TextAlignment::Center;
  return s;
}
// The screen less 64 points of height for the bar above: a 667-point screen gives 603. The origin
// is (0, 0), so the view is meant for a parent that already starts below the bar.
ui::Rect underBar() { return {0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64}; }
}  // namespace

ui::Font ZQVNODataErrView::ordinaryFont() { return ui::Font::systemFont(layoutL(15, 15, 14, 14)); }

std::shared_ptr<ZQVNODataErrView> ZQVNODataErrView::classNoImageDataErrViewBolck(LoadBlock block, const ui::Rect& frame) {
  auto view = std::make_shared<ZQVNODataErrView>(frame);
  view->createViewNoImage({line("你的这个孩子还没有加入班级，"), line("快快去加入班级吧。")}, "加入班级", std::move(block));
  return view;
}

std::shared_ptr<ZQVNODataErrView> ZQVNODataErrView::classNoDataErrViewBolck(LoadBlock block) {
  auto view = std::make_shared<ZQVNODataErrView>(underBar());
  auto first = line("你当前");
  // A second run on the same line, larger than the ordinary text and orange, so that the missing
  // class stands out from the grey words before it.
  first.append({"没有加入班级", ui::Font::systemFont(layoutL(19, 18, 17, 17)), ui::Color::rgb256(245, 166, 35)});
  view->createView({first, line("快快加入班级吧！")}, "加入班级", std::move(block));
  return view;
}

std::shared_ptr<ZQVNODataErrView> ZQVNODataErrView::storeNoDataErrViewBolck() {
  auto view = std::make_shared<ZQVNODataErrView>(underBar());
  view->createView({line("这里什么都没有,"), line("赶快去收藏喜欢的文章吧！")});
  return view;
}

std::shared_ptr<ZQVNODataErrView> ZQVNODataErrView::initWithFrame(const ui::Rect& frame, const std::string& title) {
  auto view = std::make_shared<ZQVNODataErrView>(frame);
  // Centred by its own attributes, in the ordinary font, with the label's grey.
  ui::AttributedString text;
  text.append({title, ordinaryFont(), std::nullopt});
  text.alignment = ui::TextAlignment::Center;
  view->createView({text});
  return view;
}

void ZQVNODataErrView::createView(const std::vector<ui::AttributedString>& texts) {
  // Passing nullptr also clears any loadBlock set before this call; one assigned afterwards is
  // kept.
  createView(texts, "", "data_err_image1", nullptr);
}

void ZQVNODataErrView::createViewNoImageNoButton(const std::vector<ui::AttributedString>& texts) {
  createView(texts, "", "", nullptr);
}

void ZQVNODataErrView::createView(const std::vector<ui::AttributedString>& texts, const std::string& buttonText,
                                  LoadBlock buttonBlock) {
  createView(texts, buttonText, "data_err_image1", std::move(buttonBlock));
}

void ZQVNODataErrView::createViewNoImage(const std::vector<ui::AttributedString>& texts, const std::string& buttonText,
                                         LoadBlock buttonBlock) {
  createView(texts, buttonText, "", std::move(buttonBlock));
}

// The common end of all the layouts. Each call replaces both loadBlock and container_, so
// container() gives the block of the latest call.
void ZQVNODataErrView::createView(const std::vector<ui::AttributedString>& texts, const std::string& buttonText,
                                  const std::string& image, LoadBlock buttonBlock) {
  loadBlock = std::move(buttonBlock);
  std::weak_ptr<ZQVNODataErrView> weak = self<ZQVNODataErrView>();
  container_ = layoutMessage(self<ui::View>(), texts, buttonText, image, {}, [weak] {
    // loadBlock is looked up at the tap, not captured, so replacing the public field changes what
    // the button does; an empty one is skipped.
    if (auto v = weak.lock(); v && v->loadBlock) v->loadBlock();
  });
}
