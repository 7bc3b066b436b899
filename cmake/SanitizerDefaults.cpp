// Linked into every program of the address-sanitized build, so that a program started by hand (not
// through scripts/test) runs with the same fix as the suite.
//
// The sanitizer run-time of clang 14 (and GCC up to 13) takes a dynamic TLS block of glibc 2.25
// and later for an old glibc's when the block's address falls on a certain offset; the leak
// checker's tracer then reads a wild range and the program ends in "Tracer caught signal 11".
// Whether it hits depends on the heap's layout. Without the interception the leak checker still
// scans every thread's TLS. ASAN_OPTIONS from the environment come after these and win.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
