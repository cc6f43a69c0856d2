#pragma once

#include <string>
#include <string_view>

#include "store/result.hpp"

namespace tallio::store {

enum class HexLetters { Lower, Upper };

// SHA-256 of the bytes of `text` as 64 hexadecimal digits.
Result<std::string> sha256_hex(std::string_view text, HexLetters letters);

}  // namespace tallio::store
