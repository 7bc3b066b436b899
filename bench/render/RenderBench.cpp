// A 375×667 screen of 40 labels, 20 pictures and 10 buttons drawn at 2×, against filling the same
// picture with one colour. Target: a frame in under 8 ms (120 frames a second).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>

#include "render/QtGraphicsBackend.h"
#include "render/Renderer.h"
#include "WebPageBench.h"
#include "support/Ratio.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ui::Window> buildScreen() {
  auto w = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
  w->setBackgroundColor(ui::Color::white());
  // One image object is shared by all twenty picture views, so the frame measures drawing it
  // repeatedly, not twenty separate bitmaps.
  auto picture = ui::Image::withColor(ui::Color::rgb255(99, 163, 9), {40, 40}, 2);
  for (int i = 0; i < 40; ++i) {
    // Two columns filled row by row: label 39 lands at x 195, y 20 + 19 * 16 = 324 and ends at
    // 340, just above the pictures at 350.
    auto l = std::make_shared<ui::Label>(ui::Rect(10 + (i % 2) * 185, 20 + (i / 2) * 16, 175, 16));
    l->setText(i % 3 ? "作业提醒：朗读第三课 Reading" : "Maths exercises on page 32");
    l->setFont(ui::Font::systemFont(12));
    w->addSubview(l);
  }
  for (int i = 0; i < 20; ++i) {
    auto v = std::make_shared<ui::ImageView>(picture);
    v->setFrame(ui::Rect(10 + (i % 5) * 72, 350 + (i / 5) * 45, 40, 40));
    w->addSubview(v);
  }
  for (int i = 0; i < 10; ++i) {
    // The last button (i = 9) starts at y 540 + 4 * 24 = 636 and ends at 658, so the whole grid
    // stays inside the 667-point window.
    auto b = std::make_shared<ui::Button>(ui::Rect(10 + (i % 2) * 185, 540 + (i / 2) * 24, 175, 22));
    b->setTitle("提交 Submit");
    b->setBackgroundColor(ui::Color::rgb255(99, 163, 9));
    b->setCornerRadius(3);
    w->addSubview(b);
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  sys::MainLoop::shared().bindToCurrentThread();
  render::installQtBackend();
  auto window = buildScreen();
  render::Renderer renderer(render::RenderOptions{2, true});
  // The size is the window's 375×667 points times the renderer's scale of 2; change the three
  // together.
  QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
  renderer.renderInto(*window, frame);  // warm the font and glyph caches
  // Clearing the reused frame is part of the timed work.
  auto draw = [&] {
    frame.fill(Qt::transparent);
    renderer.renderInto(*window, frame);
  };
  auto fill = [&] { frame.fill(QColor(10, 20, 30)); };
  const double ratio = bench::ratio("render: 70-view screen at 2x vs one-colour fill", draw, fill, 100.0, 15);
  const double ms = bench::medianSeconds(draw, 30) * 1000;
  std::printf("render: frame %.2f ms (target < 8 ms), ratio %.1fx\n", ms, ratio);
  runWebPageBench();

  // Registering only stores the lambda; it runs inside RunSpecifiedBenchmarks, so draw, and the
  // window, renderer and frame it refers to, must outlive that call.
  benchmark::RegisterBenchmark("BM_RenderScreen", [&](benchmark::State& s) {
    for (auto _ : s) draw();
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
