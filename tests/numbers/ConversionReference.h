#pragma once
// Second opinions on the conversions, for the property tests and the fuzzers.
// Each one reaches its answer another way than numbers/Conversions.cpp:
// through the C library's exact printf digits and its strtold on a plain C
// text, so a fault in the conversions cannot hide behind the same fault here.
// strtold gives the extended value itself on x86; where long double is the
// 128-bit format it is rounded once more, by LongDoubleToExtended.

#include "numbers/Extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Reference {

inline std::string Hex(double Value)
{
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%a", Value);
  return Buffer;
}

// Equal as stored: the same bits, so -0 and 0 differ.
inline bool Same(double A, double B)
{
  return A == B && std::signbit(A) == std::signbit(B);
}

inline bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// ---------------------------------------------------------------------------
// Texts to floating point

// The C text that strtold reads as the same number, or nothing when Text is
// not of the accepted form. Works from the outside in (strip the spaces, split
// at the exponent letter, look at each half), where the conversion reads
// left to right.
inline std::optional<std::string> FloatCText(std::string_view Text, std::string_view Sep)
{
  while (!Text.empty() && Text.front() == ' ')
    Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ')
    Text.remove_suffix(1);

  std::string_view Mantissa = Text;
  std::optional<std::string_view> ExponentPart;
  if (const auto At = Text.find_first_of("eE"); At != std::string_view::npos) {
    Mantissa = Text.substr(0, At);
    ExponentPart = Text.substr(At + 1);
  }

  std::string C;
  if (!Mantissa.empty() && (Mantissa[0] == '+' || Mantissa[0] == '-')) {
    C.push_back(Mantissa[0]);
    Mantissa.remove_prefix(1);
  }
  if (Mantissa.empty() || Sep.empty())
    return std::nullopt;
  const std::size_t SepAt = Mantissa.find(Sep);
  std::string Digits;
  for (std::size_t I = 0; I < Mantissa.size();) {
    if (I == SepAt) {
      Digits.push_back('.');
      I += Sep.size();
    } else if (IsDigit(Mantissa[I])) {
      Digits.push_back(Mantissa[I++]);
    } else {
      return std::nullopt;
    }
  }
  if (Digits == ".")
    Digits = "0";
  C += Digits;

  if (ExponentPart) {
    std::string_view E = *ExponentPart;
    std::string Sign;
    if (!E.empty() && (E[0] == '+' || E[0] == '-')) {
      Sign = E.substr(0, 1);
      E.remove_prefix(1);
    }
    long Value = 0;
    std::size_t Used = 0;
    while (Used < E.size() && IsDigit(E[Used]) && Value < 500)
      Value = Value * 10 + (E[Used++] - '0');
    if (Used != E.size())  // a digit past 500, or anything else
      return std::nullopt;
    C += "e" + Sign + std::to_string(Value);
  }
  return C;
}

// What the C library's long double, rounded to the extended format, says of
// a text: its value, an overflow (nothing), or, where long double is wider
// than the extended format, "cannot tell" when the wider value lies exactly
// halfway between two extended ones (it may itself have been rounded there).
struct TExtendedOpinion {
  bool Known = true;
  std::optional<TExtendedBits> Value;
};

inline TExtendedOpinion LongDoubleToExtended(long double Value)
{
  if (std::isinf(Value))
    return {};
#if BREAD_X87_LONG_DOUBLE
  return {true, X87Bits(Value)};
#elif LDBL_MANT_DIG == 113
  // Both formats have a 15-bit exponent with the same bias, and at every
  // scale the 128-bit one has 49 more bits: its significand (with the
  // integer bit) shifted right by 49 is the extended one, normal or not.
  unsigned __int128 Bits = 0;
  std::memcpy(&Bits, &Value, sizeof Bits);
  const bool Negative = (Bits >> 127) != 0;
  auto Exponent = static_cast<int>((Bits >> 112) & 0x7FFF);
  unsigned __int128 Significand = Bits & ((static_cast<unsigned __int128>(1) << 112) - 1);
  if (Exponent != 0)
    Significand |= static_cast<unsigned __int128>(1) << 112;
  auto Kept = static_cast<std::uint64_t>(Significand >> 49);
  const auto Rest = static_cast<std::uint64_t>(Significand & ((std::uint64_t{1} << 49) - 1));
  const std::uint64_t Half = std::uint64_t{1} << 48;
  if (Rest == Half)
    return {false, std::nullopt};
  if (Rest > Half) {
    if (++Kept == 0) {  // carried past 2^64
      Kept = std::uint64_t{1} << 63;
      ++Exponent;
    } else if (Exponent == 0 && Kept == std::uint64_t{1} << 63) {
      Exponent = 1;  // a subnormal rounded up to the smallest normal
    }
  }
  if (Exponent >= 0x7FFF)
    return {};
  return {true, TExtendedBits{Negative, static_cast<std::uint16_t>(Exponent), Kept}};
#else
  (void)Value;  // a long double no wider than a double tells nothing
  return {false, std::nullopt};
#endif
}

