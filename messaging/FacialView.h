#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Control;
}

class FacialViewDelegate {
 public:
  virtual ~FacialViewDelegate() = default;
  virtual void selectedFacialView(const std::string& face) {}
  // The delete key; the text is always empty.
  virtual void deleteSelected(const std::string& text) {}
  virtual void sendFace() {}
};

// One page of face keys, 8 columns by 5 rows: the chat's 35 faces from the top left, the send
// key ("发送") and the delete key in the last two cells of the bottom row.
class FacialView : public ui::View {
 public:
  static constexpr long kDeleteTag = 10000;

  explicit FacialView(const ui::Rect& frame);
  // Builds the keys over the view's current size; page and size are not used.
  void loadFacialView(int page, ui::Size size);

  const std::vector<std::string>& faces() const { return faces_; }
  std::shared_ptr<FacialViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<FacialViewDelegate>& d) { delegate_ = d; }

  void selected(ui::Control& key);
  void sendAction(ui::Control& key);
  const char* className() const override { return "FacialView"; }

 private:
  std::vector<std::string> faces_;
  // Held weakly: the face panel that owns this view is its delegate.
  std::weak_ptr<FacialViewDelegate> delegate_;
};
