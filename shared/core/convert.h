#pragma once
// Text to number conversions with the semantics stored files rely on.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// Strict conversion: leading blanks, a sign, decimal or hex with "$", "x", "X", "0x", "0X";
// the digits must reach the end and the value must fit 32 bits. Empty fails.
std::optional<int32_t> tryStrToInt(std::string_view text);
// As tryStrToInt, throwing ConversionError with the text on failure.
int32_t strToInt(std::string_view text);
// As tryStrToInt, giving def on failure.
int32_t strToIntDef(std::string_view text, int32_t def);
// C strtol with base 10: leading white space and a sign, stops at the first non-digit, never fails.
// Saturates at the 32-bit range.
int32_t strtolNumber(std::string_view text);

} // namespace kv
