#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Text.h"
#include "ui/View.h"

class ZQVShowGifImage;

// A full-area loading view: the big frame animation centred on grey, or a message layout with a
// picture whose gaps follow the screen height.
class ZQVLoadingView : public ui::View {
 public:
  using LoadBlock = std::function<void()>;
  using ui::View::View;

  static std::shared_ptr<ZQVLoadingView> htmlLoadingWithFrmae(const ui::Rect& frame);
  void createView(const std::vector<ui::AttributedString>& texts, const std::string& imageNamed);
  void createView(const std::vector<ui::AttributedString>& texts, const std::string& imageNamed,
                  const std::string& buttonText, LoadBlock buttonBlock);
  void starAnimation();
  void stopAnimation();

  const std::shared_ptr<ZQVShowGifImage>& gifImage() const { return gifImage_; }
  LoadBlock loadBlock;
  const char* className() const override { return "ZQVLoadingView"; }

 private:
  std::shared_ptr<ZQVShowGifImage> gifImage_;
};

// The failed-load picture on grey; a tap on the picture runs the closure.
class ZQVLoadingErrView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVLoadingErrView> initWithFrame(const ui::Rect& frame, std::function<void()> loadingBlock);
  std::function<void()> loadBlock;
  const char* className() const override { return "ZQVLoadingErrView"; }
};

// The no-network picture centred on grey.
class ZQVNoNetWorkView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVNoNetWorkView> initWithFrame(const ui::Rect& frame);
  const char* className() const override { return "ZQVNoNetWorkView"; }
};
