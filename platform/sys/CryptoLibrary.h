#pragma once
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <filesystem>
#include <optional>
#include <string>

namespace sys {

// The calls of OpenSSL's libcrypto the app uses, each under the library's own name. Only the code
// that hashes, ciphers or draws random bytes includes this: the library's headers come with it.
struct CryptoCalls {
#define VAVO_CRYPTO_CALLS(X)                                                                             \
  X(EVP_CIPHER_fetch) X(EVP_CIPHER_free) X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free)                    \
  X(EVP_CIPHER_CTX_set_padding) X(EVP_CipherInit_ex2) X(EVP_CipherUpdate)                                \
  X(EVP_CipherFinal_ex) X(OSSL_PROVIDER_load) X(OSSL_PROVIDER_unload) X(RAND_bytes) X(EVP_MD_fetch)      \
  X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_DigestInit_ex2) X(EVP_DigestUpdate) X(EVP_DigestFinal_ex)   \
  X(EVP_Digest) X(EVP_sha256)
#define VAVO_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
  VAVO_CRYPTO_CALLS(VAVO_CRYPTO_MEMBER)
#undef VAVO_CRYPTO_MEMBER
};

// libcrypto is not linked into the program, where the dynamic loader would take it in before main
// on the start's one thread: it is opened by its name (libcrypto.so.<major version>) the first time
// this is called, the app's on a thread of its own beside the toolkit's start, and stays for the
// process. From any thread.
//
// Nothing can stand in for it: a digest, a cipher or random bytes made up without it would go out
// and be stored as if they were right (request signatures, passwords, file names, the device's
// identifier). So when it cannot be opened (missing, or not the library it names) the program
// stops here, with one line on stderr naming the file and why, and exit status 1. The app opens
// it at start-up, before it writes or sends anything (requireCryptoLibrary in sys/Crypto.h).
const CryptoCalls& cryptoLibrary();

// Stops the program the same way for a library that opened but cannot do what the app asks of it
// (`what`: "MD5 digests"), as one set up to offer no MD5 would.
[[noreturn]] void stopWithoutCrypto(const std::string& what);

// Points the loader at another file (nothing: back to the library's own name), opened at the next
// call; what was loaded before stays in the process. For tests (one that cannot be opened stops
// the test's process).
void setCryptoLibraryFile(std::optional<std::filesystem::path> file);

}  // namespace sys
