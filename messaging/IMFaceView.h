#pragma once
#include <memory>
#include <string>

#include "messaging/FacialView.h"

class IMFaceDelegate : public FacialViewDelegate {
 public:
  // A face key (face, false) or the delete key (empty, true).
  virtual void selectedFacialView(const std::string& face, bool isDelete) = 0;
  void sendFace() override = 0;
  using FacialViewDelegate::selectedFacialView;
};

// The face panel under the chat input bar: a face grid inset by 5 points, passing its keys on to
// the input bar.
class IMFaceView : public ui::View, public FacialViewDelegate {
 public:
  static std::shared_ptr<IMFaceView> create(const ui::Rect& frame);
  explicit IMFaceView(const ui::Rect& frame);

  // True when `text` is one of the panel's faces.
  bool stringIsFace(const std::string& text) const;

  const std::shared_ptr<FacialView>& facialView() const { return facialView_; }
  std::shared_ptr<IMFaceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<IMFaceDelegate>& d) { delegate_ = d; }

  void selectedFacialView(const std::string& face) override;
  void deleteSelected(const std::string& text) override;
  void sendFace() override;
  const char* className() const override { return "IMFaceView"; }

 private:
  std::shared_ptr<FacialView> facialView_;
  std::weak_ptr<IMFaceDelegate> delegate_;
};
