#include "numbers/Conversions.h"
#include "numbers/DecimalSeparator.h"
#include "numbers/DecimalToExtended.h"
#include "numbers/FloatingPoint.h"
#include "text/Errors.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexDigitValue(char C)
{
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

std::size_t SkipSpaces(std::string_view Text, std::size_t I)
{
  while (I < Text.size() && Text[I] == ' ')
    ++I;
  return I;
}

// An exact midpoint between two neighbouring extended values has at most
// about 11515 significant digits (the midpoints just above the smallest
// normal, odd multiples of 2^-16446). A text cut after more digits than that,
// with one nonzero digit standing for everything dropped, lies strictly
// between the same two midpoints as the full text, so it rounds the same way
// while the exact conversion only ever works on a bounded number.
constexpr std::size_t KeptDigits = 12000;

// Decimal exponents (value = 0.d1d2... x 10^Exponent) beyond which the result
// is known without rounding: at 4934 the value is at least 10^4933, above the
// largest extended (about 1.19e4932); at -4951 it is below 10^-4951, less than
// half the smallest denormal (about 3.65e-4951), and rounds to zero.
constexpr std::int64_t OverflowExponent = 4934;
constexpr std::int64_t UnderflowExponent = -4951;

// The extended value of a text, as its fields: no arithmetic, so that it
// can become either arithmetic's number.
TExtendedBits TextToExtendedBits(std::string_view Text, std::string_view Sep);

} // namespace

std::int32_t TextToInteger(std::string_view Text)
{
  const std::size_t Size = Text.size();
  std::size_t I = SkipSpaces(Text, 0);

  bool Hex = false;
  if (I < Size && (Text[I] == '$' || Text[I] == 'x' || Text[I] == 'X')) {
    Hex = true;
    I += 1;
  } else if (I + 1 < Size && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }

  if (Hex) {
    if (I == Size)
      throw EConvertError::InvalidInteger(Text);
    std::uint32_t Value = 0;
    for (; I < Size; ++I) {
      const int Digit = HexDigitValue(Text[I]);
      // Checked before the shift so that a long run of digits stops at the
      // first one that no longer fits; leading zeros never trip it.
      if (Digit < 0 || Value > 0x0FFFFFFFu)
        throw EConvertError::InvalidInteger(Text);
      Value = (Value << 4) | static_cast<std::uint32_t>(Digit);
    }
    return static_cast<std::int32_t>(Value);  // the bit pattern, read as signed
  }

  bool Negative = false;
  if (I < Size && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }
  if (I == Size)
    throw EConvertError::InvalidInteger(Text);
  const std::uint32_t Limit = Negative ? 2147483648u : 2147483647u;
  std::uint32_t Value = 0;
  for (; I < Size; ++I) {
    if (!IsDigit(Text[I]))
      throw EConvertError::InvalidInteger(Text);
    const auto Digit = static_cast<std::uint32_t>(Text[I] - '0');
    if (Value > (Limit - Digit) / 10)
      throw EConvertError::InvalidInteger(Text);
    Value = Value * 10 + Digit;
  }
  return Negative ? static_cast<std::int32_t>(0u - Value) : static_cast<std::int32_t>(Value);
}

// Each conversion that computes in extended precision sets the x87 unit up
// itself (numbers/FloatingPoint.h), on whatever thread it runs.
TExtended TextToExtended(std::string_view Text, std::string_view Sep)
{
  SetUpFloatingPoint();
  return ExtendedFromBits(TextToExtendedBits(Text, Sep));
}

double TextToDouble(std::string_view Text, std::string_view Sep)
{
  SetUpFloatingPoint();
  const TExtendedBits Value = TextToExtendedBits(Text, Sep);
#if BREAD_HARDWARE_EXTENDED
  if (ArithmeticInUse() == TArithmetic::X87)
    return ExtendedToDouble(X87FromBits(Value));
#endif
  return ExtendedToDouble(TPortableExtended::FromBits(Value));
}

