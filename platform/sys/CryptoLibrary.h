#pragma once
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <filesystem>
#include <optional>

namespace sys {

// The calls of OpenSSL's libcrypto the app uses, each under the library's own name. Only the code
// that hashes, ciphers or draws random bytes includes this: the library's headers come with it.
struct CryptoCalls {
#define VAVO_CRYPTO_CALLS(X)                                                                             \
  X(EVP_EncodeBlock) X(EVP_DecodeBlock) X(EVP_CIPHER_fetch) X(EVP_CIPHER_free) X(EVP_CIPHER_CTX_new)     \
  X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_set_padding) X(EVP_CipherInit_ex2) X(EVP_CipherUpdate)         \
  X(EVP_CipherFinal_ex) X(OSSL_PROVIDER_load) X(OSSL_PROVIDER_unload) X(RAND_bytes) X(EVP_MD_fetch)      \
  X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_DigestInit_ex2) X(EVP_DigestUpdate) X(EVP_DigestFinal_ex)   \
  X(EVP_Digest) X(EVP_sha256)
#define VAVO_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
  VAVO_CRYPTO_CALLS(VAVO_CRYPTO_MEMBER)
#undef VAVO_CRYPTO_MEMBER
};

// libcrypto is not linked into the program: nothing before the first frame needs it, and loading it
// costs every start. It is opened by its name (libcrypto.so.<major version>) the first time a call
// needs it and stays for the process. Null when it cannot be opened: stderr says why, once, and the
// caller fails as it does on a refusal of the library itself. From any thread.
const CryptoCalls* cryptoLibrary();

// Points the loader at another file (nothing: back to the library's own name); what was loaded
// before stays in the process. For tests.
void setCryptoLibraryFile(std::optional<std::filesystem::path> file);

}  // namespace sys
