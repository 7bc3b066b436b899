#pragma once
#include <functional>
#include <memory>

#include "tools/service/FakeService.h"

namespace test {

// A reply of the fake service that waits until the test releases it, so that a request stays in
// flight exactly until the step it must follow has run, however slow the machine. Released at the
// latest when it goes (a held request never outlives its test), and then answered at once; a held
// request that is never released is answered after test::hangBound(), as a hang.
//
//   test::HeldReply slow(fake::Reply::result(1, ""));
//   service.handle("/03/7", slow.handler());
//   ... send it, do what must come first (without turning the main loop to its idle end) ...
//   slow.release();
//   env.runUntilIdle();
class HeldReply {
 public:
  explicit HeldReply(fake::Reply reply = fake::Reply::result(1, ""));
  ~HeldReply();
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  // Answers every request with the reply, once released.
  fake::FakeService::Handler handler() const;
  // For a handler that makes its reply itself: a call that returns once released.
  std::function<void()> gate() const;
  void release();

 private:
  struct Gate;
  std::shared_ptr<Gate> gate_;
  fake::Reply reply_;
};

}  // namespace test
