#pragma once
#include <functional>
#include <string>

namespace bench {

// Times `candidate` and `baseline` alternately (median of `rounds` runs each) and prints
// "<name>: <ratio>x (candidate <c> ms, baseline <b> ms, target <= <t>x)". Returns the ratio.
double ratio(const std::string& name, const std::function<void()>& candidate, const std::function<void()>& baseline,
             double target, int rounds = 5);

// Runs `candidate` and `baseline` once each per round, one after the other, for `rounds` rounds and
// prints the median of the rounds' ratios, each round's ratio and the two sides' median times:
// "<name>: <ratio>x, median of <n> rounds (<r1>x ... <rn>x; candidate <c> ms, baseline <b> ms,
// target <= <t>x)". A round's two sides share what the machine was doing then (its load, where the
// system placed the threads), which a ratio of the two sides' medians would mix across rounds.
// Returns the median ratio.
double medianRoundRatio(const std::string& name, const std::function<void()>& candidate,
                        const std::function<void()>& baseline, double target, int rounds = 5);

// As ratio(), for figures the two sides measure themselves (a longest frame, say): each returns
// seconds; the medians of `rounds` alternate runs are compared and printed the same way.
double measuredRatio(const std::string& name, const std::function<double()>& candidate,
                     const std::function<double()>& baseline, double target, int rounds = 21);

// Median wall time of `rounds` runs of `fn`, in seconds.
double medianSeconds(const std::function<void()>& fn, int rounds);

// The calling thread's own processor time, in seconds: a main-loop frame's cost without the time
// the processor was away on another thread or program (the machine may be shared).
double threadSeconds();

// Peak resident memory of this process so far, in bytes.
long peakResidentBytes();

}  // namespace bench
