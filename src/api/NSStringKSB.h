#pragma once

#include <optional>
#include <string>
#include <string_view>

// The app's string operations for signing, reply decryption and play-URL rewriting.
namespace NSStringKSB {

// This device's identifier: a random UUID in upper case (8-4-4-4-12 hex digits), made on the first
// call and kept in the user defaults, so every later call and every later launch gives the same.
std::string DeviceIdentifier();

// MD5 of the text's UTF-8 bytes up to the first NUL, as 32 lower-case hex digits.
std::string md5(std::string_view text);

// A reply body to its plain text: Base64, then DES-CBC with the reply key and IV. The empty text
// when the Base64 or the cipher fails; nothing when the plain bytes are not UTF-8.
std::optional<std::string> decrypt(std::string_view replyText);

// The address to play or download a play-URL from, or nothing for one shorter than 5 characters.
// Addresses of the cloud-video service stay as they are, other "http" addresses go through the
// download proxy (unescaped, as the proxy expects them), anything else is a path on the API host.
// Lengths count UTF-16 units; comparisons are exact.
std::optional<std::string> judgeNSStringUrl(std::string_view playUrl);

} // namespace NSStringKSB