namespace {

TExtendedBits TextToExtendedBits(std::string_view Text, std::string_view Sep)
{
  const std::size_t Size = Text.size();
  std::size_t I = SkipSpaces(Text, 0);

  bool Negative = false;
  if (I < Size && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }

  // The significant digits from the first nonzero one, and the decimal
  // exponent of the value as 0.<Digits> x 10^Exponent.
  std::string Digits;
  std::int64_t Exponent = 0;
  bool DroppedNonzero = false;
  bool SeenSeparator = false;
  bool SeenMantissa = false;
  while (I < Size) {
    const char C = Text[I];
    if (IsDigit(C)) {
      SeenMantissa = true;
      ++I;
      if (Digits.empty() && C == '0') {
        if (SeenSeparator)
          --Exponent;
        continue;
      }
      if (!SeenSeparator)
        ++Exponent;
      if (Digits.size() < KeptDigits)
        Digits.push_back(C);
      else if (C != '0')
        DroppedNonzero = true;
    } else if (!SeenSeparator && !Sep.empty() && Text.substr(I, Sep.size()) == Sep) {
      SeenSeparator = true;
      SeenMantissa = true;
      I += Sep.size();
    } else {
      break;
    }
  }
  if (!SeenMantissa)
    throw EConvertError::InvalidFloat(Text);

  if (I < Size && (Text[I] == 'E' || Text[I] == 'e')) {
    ++I;
    bool NegativeExponent = false;
    if (I < Size && (Text[I] == '+' || Text[I] == '-')) {
      NegativeExponent = Text[I] == '-';
      ++I;
    }
    int Written = 0;
    while (I < Size && IsDigit(Text[I]) && Written < 500)
      Written = Written * 10 + (Text[I++] - '0');
    if (I < Size && IsDigit(Text[I]))
      throw EConvertError::InvalidFloat(Text);
    Exponent += NegativeExponent ? -Written : Written;
  }
  I = SkipSpaces(Text, I);
  if (I != Size)
    throw EConvertError::InvalidFloat(Text);

  if (Digits.empty() || Exponent <= UnderflowExponent)
    return {Negative, 0, 0};
  if (Exponent >= OverflowExponent)
    throw EConvertError::InvalidFloat(Text);

  if (DroppedNonzero) {
    Digits.push_back('1');
  } else {
    while (Digits.back() == '0')
      Digits.pop_back();
  }
  const TExtendedBits Value = DecimalToExtended(Negative, Digits, Exponent);
  if (Value.Exponent == 0x7FFF)  // rounded above the largest extended value
    throw EConvertError::InvalidFloat(Text);
  return Value;
}

} // namespace

std::string IntegerToText(std::int32_t Value)
{
  std::array<char, 12> Buffer{};
  const auto Result = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value);
  return std::string(Buffer.data(), Result.ptr);
}

