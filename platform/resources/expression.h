#pragma once
// Integer expressions of scripts: numbers and symbols combined with the C operators
// || && | ^ & == != < > <= >= + - * / % ~ ! and parentheses, evaluated in 64 bits so overflow can be reported. Symbols have already been
// replaced by the preprocessor; an identifier left over is an undefined symbol.
#include <cstdint>

#include "platform/resources/rc_token.h"

namespace plat::res {

std::int64_t EvaluateExpression(TokenStream& in);

// A window style: `base` with each '|'-joined term of the expression added, and each
// `NOT term` taken away, left to right (classic scripts write `WS_TABSTOP | NOT WS_VISIBLE`).
std::uint32_t EvaluateStyle(TokenStream& in, std::uint32_t base);

// The value as a 32-bit field: anything from INT32_MIN to UINT32_MAX, else "out of range".
std::uint32_t ToUint32(std::int64_t value, const Token& where, const char* what);
// A value that must lie in [low, high].
std::int64_t CheckRange(std::int64_t value, std::int64_t low, std::int64_t high, const Token& where,
                        const char* what);

}  // namespace plat::res
