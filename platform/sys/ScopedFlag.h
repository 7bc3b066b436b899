#pragma once

namespace sys {

// Raises a flag for the life of a scope and puts it back as it was on every way out, a throw's too,
// so a guard against reentry is never left up for good by a call that failed half-way, and a pass
// nested in another (a layout run inside a layout) leaves the outer pass's guard up:
//   if (inLayout_) return;
//   const sys::ScopedFlag layingOut(inLayout_);
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = was_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  const bool was_;
};

}  // namespace sys
