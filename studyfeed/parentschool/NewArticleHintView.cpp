/*
 * Builds a one-line strip from three coloured labels, fades it in as the table's header and takes
 * it away by itself. showView starts a timer that leads to showTime, and showTime starts a second
 * one that leads to removeView. Both timers share timer_, so the later one replaces the earlier.
 */
#include "studyfeed/parentschool/NewArticleHintView.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "sys/Timer.h"
#include "ui/Label.h"
#include "ui/TableView.h"

void NewArticleHintView::showView(const std::string& count) {
  const double width = sys::Device::screenWidth();
  setAlpha(0);
  setFrame({0, 0, width, 30});
  setBackgroundColor(ui::Color::rgb255(255, 245, 201));
  const ui::Font font = ui::Font::systemFont(13);
  struct Run {
    std::string text;
    ui::Color color;
  };
  const Run runs[] = {{"家长学堂为你推荐了", ui::Color::black()}, {count + "篇", ui::Color::red()},
                          {"文章", ui::Color::black()}};
  auto container = std::make_shared<ui::View>();
  container->setBackgroundColor(ui::Color::clear());
  double x = 0;
  for (const auto& run : runs) {
    const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, run.text, {290, 15});
    auto label = std::make_shared<ui::Label>(ui::Rect(x, 0, size.width, 30));
    label->setFont(font);
    label->setTextColor(run.color);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(run.text);
    container->addSubview(label);
    x += size.width;
  }
  // Centres the text by the summed label widths: 180 points of text on a 320-point screen starts
  // at (320 - 180) / 2 = 70.
  container->setFrame({(width - x) / 2, 0, x, 30});
  addSubview(container);
  std::weak_ptr<NewArticleHintView> weak = self<NewArticleHintView>();
  ui::View::animateWithDuration(0.3, [weak] {
    if (auto hint = weak.lock()) hint->setAlpha(1);
  });
  if (auto table = tabelview()) table->setTableHeaderView(self<NewArticleHintView>());
  timer_ = sys::Timer::scheduled(5, false, [weak](sys::Timer&) {
    if (auto hint = weak.lock()) hint->showTime();
  });
}

void NewArticleHintView::showTime() {
  std::weak_ptr<NewArticleHintView> weak = self<NewArticleHintView>();
  ui::View::animateWithDuration(0.3, [weak] {
    if (auto hint = weak.lock()) {
      hint->setAlpha(0);
      hint->setFrame({0, 0, sys::Device::screenWidth(), 0});
    }
  });
  // Waits a little longer than the 0.3-second fade, so the header is not pulled out halfway
  // through it.
  timer_ = sys::Timer::scheduled(0.4, false, [weak](sys::Timer&) {
    if (auto hint = weak.lock()) hint->removeView();
  });
}

void NewArticleHintView::removeView() {
  removeFromSuperview();
  if (auto table = tabelview()) table->setTableHeaderView(nullptr);
  // Can still be reached after the table drops the strip, because the timer's callback holds a
  // strong reference during the call.
  timer_.reset();
}
