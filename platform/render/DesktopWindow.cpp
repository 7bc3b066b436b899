#include "render/DesktopWindow.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "render/QtGraphicsBackend.h"
#include "render/Renderer.h"
#include "sys/MainLoop.h"
#include "ui/Pasteboard.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

class DesktopWindow::Surface : public QRasterWindow {
 public:
  Surface(std::shared_ptr<ui::Window> window, double scale) : window_(std::move(window)), scale_(scale) {
    const ui::Size s = window_->bounds().size;
    resize(int(s.width * scale_), int(s.height * scale_));
    setTitle(QStringLiteral("vavo"));
    // The main loop runs inside Qt's: a timer wakes us when delayed work is due, and posts from
    // other threads wake us through the loop's wake-up handler.
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { pump(); });
    sys::MainLoop::shared().setWakeUpHandler([this] { QMetaObject::invokeMethod(&timer_, [this] { pump(); }, Qt::QueuedConnection); });
    pump();
  }
  ~Surface() override { sys::MainLoop::shared().setWakeUpHandler(nullptr); }

  void pump() {
    const double next = sys::MainLoop::shared().runDue();
    // Repaint only when the tree changed since the last frame. update(), not requestUpdate(): a
    // raster window paints on an update request only what was marked dirty, so a bare request
    // paints nothing and the first frame would stay on the display.
    // The status bar's clock changes with the minute even when nothing else does.
    const auto minute = static_cast<std::int64_t>(sys::MainLoop::shared().now() / 60);
    if (ui::View::displayGeneration() != painted_ || minute != paintedMinute_) update();
    // At least 60 times a second while there is work soon; otherwise wait for the next due time.
    const int wait = next < 0 ? 250 : int(std::clamp(next * 1000, 0.0, 250.0));
    timer_.start(std::max(wait, 1));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    painted_ = ui::View::displayGeneration();
    paintedMinute_ = static_cast<std::int64_t>(sys::MainLoop::shared().now() / 60);
    const qreal dpr = devicePixelRatio();
    Renderer renderer(RenderOptions{scale_ * dpr, true});
    QImage frame = renderer.render(*window_);
    frame.setDevicePixelRatio(dpr);
    QPainter p(this);
    p.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
    p.drawImage(QPoint(0, 0), frame);
  }
  void mousePressEvent(QMouseEvent* e) override { touch(ui::TouchPhase::Began, e); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & Qt::LeftButton) touch(ui::TouchPhase::Moved, e);
    // A move without the button while it is held: its release went elsewhere.
    else if (pressed_) cancelPress();
  }
  void mouseReleaseEvent(QMouseEvent* e) override { touch(ui::TouchPhase::Ended, e); }
  // A press the window loses (another window takes the focus, this one is hidden) never sends its
  // release here: it is cancelled, as a touch the system takes away, so the lists it held let go
  // and the wheel, which waits for every finger to lift, turns them again.
  void focusOutEvent(QFocusEvent* e) override {
    if (pressed_) cancelPress();
    QRasterWindow::focusOutEvent(e);
  }
  void hideEvent(QHideEvent* e) override {
    if (pressed_) cancelPress();
    QRasterWindow::hideEvent(e);
  }
  // The wheel and a touchpad's two-finger scroll move the scroll view under the pointer.
  void wheelEvent(QWheelEvent* e) override {
    const QPointF at = e->position();
    if (e->modifiers() & Qt::ControlModifier) return pinch(at, std::pow(kZoomPerNotch, e->angleDelta().y() / 120.0), e);
    if (window_->sendWheel({at.x() / scale_, at.y() / scale_}, wheelPoints(*e), wheelNotches(*e))) pump();
    e->accept();
  }
  // A touchpad's pinch zooms what is under the pointer, as Ctrl with the wheel does.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::NativeGesture) return QRasterWindow::event(e);
    auto* gesture = static_cast<QNativeGestureEvent*>(e);
    if (gesture->gestureType() != Qt::ZoomNativeGesture) return QRasterWindow::event(e);
    pinch(gesture->position(), 1 + gesture->value(), e);
    return true;
  }
  void pinch(const QPointF& at, double scale, QEvent* e) {
    if (window_->sendPinch({at.x() / scale_, at.y() / scale_}, scale)) pump();
    e->accept();
  }
  static constexpr double kZoomPerNotch = 1.25;
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Paste)) window_->sendPaste();
    else if (e->matches(QKeySequence::SelectAll)) window_->sendSelectAll();
    else if (e->key() == Qt::Key_Backspace) window_->sendBackspace();
    else if (e->key() == Qt::Key_Left) window_->sendCursorMove(ui::CursorMove::Left);
    else if (e->key() == Qt::Key_Right) window_->sendCursorMove(ui::CursorMove::Right);
    else if (e->key() == Qt::Key_Home) window_->sendCursorMove(ui::CursorMove::LineStart);
    else if (e->key() == Qt::Key_End) window_->sendCursorMove(ui::CursorMove::LineEnd);
    else if (startsPrintable(e->text())) window_->sendText(e->text().toStdString());
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) window_->sendText("\n");
    pump();
  }

 private:
  // Whether a key's text is something to type: judged by its first character, which past U+FFFF
  // (a face, a rare Chinese character) takes two UTF-16 units.
  static bool startsPrintable(const QString& text) {
    const auto characters = text.toUcs4();
    return !characters.isEmpty() && QChar::isPrint(characters.front());
  }
  // A wheel event's distance in points: a touchpad's pixels as they are, a mouse wheel's notches
  // (120 eighths of a degree each) as the desktop's lines per notch of 20 points each.
  ui::Point wheelPoints(const QWheelEvent& e) const {
    if (!e.pixelDelta().isNull()) return {e.pixelDelta().x() / scale_, e.pixelDelta().y() / scale_};
    const double perNotch = QGuiApplication::styleHints()->wheelScrollLines() * kPointsPerLine / 120.0;
    return {e.angleDelta().x() * perNotch, e.angleDelta().y() * perNotch};
  }
  static constexpr double kPointsPerLine = 20;
  // A mouse wheel's notches, by which a picker's wheel turns a row each; none for a touchpad.
  static ui::Point wheelNotches(const QWheelEvent& e) {
    if (!e.pixelDelta().isNull()) return {};
    return {e.angleDelta().x() / 120.0, e.angleDelta().y() / 120.0};
  }

  void touch(ui::TouchPhase phase, QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && phase != ui::TouchPhase::Moved) return;
    if (phase != ui::TouchPhase::Began && !pressed_) return;  // cancelled already, or pressed elsewhere
    pressed_ = phase == ui::TouchPhase::Began || phase == ui::TouchPhase::Moved;
    const QPointF p = e->position();
    lastPress_ = {p.x() / scale_, p.y() / scale_};
    window_->sendTouch(1, phase, lastPress_);
    pump();
  }
  void cancelPress() {
    pressed_ = false;
    window_->sendTouch(1, ui::TouchPhase::Cancelled, lastPress_);
    pump();
  }

  std::shared_ptr<ui::Window> window_;
  double scale_;
  QTimer timer_;
  std::uint64_t painted_ = 0;
  std::int64_t paintedMinute_ = -1;
  bool pressed_ = false;  // the left button went down here and has not come up
  ui::Point lastPress_;   // where it was last, in window points
};

DesktopWindow::DesktopWindow(std::shared_ptr<ui::Window> window, double scale) {
  installQtBackend();
  surface_ = std::make_unique<Surface>(std::move(window), scale);
  // What the app copies reaches the desktop's other programs, and what they copy can be pasted.
  ui::Pasteboard::generalPasteboard().setSystemClipboard(
      {[]() -> std::optional<std::string> {
         const QMimeData* data = QGuiApplication::clipboard()->mimeData();
         if (!data || !data->hasText()) return std::nullopt;
         return data->text().toStdString();
       },
       [](const std::optional<std::string>& text) {
         if (text) QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
         else QGuiApplication::clipboard()->clear();
       }});
}

DesktopWindow::~DesktopWindow() { ui::Pasteboard::generalPasteboard().setSystemClipboard({}); }

void DesktopWindow::show() { surface_->show(); }

QWindow* DesktopWindow::qtWindow() const { return surface_.get(); }

int DesktopWindow::exec() {
  show();
  return QGuiApplication::exec();
}

bool DesktopWindow::hasDisplay() {
  installQtBackend();
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace render