// strtold's opinion of a C text, exactly as it stands.
inline TExtendedOpinion StrtoldOpinion(const std::string& C)
{
  char* End = nullptr;
  const long double Value = std::strtold(C.c_str(), &End);
  if (*End != '\0')
    return {};
  return LongDoubleToExtended(Value);
}

// Significant digits past which no digit decides a rounding to the extended
// format except by being nonzero: the exact value of a midpoint between two
// extended values, or of an extended value itself, has at most some 11,520
// (an odd number of up to 65 bits times 2^-16446); the rest is margin, also
// for a neighbour whose first digit stands one place lower.
inline constexpr std::size_t DecidingDigits = 20000;

// A C text of FloatCText's form ([sign]digits[.digits][e[sign]digits]) for
// the same rounding in any format no wider than the extended one: its
// significant digits cut after DecidingDigits, a "1" put after them when a
// digit cut off was not zero, written as 0.<digits>e<power>. A value lies
// strictly between two neighbouring boundaries exactly when the cut one does.
// The point is its length: MinGW's strtold takes time quadratic in the
// digits (half a minute for a megabyte of them).
inline std::string BoundedCText(std::string_view C)
{
  std::string Result;
  if (!C.empty() && (C[0] == '+' || C[0] == '-')) {
    if (C[0] == '-')
      Result.push_back('-');
    C.remove_prefix(1);
  }
  long long Power = 0;  // of the form 0.<Digits> x 10^Power
  if (const auto At = C.find_first_of("eE"); At != std::string_view::npos) {
    Power = std::stoll(std::string(C.substr(At + 1)));
    C = C.substr(0, At);
  }
  std::string Digits;
  bool CutNonzero = false;
  bool BeforePoint = true;
  for (const char Ch : C) {
    if (Ch == '.') {
      BeforePoint = false;
      continue;
    }
    if (Digits.empty() && Ch == '0') {
      if (!BeforePoint)
        --Power;  // a leading zero after the point
      continue;
    }
    if (BeforePoint)
      ++Power;
    if (Digits.size() < DecidingDigits)
      Digits.push_back(Ch);
    else
      CutNonzero = CutNonzero || Ch != '0';
  }
  if (Digits.empty())
    return Result + "0";
  if (CutNonzero)
    Digits.push_back('1');
  return Result + "0." + Digits + "e" + std::to_string(Power);
}

// What TextToExtended must give for Text: Value empty when it must fail.
// Under MinGW strtold reads the bounded text instead of the whole one (see
// BoundedCText; the conversions test checks the two agree where both are
// quick).
inline TExtendedOpinion ExpectedExtended(std::string_view Text, std::string_view Sep)
{
  const auto C = FloatCText(Text, Sep);
  if (!C)
    return {};
#ifdef __MINGW32__
  return StrtoldOpinion(BoundedCText(*C));
#else
  return StrtoldOpinion(*C);
#endif
}

// An extended value rounded to a double, by the x87 unit where there is one.
inline double ExtendedToDoubleReference(const TExtendedBits& Bits)
{
#if BREAD_X87_LONG_DOUBLE
  return static_cast<double>(X87FromBits(Bits));
#else
  return static_cast<double>(TPortableExtended::FromBits(Bits));
#endif
}

// ---------------------------------------------------------------------------
// Floating point to text

// A number as significant digits (first and last nonzero) and a decimal
// exponent: 0.<Digits> x 10^Exponent.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;

  bool operator==(const TDecimal&) const = default;

  std::string CText() const
  {
    return (Negative ? "-0." : "0.") + (Digits.empty() ? std::string("0") : Digits) + "e" +
           std::to_string(Exponent);
  }
};

inline std::string Show(const TDecimal& D) { return D.CText(); }

