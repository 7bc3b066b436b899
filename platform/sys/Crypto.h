#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Byte conversions (Base64 and hex, written here) and the DES text cipher and random bytes of
// OpenSSL's libcrypto (sys/CryptoLibrary.h: the program stops when it cannot be opened). Bytes
// travel in std::string. Failures (a malformed input, a wrong padding, DES missing from the crypto
// library) come back as nothing, never as an exception.

// Opens libcrypto now rather than at its first use, or stops the program when it cannot (see
// sys/CryptoLibrary.h). The app calls it at start-up, before it writes or sends anything.
void requireCryptoLibrary();

// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Takes Base64 of that form: a length that is a multiple of four, digits of the standard alphabet,
// and one or two "=" only at the very end. Nothing for anything else (whitespace and line breaks
// are not skipped). The bits a padded last group leaves over are not looked at: "Zh==" reads as
// "Zg==" does, "f".
std::optional<std::string> base64Decode(std::string_view text);

// Two lower-case hex digits per byte.
std::string hexEncode(std::string_view bytes);
// Accepts either case; nothing for an odd length or a non-hex character.
std::optional<std::string> hexDecode(std::string_view text);

// DES with PKCS#7 padding. The key is the first 8 bytes of `key`; a shorter key is filled up with
// zero bytes. CBC needs an initialisation vector of exactly 8 bytes.
std::optional<std::string> desEcbEncrypt(std::string_view data, std::string_view key);
std::optional<std::string> desEcbDecrypt(std::string_view data, std::string_view key);
std::optional<std::string> desCbcEncrypt(std::string_view data, std::string_view key, std::string_view iv);
std::optional<std::string> desCbcDecrypt(std::string_view data, std::string_view key, std::string_view iv);
// False when the crypto library offers no DES (OpenSSL 3 keeps it in its "legacy" provider).
bool desAvailable();

// Fresh random bytes from the crypto library's generator. A generator that fails stops the program
// as a missing library does: bytes made up in their place would be stored as an identifier.
std::string randomBytes(std::size_t count);

}  // namespace sys
