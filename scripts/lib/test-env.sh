# Sourced by scripts/test and scripts/ci-cost: the build folder, its options and the run-time
# options of the test suite, so that both build and run exactly the same thing.
#
# TSAN=1 (alone or with CI=true) picks the thread-sanitized build instead: clang, its own folder,
# and only the test programs whose code runs threads (TSAN_PROGRAMS, a list separated by spaces,
# narrows them). The thread and the address sanitizers cannot share a process, so it is a build of
# its own.
tsan_programs_all=(sys_tests net_tests kits_tests media_tests messaging_tests groups_tests contacts_tests
                   notices_tests studyfeed_tests spoken_tests messaging_server_tests)
# CI (CI=true) runs the platform's own program (the main loop, the worker queues and the lock watch
# the chat tests lean on), the chat kit's, the chat screens', the notices', the groups', the study
# feed's and the XMPP kit's (its worker against a real server) programs under it (the study feed's
# links the English section's libraries: about a minute
# more); the others (net, media, contacts, spoken) it leaves out to stay within its time (README
# "Building, and what CI costs").
tsan_programs_ci=(sys_tests kits_tests messaging_tests notices_tests groups_tests studyfeed_tests messaging_server_tests)
if [ "${TSAN:-0}" = 1 ]; then
  export BUILD_DIR=${BUILD_DIR:-build/tsan} SANITIZE=0 UNITY=${UNITY:-1} COMPILER=${COMPILER:-clang}
  if [ "${CI:-}" = "true" ]; then tsan_default=("${tsan_programs_ci[@]}"); else tsan_default=("${tsan_programs_all[@]}"); fi
  read -r -a TSAN_PROGRAMS <<<"${TSAN_PROGRAMS:-${tsan_default[*]}}"
elif [ "${CI:-}" = "true" ]; then
  # A clean build on a small machine: sanitizers on, sources compiled in batches, by clang, which
  # compiles the sanitized build in about half the CPU time GCC takes (21.1 against 43.8 CPU
  # minutes on 2 cores).
  export BUILD_DIR=${BUILD_DIR:-build/ci} SANITIZE=${SANITIZE:-1} UNITY=${UNITY:-1} COMPILER=${COMPILER:-clang}
else
  export BUILD_DIR=${BUILD_DIR:-build/dev}
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# The address sanitizer's run-time of clang 14 (and GCC up to 13) misreads a dynamic TLS block of
# glibc 2.25 and later as an old glibc's when the block's address falls on a certain offset; the
# leak checker's tracer then reads a wild range and the program ends in "Tracer caught signal 11".
# Whether it hits depends on the heap's layout, so it comes and goes with the code, the folder and
# the machine. Without the interception the leak checker still scans every thread's TLS.
case ":$ASAN_OPTIONS:" in
  *:intercept_tls_get_addr=*) ;;
  *) ASAN_OPTIONS="$ASAN_OPTIONS:intercept_tls_get_addr=0" ;;
esac
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Reports go to the test's output and fail the process at its end (exit code 66), so one run
# shows every race of a program; tests/tsan.supp holds only outside libraries' own races.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/tests/tsan.supp:second_deadlock_stack=1:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen

# How many test processes ctest runs at once on $1 cores. The tests leave the cores idle about half
# of their run (waiting on disk flushes and loopback replies; measured on 2 cores: 6.8 CPU minutes in
# 7.4 minutes of wall time at one process per core, 4.4 minutes at two), so two per core, as far as
# memory allows: a sanitized test process takes up to about 1 GB.
test_jobs() {
  local cores=$1 memory_gb
  memory_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
  local jobs=$((cores * 2))
  if [ "$memory_gb" -lt "$jobs" ]; then jobs=$((memory_gb > cores ? memory_gb : cores)); fi
  echo "$jobs"
}

# ctest's label pattern for the thread-sanitized programs (each test is labelled with its program).
tsan_labels() {
  local IFS='|'
  echo "^(${TSAN_PROGRAMS[*]})\$"
}
