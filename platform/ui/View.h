#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Responder.h"

namespace ui {

class Canvas;
class GestureRecognizer;
class ViewController;
class Window;
struct LayerAnimation;

enum class ContentMode {
  ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
  TopLeft, TopRight, BottomLeft, BottomRight
};

// Which edges and sizes follow the superview when its size changes.
namespace Autoresizing {
enum : unsigned {
  None = 0, FlexibleLeftMargin = 1, FlexibleWidth = 2, FlexibleRightMargin = 4,
  FlexibleTopMargin = 8, FlexibleHeight = 16, FlexibleBottomMargin = 32
};
}

// Corners for a rounded-corner mask.
namespace RectCorner {
enum : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, All = 15 };
}

// A linear gradient painted over the background, as a gradient layer.
struct Gradient {
  std::vector<Color> colors;
  std::vector<double> locations;  // empty: spread evenly
  Point startPoint{0.5, 0};      // unit coordinates of the bounds
  Point endPoint{0.5, 1};
};

// Where the picture in a view with content mode `mode` lands, for content of `content` size.
Rect contentRect(ContentMode mode, const Rect& bounds, Size content);

// A rectangle of the screen in a retained tree. Frames are in the superview's coordinates; bounds
// in the view's own. Views are held in shared_ptrs; a view holds its subviews, and its superview
// weakly.
class View : public Responder {
 public:
  explicit View(const Rect& frame = {});
  ~View() override;

