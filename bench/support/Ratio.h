#pragma once
#include <functional>
#include <string>

namespace bench {

// Times `candidate` and `baseline` alternately (median of `rounds` runs each) and prints
// "<name>: <ratio>x (candidate <c> ms, baseline <b> ms, target <= <t>x)". Returns the ratio.
double ratio(const std::string& name, const std::function<void()>& candidate, const std::function<void()>& baseline,
             double target, int rounds = 5);

// Median wall time of `rounds` runs of `fn`, in seconds.
double medianSeconds(const std::function<void()>& fn, int rounds);

// Peak resident memory of this process so far, in bytes.
long peakResidentBytes();

}  // namespace bench
