/*
 * Evaluates script expressions by recursive descent, with one function for each C precedence
 * level, from Unary at the top down to EvaluateExpression at the bottom. Bitwise operators mask
 * their operands to 32 bits; arithmetic is range-checked after each operator. EvaluateStyle reuses
 * these levels, but it stops each term at BitXor, so that '|' separates terms and NOT can come
 * between them.
 */
#include "platform/resources/expression.h"

namespace plat::res {
namespace {

std::int64_t Unary(TokenStream& in);

std::int64_t Primary(TokenStream& in) {
  Token t = in.Take();
  if (t.Is(Token::Kind::kNumber)) return t.number;
  if (t.IsPunct('(')) {
    std::int64_t v = EvaluateExpression(in);
    in.Expect(')', "')'");
    return v;
  }
  if (t.Is(Token::Kind::kIdentifier)) t.Fail("undefined symbol '" + t.text + "'");
  t.Fail("expected a number but found " + t.Describe());
}

std::int64_t Unary(TokenStream& in) {
  // Negation itself is not range-checked. The result is checked only when a later operator, or
  // ToUint32, examines it.
  if (in.TakeIf('-')) return -Unary(in);
  if (in.TakeIf('+')) return Unary(in);
  // Masked to 32 bits, so ~0 gives 0xFFFFFFFF rather than -1.
  if (in.TakeIf('~')) return ~Unary(in) & 0xFFFFFFFFll;
  if (in.TakeIf('!')) return Unary(in) == 0 ? 1 : 0;
  return Primary(in);
}

std::int64_t Multiplicative(TokenStream& in) {
  std::int64_t v = Unary(in);
  for (;;) {
    const Token& op = in.Peek();
    if (!op.IsPunct('*') && !op.IsPunct('/') && !op.IsPunct('%')) return v;
    Token where = in.Take();
    std::int64_t r = Unary(in);
    if (where.IsPunct('*')) {
      v *= r;
    } else {
      if (r == 0) where.Fail("division by zero");
      // C++ division truncates toward zero, so -7 / 2 gives -3 and -7 % 2 gives -1.
      v = where.IsPunct('/') ? v / r : v % r;
    }
    // Checked after every operator, so an intermediate result outside INT32_MIN..UINT32_MAX fails
    // at the token that produced it.
    if (v > 0xFFFFFFFFll || v < -0x80000000ll) where.Fail("value out of range");
  }
}

std::int64_t Additive(TokenStream& in) {
  std::int64_t v = Multiplicative(in);
  for (;;) {
    if (in.Peek().IsPunct('+')) {
      Token where = in.Take();
      v += Multiplicative(in);
      // A sum can only grow past the upper limit and a difference can only fall past the lower
      // one, so each needs just the one check. 0x7FFFFFFF + 1 = 0x80000000 passes; 0xFFFFFFFF + 1
      // fails.
      if (v > 0xFFFFFFFFll) where.Fail("value out of range");
    } else if (in.Peek().IsPunct('-')) {
      Token where = in.Take();
      v -= Multiplicative(in);
      if (v < -0x80000000ll) where.Fail("value out of range");
    } else {
      return v;
    }
  }
}

// Bitwise operators work on the 32-bit pattern, so -1 | 0x10 stays -1's pattern.
std::int64_t Bits(std::int64_t v) { return v & 0xFFFFFFFFll; }

// Two-character operators arrive as two tokens: "==" is '=' '='.
bool TakePair(TokenStream& in, char first, char second) {
  // Both tokens are peeked before either is taken, so on a mismatch the stream is left unchanged.
  if (!in.Peek().IsPunct(first) || !in.Peek(1).IsPunct(second)) return false;
  in.Take();
  in.Take();
  return true;
}

std::int64_t Relational(TokenStream& in) {
  std::int64_t v = Additive(in);
  for (;;) {
    // The pairs are tried before the single characters; otherwise "<=" would be read as '<'
    // followed by a stray '='.
    if (TakePair(in, '<', '=')) {
      v = v <= Additive(in);
    } else if (TakePair(in, '>', '=')) {
      v = v >= Additive(in);
    } else if (in.TakeIf('<')) {
      v = v < Additive(in);
    } else if (in.TakeIf('>')) {
      v = v > Additive(in);
    } else {
      return v;
    }
  }
}

std::int64_t Equality(TokenStream& in) {
  std::int64_t v = Relational(in);
  for (;;) {
    if (TakePair(in, '=', '=')) {
      v = v == Relational(in);
    } else if (TakePair(in, '!', '=')) {
      v = v != Relational(in);
    } else {
      return v;
    }
  }
}

std::int64_t BitAnd(TokenStream& in) {
  std::int64_t v = Equality(in);
  // An '&' followed by another '&' is left in the stream for LogicalAnd to handle.
  while (in.Peek().IsPunct('&') && !in.Peek(1).IsPunct('&')) {
    in.Take();
    v = Bits(v) & Bits(Equality(in));
  }
  return v;
}

std::int64_t BitXor(TokenStream& in) {
  std::int64_t v = BitAnd(in);
  while (in.TakeIf('^')) v = Bits(v) ^ Bits(BitAnd(in));
  return v;
}

std::int64_t BitOr(TokenStream& in) {
  std::int64_t v = BitXor(in);
  while (in.Peek().IsPunct('|') && !in.Peek(1).IsPunct('|')) {
    in.Take();
    v = Bits(v) | Bits(BitXor(in));
  }
  return v;
}

std::int64_t LogicalAnd(TokenStream& in) {
  std::int64_t v = BitOr(in);
  while (TakePair(in, '&', '&')) {
    std::int64_t r = BitOr(in);
    // Both sides are always evaluated, with no short-circuit. An undefined symbol or a division by
    // zero on the right therefore fails even when the left side is 0.
    v = v != 0 && r != 0;
  }
  return v;
}

}  // namespace

std::int64_t EvaluateExpression(TokenStream& in) {
  std::int64_t v = LogicalAnd(in);
  while (TakePair(in, '|', '|')) {
    std::int64_t r = LogicalAnd(in);
    v = v != 0 || r != 0;
  }
  return v;
}

// Each term is parsed at the BitXor level, which leaves '|' as the separator between terms.
// Tracing base 0x100 with "0x02 | NOT 0x100 | 0x100": the value goes 0x102, then 0x002, then
// 0x102.
std::uint32_t EvaluateStyle(TokenStream& in, std::uint32_t base) {
  std::uint32_t style = base;
  do {
    if (in.Peek().IsKeyword("NOT")) {
      Token where = in.Take();
      // NOT applies to a single unary operand, so a compound term after it needs parentheses: NOT
      // (A | B).
      style &= ~ToUint32(Unary(in), where, "style");
    } else {
      Token where = in.Peek();
      style |= ToUint32(BitXor(in), where, "style");
    }
  } while (in.TakeIf('|'));
  return style;
}

std::uint32_t ToUint32(std::int64_t value, const Token& where, const char* what) {
  // Negative values down to INT32_MIN are kept as their bit pattern, so -1 becomes 0xFFFFFFFF.
  if (value < -0x80000000ll || value > 0xFFFFFFFFll) {
    where.Fail(std::string(what) + " value out of range");
  }
  return static_cast<std::uint32_t>(value);
}

std::int64_t CheckRange(std::int64_t value, std::int64_t low, std::int64_t high, const Token& where,
                        const char* what) {
  if (value < low || value > high) {
    where.Fail(std::string(what) + " " + std::to_string(value) + " is out of range (" +
               std::to_string(low) + ".." + std::to_string(high) + ")");
  }
  return value;
}

}  // namespace plat::res