namespace {

// Powers of ten from 10^-290 to 10^341, the scales FloatToText needs for every
// finite double, each the nearest extended value to the exact power: scaling
// by an entry is scaling by that power of ten in extended precision, with the
// same entries on every CPU. One table for each arithmetic, in its own type.
constexpr int LowestScale = -290;
constexpr int HighestScale = 341;

TPortableExtended NumberFromBits(const TExtendedBits& Bits, const TPortableExtended*)
{
  return TPortableExtended::FromBits(Bits);
}
#if BREAD_HARDWARE_EXTENDED
long double NumberFromBits(const TExtendedBits& Bits, const long double*) { return X87FromBits(Bits); }
#endif

template <class TNumber>
const std::array<TNumber, HighestScale - LowestScale + 1>& PowersOfTen()
{
  static const auto Table = [] {
    std::array<TNumber, HighestScale - LowestScale + 1> Result{};
    for (int K = LowestScale; K <= HighestScale; ++K)  // 10^K = 0.1 x 10^(K + 1)
      Result[static_cast<std::size_t>(K - LowestScale)] =
          NumberFromBits(DecimalToExtended(false, "1", K + 1), static_cast<const TNumber*>(nullptr));
    return Result;
  }();
  return Table;
}

constexpr std::uint64_t TenTo14 = 100000000000000ull;
constexpr std::uint64_t TenTo15 = 1000000000000000ull;
constexpr std::uint64_t TenTo17 = 100000000000000000ull;
constexpr std::uint64_t TenTo18 = 1000000000000000000ull;

// 0.d1 d2 ... d18 x 10^18 for a finite nonzero Magnitude, with Exponent such
// that Magnitude = 0.d1 d2 ... x 10^Exponent: each rounding to nearest with
// ties to even, in the arithmetic TNumber.
template <class TNumber>
std::uint64_t EighteenDigits(double Magnitude, int& Exponent)
{
  // floor(BinaryExponent * log10(2)), exact over the whole double range
  // (78913 / 2^18 is log10(2) to enough places for |BinaryExponent| < 1650).
  // With it 10^Low <= Magnitude < 10^(Low + 2), so the scaled value has 18
  // or 19 digits.
  const int BinaryExponent = std::ilogb(Magnitude);
  const int Low = (BinaryExponent * 78913) >> 18;
  const int Scale = 17 - Low;
  const TNumber Scaled =
      static_cast<TNumber>(Magnitude) * PowersOfTen<TNumber>()[static_cast<std::size_t>(Scale - LowestScale)];

  std::uint64_t Digits = NearestInteger(Scaled);
  Exponent = 18 - Scale;
  if (Digits >= TenTo18) {
    Digits = NearestInteger(static_cast<TNumber>(Digits) / 10);
    ++Exponent;
    if (Digits == TenTo18) {  // 19 nines rounded up to a power of ten
      Digits = TenTo17;
      ++Exponent;
    }
  }
  return Digits;
}

} // namespace

std::string FloatToText(double Value, std::string_view Sep)
{
  SetUpFloatingPoint();
  if (std::isnan(Value))
    return "NAN";
  if (std::isinf(Value))
    return Value < 0 ? "-INF" : "INF";
  if (Value == 0)
    return "0";

  const bool Negative = std::signbit(Value);
  const double Magnitude = std::fabs(Value);

  int Exponent = 0;
#if BREAD_HARDWARE_EXTENDED
  const std::uint64_t Digits = ArithmeticInUse() == TArithmetic::X87 ? EighteenDigits<long double>(Magnitude, Exponent)
                                                                     : EighteenDigits<TPortableExtended>(Magnitude, Exponent);
#else
  const std::uint64_t Digits = EighteenDigits<TPortableExtended>(Magnitude, Exponent);
#endif

  // Cut to 15 digits: only the 16th digit decides, away from zero.
  std::uint64_t Kept = Digits / 1000;
  if (Digits / 100 % 10 >= 5)
    ++Kept;
  if (Kept == TenTo15) {
    Kept = TenTo14;
    ++Exponent;
  }
  std::array<char, 16> Buffer{};
  auto* End = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Kept).ptr;
  while (End[-1] == '0')
    --End;
  const std::string_view Significant(Buffer.data(), static_cast<std::size_t>(End - Buffer.data()));
  const auto Count = static_cast<int>(Significant.size());

  std::string Text;
  if (Negative)
    Text.push_back('-');
  if (Exponent > 15 || Exponent < -3) {
    Text.push_back(Significant[0]);
    if (Count > 1) {
      Text.append(Sep);
      Text.append(Significant.substr(1));
    }
    Text.push_back('E');
    const int Written = Exponent - 1;
    if (Written < 0)
      Text.push_back('-');
    Text.append(std::to_string(Written < 0 ? -Written : Written));
  } else if (Exponent > 0) {
    if (Count <= Exponent) {
      Text.append(Significant);
      Text.append(static_cast<std::size_t>(Exponent - Count), '0');
    } else {
      Text.append(Significant.substr(0, static_cast<std::size_t>(Exponent)));
      Text.append(Sep);
      Text.append(Significant.substr(static_cast<std::size_t>(Exponent)));
    }
  } else {
    Text.push_back('0');
    Text.append(Sep);
    Text.append(static_cast<std::size_t>(-Exponent), '0');
    Text.append(Significant);
  }
  return Text;
}