// The 15-digit results the general format may give for Value. It rounds the
// exact value to 18 digits, but in extended precision, whose scaling may be
// one unit of the 18th digit off; so the candidates are the cut to 15 digits
// (away from zero from a 16th digit of 5) of the exactly rounded 18 digits
// and of their two neighbours. Nearly always all three agree.
inline std::vector<TDecimal> FifteenDigitCandidates(double Value)
{
  std::vector<TDecimal> Result;
  if (Value == 0) {
    Result.push_back(TDecimal{});
    return Result;
  }
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.17e", std::fabs(Value));  // exact digits, rounded once
  std::string Text(Buffer);
  const std::string DigitText = Text.substr(0, 1) + Text.substr(2, 17);
  const int PowerOfFirst = std::atoi(Text.c_str() + Text.find('e') + 1);

  constexpr std::uint64_t Low18 = 100000000000000000ull;
  constexpr std::uint64_t High18 = 1000000000000000000ull;
  const std::uint64_t Exact18 = std::stoull(DigitText);
  struct TScaled {
    std::uint64_t Digits;  // 18 of them
    int Exponent;          // of the form 0.ddd x 10^Exponent
  };
  std::vector<TScaled> Neighbours{{Exact18, PowerOfFirst + 1}};
  Neighbours.push_back(Exact18 == Low18 ? TScaled{High18 - 1, PowerOfFirst} : TScaled{Exact18 - 1, PowerOfFirst + 1});
  Neighbours.push_back(Exact18 == High18 - 1 ? TScaled{Low18, PowerOfFirst + 2} : TScaled{Exact18 + 1, PowerOfFirst + 1});

  for (const auto& [Digits, Exponent] : Neighbours) {
    std::uint64_t Kept = Digits / 1000 + (Digits % 1000 >= 500 ? 1 : 0);
    int E = Exponent;
    if (Kept == 1000000000000000ull) {
      Kept /= 10;
      ++E;
    }
    std::string KeptText = std::to_string(Kept);
    while (KeptText.back() == '0')
      KeptText.pop_back();
    TDecimal D{std::signbit(Value), KeptText, E};
    bool Known = false;
    for (const auto& Other : Result)
      Known = Known || Other == D;
    if (!Known)
      Result.push_back(D);
  }
  return Result;
}

// Reads a text of the general format back, checking its layout on the way:
// fixed notation exactly when -3 <= E <= 15, no trailing zeros after the
// separator, no "+", no leading zeros, at most 15 significant digits, and a
// zero only as "0". Returns nothing for any other layout.
inline std::optional<TDecimal> ReadGeneralFormat(std::string_view Text, std::string_view Sep)
{
  TDecimal D;
  if (Text == "0")
    return D;
  if (!Text.empty() && Text[0] == '-') {
    D.Negative = true;
    Text.remove_prefix(1);
  }
  auto AllDigits = [](std::string_view S) {
    for (char C : S)
      if (!IsDigit(C))
        return false;
    return true;
  };
  std::string_view Before = Text, After, Power;
  bool HasSep = false, HasPower = false;
  if (const auto At = Text.find('E'); At != std::string_view::npos) {
    HasPower = true;
    Power = Text.substr(At + 1);
    Before = Text.substr(0, At);
  }
  if (const auto At = Before.find(Sep); At != std::string_view::npos) {
    HasSep = true;
    After = Before.substr(At + Sep.size());
    Before = Before.substr(0, At);
  }
  if (Before.empty() || !AllDigits(Before) || !AllDigits(After) || (HasSep && (After.empty() || After.back() == '0')))
    return std::nullopt;

  if (HasPower) {
    bool NegativePower = false;
    if (!Power.empty() && Power[0] == '-') {
      NegativePower = true;
      Power.remove_prefix(1);
    }
    if (Power.empty() || !AllDigits(Power) || (Power.size() > 1 && Power[0] == '0') || Power.size() > 4)
      return std::nullopt;
    if (Before.size() != 1 || Before[0] == '0' || (NegativePower && Power == "0"))
      return std::nullopt;
    D.Digits = std::string(Before) + std::string(After);
    D.Exponent = (NegativePower ? -std::atoi(std::string(Power).c_str()) : std::atoi(std::string(Power).c_str())) + 1;
    if (D.Exponent >= -3 && D.Exponent <= 15)
      return std::nullopt;
  } else if (Before == "0") {
    if (!HasSep)
      return std::nullopt;
    const auto Zeros = After.find_first_not_of('0');
    D.Digits = std::string(After.substr(Zeros));
    D.Exponent = -static_cast<int>(Zeros);
    if (D.Exponent < -3)
      return std::nullopt;
  } else {
    if (Before[0] == '0' || Before.size() > 15)
      return std::nullopt;
    D.Exponent = static_cast<int>(Before.size());
    D.Digits = std::string(Before) + std::string(After);
    if (!HasSep)
      while (D.Digits.back() == '0')
        D.Digits.pop_back();
  }
  if (D.Digits.size() > 15)
    return std::nullopt;
  return D;
}

} // namespace Reference
