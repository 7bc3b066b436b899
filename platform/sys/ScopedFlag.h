#pragma once

namespace sys {

// Sets a flag for the life of a scope and clears it on every way out, a throw's too, so a guard
// against reentry is never left up for good by a call that failed half-way:
//   if (inLayout_) return;
//   const sys::ScopedFlag layingOut(inLayout_);
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace sys