  // --- Geometry ---
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);

  // --- Look ---
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  const Color& tintColor() const;
  void setTintColor(std::optional<Color> color);

  // Layer settings (the platform keeps these on the view's layer).
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  const Color& borderColor() const { return borderColor_; }
  void setBorderColor(const Color& color);
  void setShadow(const Color& color, Size offset, double opacity, double radius);
  const Color& shadowColor() const { return shadowColor_; }
  Size shadowOffset() const { return shadowOffset_; }
  double shadowOpacity() const { return shadowOpacity_; }
  double shadowRadius() const { return shadowRadius_; }
  // A mask rounding only some corners (RectCorner bits) by `radius`; 0 corners removes it.
  void setRoundedCornersMask(unsigned corners, double radius);
  unsigned maskedCorners() const { return maskedCorners_; }
  double maskedCornerRadius() const { return maskedCornerRadius_; }
  // A mask following a (stretchable) picture's alpha over the bounds; null removes it.
  void setMaskImage(ImagePtr image);
  const ImagePtr& maskImage() const { return maskImage_; }
  void setGradient(std::optional<Gradient> gradient);
  const std::optional<Gradient>& gradient() const { return gradient_; }

  // --- Identity and touches ---
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

  // --- Tree ---
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  void exchangeSubviews(std::size_t a, std::size_t b);
  void removeFromSuperview();
  bool isDescendantOf(const View* view) const;
  // Depth-first in subview order, this view first; the first match.
  std::shared_ptr<View> viewWithTag(long tag);
  std::shared_ptr<Window> window() const;

  virtual void didAddSubview(const std::shared_ptr<View>& subview) {}
  virtual void willRemoveSubview(const std::shared_ptr<View>& subview) {}
  virtual void willMoveToSuperview(const std::shared_ptr<View>& newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(const std::shared_ptr<Window>& newWindow) {}
  virtual void didMoveToWindow() {}

  // --- Coordinates and hit testing ---
  // In a window, the layouts still pending above either view run first, so the conversion reads the
  // places the next drawing and hit test use (a bar hidden, a container moved since the last pass).
  // Those layouts may take views off the window: a caller reads the places it needs before it
  // changes anything that depends on them. Inside a layout or a drawing pass (a PlacesAsTheyAre
  // alive) a conversion runs no layout and reads the places as they are: the pass must not find
  // the tree it walks changed under it.
  Point convertPoint(Point point, const View* to) const;    // to window coordinates when `to` is null
  Point convertPointFrom(Point point, const View* from) const;
  Rect convertRect(const Rect& rect, const View* to) const;
  virtual bool pointInside(Point point, const Event* event) const;
  // The deepest visible, touchable view under `point` (own coordinates); views that are hidden,
  // nearly transparent (alpha < 0.01) or have touch handling off are skipped with their subviews.
  virtual std::shared_ptr<View> hitTest(Point point, const Event* event);

  class PlacesAsTheyAre {
   public:
    PlacesAsTheyAre();
    ~PlacesAsTheyAre();
    PlacesAsTheyAre(const PlacesAsTheyAre&) = delete;
    PlacesAsTheyAre& operator=(const PlacesAsTheyAre&) = delete;
  };

  // --- Layout ---
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

  // --- Drawing ---
  // Records this view's own content, in its own coordinates; subviews draw themselves.
  virtual void draw(Canvas& canvas, const Rect& rect) {}
  // Marks the screen as changed so a window shell repaints.
  void setNeedsDisplay();
  // Bumped by every change that shows on screen; a shell repaints when it moved.
  static std::uint64_t displayGeneration();
  static void markDisplayChanged();

  // --- Gestures ---
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // --- Block animations: the end state applies at once, the completion runs (with true) when the
  // delay and duration have passed on the main loop's clock. ---
  static void animateWithDuration(double duration, std::function<void()> animations,
                                  std::function<void(bool finished)> completion = nullptr);
  static void animateWithDuration(double duration, double delay, unsigned options, std::function<void()> animations,
                                  std::function<void(bool finished)> completion = nullptr);
  static void transitionWithView(const std::shared_ptr<View>& view, double duration, unsigned options,
                                 std::function<void()> animations, std::function<void(bool finished)> completion = nullptr);
  // Whether a block animation still running (its completion not yet run) changed where or how this
  // view shows in its block: its frame, bounds (a scroll view's offset too) or centre, its
  // transform, its alpha, a scroll view's content size or insets. What it changed in the view's
  // subviews does not count.
  bool isAnimatedByABlock() const;
  // Off: completions run on the next turn of the loop.
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();

  // --- Layer animations (keyed; the end state is the caller's to set) ---
  void addAnimation(const LayerAnimation& animation, const std::string& key);
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  std::vector<std::string> animationKeys() const;
  // What is drawn now: the view's own alpha, centre and transform with its running property
  // animations applied at the main loop's time. While such an animation runs in a window, the
  // screen is marked changed once a frame (60 a second), and only then.
  struct Presentation {
    double alpha = 1;
    Point center;
    AffineTransform transform;
  };
  Presentation presentation() const;

  // --- Responder chain ---
  std::shared_ptr<Responder> nextResponder() const override;
  // The controller whose view this is.
  std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
  // Ends editing in this view and its subviews (resigns a first responder among them).
  bool endEditing(bool force);

  // Picks a class name for finding views in tests and debugging.
  virtual const char* className() const { return "View"; }

 protected:
  virtual void boundsSizeChanged(Size oldSize);

 private:
  friend class ViewController;
  friend struct AnimationFrames;
  void detachChild(const View* child);
  void attach(const std::shared_ptr<View>& view, std::size_t index);
  void notifyWindowChange(const std::shared_ptr<Window>& newWindow, bool after);
  void autoresize(Size oldSize, Size newSize);
  AffineTransform toSuperview() const;  // own coordinates -> superview coordinates
  Point fromSuperview(Point point) const;  // superview coordinates -> own coordinates

  Point center_;
  Rect bounds_;
  AffineTransform transform_;
  std::optional<Color> backgroundColor_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = true;
  bool clipsToBounds_ = false;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool needsLayout_ = true;
  bool autoresizesSubviews_ = true;
  unsigned autoresizingMask_ = Autoresizing::None;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  std::optional<Color> tintColor_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  Color shadowColor_ = Color::black();
  Size shadowOffset_{0, -3};
  double shadowOpacity_ = 0;
  double shadowRadius_ = 3;
  unsigned maskedCorners_ = 0;
  double maskedCornerRadius_ = 0;
  ImagePtr maskImage_;
  std::optional<Gradient> gradient_;
  long tag_ = 0;
  // This view's own pending layout, without its subviews'.
  void layoutOwnIfNeeded();
  // Runs the pending layouts of the superviews above this view, outermost first, when it is in a
  // window.
  void layoutAncestorsIfNeeded() const;
  // The superview owns this view, so a plain back pointer is safe; its destructor clears it. Being
  // plain, it also lets a view build its subviews in its own constructor.
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::weak_ptr<ViewController> controller_;
  struct RunningAnimation;
  std::map<std::string, std::shared_ptr<RunningAnimation>> animations_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
