#pragma once

#include <string>
#include <string_view>

namespace vandri {

// MD5 (RFC 1321) of the bytes of `text` as 32 upper-case hex digits.
std::string Md5Hex(std::string_view text);

// The bytes spelled by a hex text. The result always has Round(length / 2) bytes (half to even);
// conversion stops at the first pair that is not two hex digits or after 64 bytes, and whatever
// was not converted stays zero.
std::string HexToBytes(std::string_view hex);

// The stored form of a QQ password: hex of MD5(MD5(MD5(password))) over raw 16-byte digests,
// the first over the GBK bytes of the (UTF-8) password. Throws CharsetError when GBK cannot hold
// it.
std::string QQPassDigest(std::string_view password);

// The "p" value of the login request: MD5 of the upper-cased digest followed by the upper-cased
// verification code.
std::string QQLoginDigest(std::string_view passDigest, std::string_view verifyCode);

}  // namespace vandri
