#include "sys/CryptoLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sys {

namespace crypto_library {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> file;  // set by tests
  const CryptoCalls* calls = nullptr;  // the last of `loaded`; null until the next call opens it
  // Every table loaded, kept for good as the library stays loaded: a caller may hold one while a
  // test points the loader elsewhere.
  std::vector<std::unique_ptr<const CryptoCalls>> loaded;
};

// Never destroyed: workers may still hash while the program exits.
State& state() {
  static auto* shared = new State;
  return *shared;
}

std::string defaultName() { return "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR); }

// How the library is opened. Its few thousand references are bound when it opens; looked up among
// the program's own libraries first (the toolkit's and the rest, some fifty), they cost twice what
// the loading itself does, while the library names only itself and the C library. So it looks in
// its own libraries first, except under a sanitizer, whose run-time must stand before them all (and
// refuses such a library).
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VAVO_CRYPTO_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VAVO_CRYPTO_SANITIZED 1
#endif
#ifdef VAVO_CRYPTO_SANITIZED
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// The calls of the library at `name`, or null with the reason in `why`.
std::unique_ptr<const CryptoCalls> load(const std::string& name, std::string& why) {
  void* handle = dlopen(name.c_str(), kOpenFlags);
  if (!handle) {
    const char* error = dlerror();
    why = error ? error : name + " cannot be opened";
    return nullptr;
  }
  auto calls = std::make_unique<CryptoCalls>();
#define VAVO_CRYPTO_LOOK_UP(name)                                                         \
  calls->name = reinterpret_cast<decltype(CryptoCalls::name)>(dlsym(handle, #name));      \
  if (!calls->name) {                                                                     \
    why = "it has no " #name;                                                             \
    return nullptr;                                                                       \
  }
  VAVO_CRYPTO_CALLS(VAVO_CRYPTO_LOOK_UP)
#undef VAVO_CRYPTO_LOOK_UP
  return calls;
}

// Says `line` and ends the process at once. Every thread stops with this one: what any of them
// would write or send next could be wrong.
[[noreturn]] void stop(const std::string& line) {
  std::fprintf(stderr, "vavo: %s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace crypto_library

const CryptoCalls& cryptoLibrary() {
  auto& s = crypto_library::state();
  std::lock_guard lock(s.mutex);
  if (s.calls) return *s.calls;
  const std::string name = s.file ? s.file->string() : crypto_library::defaultName();
  std::string why;
  auto calls = crypto_library::load(name, why);
  if (!calls) {
    crypto_library::stop("the crypto library " + name + " cannot be loaded (" + why + "): vavo cannot run without it");
  }
  s.calls = s.loaded.emplace_back(std::move(calls)).get();
  return *s.calls;
}

void stopWithoutCrypto(const std::string& what) {
  crypto_library::stop("the crypto library cannot make " + what + ": vavo cannot run without them");
}

void setCryptoLibraryFile(std::optional<std::filesystem::path> file) {
  auto& s = crypto_library::state();
  std::lock_guard lock(s.mutex);
  s.file = std::move(file);
  s.calls = nullptr;
}

}  // namespace sys
