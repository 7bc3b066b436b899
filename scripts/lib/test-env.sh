# Sourced by scripts/test and scripts/ci-cost: the build folder, its options and the run-time
# options of the test suite, so that both build and run exactly the same thing.
if [ "${CI:-}" = "true" ]; then
  # A clean build on a small machine: sanitizers on, sources compiled in batches.
  export BUILD_DIR=${BUILD_DIR:-build/ci} SANITIZE=${SANITIZE:-1} UNITY=${UNITY:-1}
else
  export BUILD_DIR=${BUILD_DIR:-build/dev}
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
