/*
 * Builds the face grid, makes itself the grid's delegate and turns each key into a call on its own
 * delegate, if that is still alive.
 */
#include "messaging/IMFaceView.h"

#include <algorithm>

std::shared_ptr<IMFaceView> IMFaceView::create(const ui::Rect& frame) {
  auto view = std::make_shared<IMFaceView>(frame);
  view->facialView_ = std::make_shared<FacialView>(
      ui::Rect{5, 5, frame.size.width - 10, frame.size.height - 10});
  view->facialView_->loadFacialView(1, {30, 30});
  // The delegate link needs a shared_ptr to the view, so it is made here and not in the
  // constructor.
  view->facialView_->setDelegate(view);
  view->addSubview(view->facialView_);
  return view;
}

IMFaceView::IMFaceView(const ui::Rect& frame) : ui::View(frame) {}

bool IMFaceView::stringIsFace(const std::string& text) const {
  const auto& faces = facialView_->faces();
  return std::find(faces.begin(), faces.end(), text) != faces.end();
}

void IMFaceView::selectedFacialView(const std::string& face) {
  if (auto d = delegate()) d->selectedFacialView(face, false);
}

void IMFaceView::deleteSelected(const std::string&) {
  if (auto d = delegate()) d->selectedFacialView({}, true);
}

void IMFaceView::sendFace() {
  if (auto d = delegate()) d->sendFace();
}
