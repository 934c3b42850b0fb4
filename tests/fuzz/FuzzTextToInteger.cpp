// Every text, accepted or not, against a plain reading of the same rules by
// std::from_chars; an accepted value must also survive IntegerToText, and a
// refused one must give an error box whose text nothing in it can disguise.

#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<std::int32_t> PlainReading(std::string_view Text)
{
  while (!Text.empty() && Text.front() == ' ')
    Text.remove_prefix(1);
  for (const std::string_view Prefix : {"0x", "0X", "$", "x", "X"}) {
    if (Text.substr(0, Prefix.size()) != Prefix)
      continue;
    const std::string_view Digits = Text.substr(Prefix.size());
    std::uint64_t Value = 0;
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value, 16);
    if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size() || Value > 0xFFFFFFFFu)
      return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value));
  }
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  std::uint64_t Magnitude = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Magnitude, 10);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
    return std::nullopt;
  if (Magnitude > 2147483648u)
    return std::nullopt;
  const auto Value = Negative ? -static_cast<std::int64_t>(Magnitude) : static_cast<std::int64_t>(Magnitude);
  if (Value < INT32_MIN || Value > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int32_t>(Value);
}

[[noreturn]] void Fail(const char* What, std::string_view Text)
{
  std::fprintf(stderr, "%s for a text of %zu bytes\n", What, Text.size());
  std::abort();
}

// What the box shows draws every character it holds: no control or invisible
// character is left but the isolation marks, and those come in pairs, each
// closed before the text ends; a combining mark is left only on a letter.
void CheckDisplayText(std::string_view Shown, std::string_view Text)
{
  int Depth = 0;
  bool OntoLetter = false;
  while (!Shown.empty()) {
    const TUtf8Character Character = FirstUtf8Character(Shown);
    if (Character.Length == 0) {
      Shown.remove_prefix(1);
      OntoLetter = false;
      continue;
    }
    if (Character.WellFormed) {
      if (Character.Code == U'\u2068')
        ++Depth;
      else if (Character.Code == U'\u2069' && --Depth < 0)
        Fail("an isolation closed that was not opened", Text);
      else if (Character.Code != U'\u2069' && IsInvisibleOrControl(Character.Code))
        Fail("an invisible character shown as it is", Text);
      if (IsCombiningMark(Character.Code) && !OntoLetter)
        Fail("a combining mark shown on what is no letter", Text);
    }
    OntoLetter = Character.WellFormed && (IsLetter(Character.Code) || (OntoLetter && IsCombiningMark(Character.Code)));
    Shown.remove_prefix(Character.Length);
  }
  if (Depth != 0)
    Fail("an isolation left open", Text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  const auto Expected = PlainReading(Text);
  std::optional<std::int32_t> Actual;
  try {
    Actual = TextToInteger(Text);
  } catch (const EConvertError& Error) {
    if (Error.Message() != "'" + std::string(Text) + "' is not a valid integer value")
      Fail("wrong message", Text);
    CheckDisplayText(ErrorDisplayText(Error), Text);
  }
  if (Actual != Expected) {
    std::fprintf(stderr, "expected %s%d, actual %s%d\n", Expected ? "" : "failure ", Expected.value_or(0),
                 Actual ? "" : "failure ", Actual.value_or(0));
    Fail("disagreement", Text);
  }
  if (Actual) {
    const std::string Written = IntegerToText(*Actual);
    if (Written != std::to_string(*Actual) || TextToInteger(Written) != *Actual)
      Fail("IntegerToText does not read back", Text);
  }
  return 0;
}
