#include "numbers/DecimalToExtended.h"

#include "numbers/ExtendedCore.h"

#include <bit>
#include <cstddef>
#include <vector>

using ExtendedCore::TUInt128;

namespace {

// A non-negative integer of any size, in 64-bit limbs, least significant
// first, with no zero limb at the top. Only what the conversion needs.
class TBigNumber {
public:
  bool IsZero() const { return Limbs.empty(); }

  std::size_t BitLength() const
  {
    return Limbs.empty() ? 0 : 64 * Limbs.size() - static_cast<std::size_t>(std::countl_zero(Limbs.back()));
  }

  // *this = *this * Factor + Addend
  void MultiplyAdd(std::uint64_t Factor, std::uint64_t Addend)
  {
    std::uint64_t Carry = Addend;
    for (auto& Limb : Limbs) {
      const TUInt128 Product = TUInt128{Limb} * Factor + Carry;
      Limb = static_cast<std::uint64_t>(Product);
      Carry = static_cast<std::uint64_t>(Product >> 64);
    }
    if (Carry != 0)
      Limbs.push_back(Carry);
  }

  void ShiftLeft(std::size_t Bits)
  {
    if (Limbs.empty() || Bits == 0)
      return;
    const std::size_t Whole = Bits / 64;
    const auto Part = static_cast<unsigned>(Bits % 64);
    if (Part != 0) {
      std::uint64_t Carry = 0;
      for (auto& Limb : Limbs) {
        const std::uint64_t Next = Limb >> (64 - Part);
        Limb = (Limb << Part) | Carry;
        Carry = Next;
      }
      if (Carry != 0)
        Limbs.push_back(Carry);
    }
    Limbs.insert(Limbs.begin(), Whole, 0);
  }

  // Only used where the bits shifted out are zeros.
  void ShiftRightOne()
  {
    for (std::size_t I = 0; I < Limbs.size(); ++I) {
      const std::uint64_t High = I + 1 < Limbs.size() ? Limbs[I + 1] << 63 : 0;
      Limbs[I] = (Limbs[I] >> 1) | High;
    }
    Trim();
  }

  bool AtLeast(const TBigNumber& Other) const
  {
    if (Limbs.size() != Other.Limbs.size())
      return Limbs.size() > Other.Limbs.size();
    for (std::size_t I = Limbs.size(); I-- > 0;)
      if (Limbs[I] != Other.Limbs[I])
        return Limbs[I] > Other.Limbs[I];
    return true;
  }

  // *this -= Other, where *this >= Other.
  void Subtract(const TBigNumber& Other)
  {
    std::uint64_t Borrow = 0;
    for (std::size_t I = 0; I < Limbs.size(); ++I) {
      const std::uint64_t Subtrahend = I < Other.Limbs.size() ? Other.Limbs[I] : 0;
      const std::uint64_t Difference = Limbs[I] - Subtrahend - Borrow;
      Borrow = (Limbs[I] < Subtrahend || (Limbs[I] == Subtrahend && Borrow != 0)) ? 1 : 0;
      Limbs[I] = Difference;
    }
    Trim();
  }

  // The top 128 bits (all of them when there are fewer), the number of bits
  // below them, and the jammed sticky bit for those.
  TUInt128 Top(std::size_t& Below) const
  {
    const std::size_t Length = BitLength();
    Below = Length > 128 ? Length - 128 : 0;
    TUInt128 Result = 0;
    for (std::size_t Bit = Length; Bit-- > Below;)  // bit by bit: runs once per conversion
      Result = (Result << 1) | ((Limbs[Bit / 64] >> (Bit % 64)) & 1);
    bool Sticky = false;
    for (std::size_t I = 0; I < Below / 64 && !Sticky; ++I)
      Sticky = Limbs[I] != 0;
    if (Below % 64 != 0)
      Sticky = Sticky || (Limbs[Below / 64] & ((std::uint64_t{1} << (Below % 64)) - 1)) != 0;
    return Result | (Sticky ? 1 : 0);
  }

private:
  void Trim()
  {
    while (!Limbs.empty() && Limbs.back() == 0)
      Limbs.pop_back();
  }

  std::vector<std::uint64_t> Limbs;
};

constexpr std::uint64_t FivePower27 = 7450580596923828125ull;  // the largest power of five below 2^63

void MultiplyByPowerOfFive(TBigNumber& Number, std::uint64_t Power)
{
  for (; Power >= 27; Power -= 27)
    Number.MultiplyAdd(FivePower27, 0);
  std::uint64_t Rest = 1;
  for (; Power > 0; --Power)
    Rest *= 5;
  Number.MultiplyAdd(Rest, 0);
}

} // namespace

TExtendedBits DecimalToExtended(bool Negative, std::string_view Digits, std::int64_t Exponent)
{
  // The integer of the digits, 19 at a time.
  TBigNumber Number;
  for (std::size_t I = 0; I < Digits.size(); I += 19) {
    const std::size_t End = std::min(Digits.size(), I + 19);
    std::uint64_t Chunk = 0, Scale = 1;
    for (std::size_t J = I; J < End; ++J) {
      Chunk = Chunk * 10 + static_cast<std::uint64_t>(Digits[J] - '0');
      Scale *= 10;
    }
    Number.MultiplyAdd(Scale, Chunk);
  }
  if (Number.IsZero())
    return {Negative, 0, 0};

  // Value = Number x 10^Scale10 = Number x 5^Scale10 x 2^Scale10.
  const std::int64_t Scale10 = Exponent - static_cast<std::int64_t>(Digits.size());
  ExtendedCore::TWide Exact{0, 0, Negative};
  if (Scale10 >= 0) {
    MultiplyByPowerOfFive(Number, static_cast<std::uint64_t>(Scale10));
    std::size_t Below = 0;
    Exact.Significand = Number.Top(Below);
    Exact.Exponent = static_cast<std::int32_t>(Scale10 + static_cast<std::int64_t>(Below));
  } else {
    // Number / 5^-Scale10, scaled by 2^Shift so that the quotient has 66 or
    // 67 bits: 64 to keep, one to round by, and at least one more above the
    // jammed remainder.
    TBigNumber Divisor;
    Divisor.MultiplyAdd(1, 1);
    MultiplyByPowerOfFive(Divisor, static_cast<std::uint64_t>(-Scale10));
    const std::int64_t Shift = static_cast<std::int64_t>(Divisor.BitLength()) + 66 -
                               static_cast<std::int64_t>(Number.BitLength());
    if (Shift >= 0)
      Number.ShiftLeft(static_cast<std::size_t>(Shift));
    else
      Divisor.ShiftLeft(static_cast<std::size_t>(-Shift));
    // Now 2^65 < Number / Divisor < 2^67: long division, one bit at a time,
    // against Divisor x 2^Bit.
    Divisor.ShiftLeft(66);
    TUInt128 Quotient = 0;
    for (int Bit = 66; Bit >= 0; --Bit) {
      if (Number.AtLeast(Divisor)) {
        Number.Subtract(Divisor);
        Quotient |= TUInt128{1} << Bit;
      }
      if (Bit > 0)
        Divisor.ShiftRightOne();
    }
    Exact.Significand = Quotient | (Number.IsZero() ? 0 : 1);
    Exact.Exponent = static_cast<std::int32_t>(Scale10 - Shift);
  }
  return ExtendedCore::PackExtended(Exact);
}
