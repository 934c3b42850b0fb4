// Input: one byte choosing the separator, then the text. Every text, accepted
// or not, against strtold on the same number rewritten as a C text (see
// ConversionReference.h); then the same for the store into a double, in the
// arithmetic in use and in the portable one (the x87 check made to fail).

#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "tests/fuzz/FuzzSeparators.h"
#include "tests/numbers/ConversionReference.h"
#include "tests/numbers/ExtendedTestSupport.h"
#include "tests/support/FailingX87Check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Fail(const char* What, std::string_view Text, std::string_view Sep)
{
  std::fprintf(stderr, "%s for a text of %zu bytes with separator \"%.*s\"\n", What, Text.size(),
               static_cast<int>(Sep.size()), Sep.data());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size == 0)
    return 0;
  const std::string_view Sep = ChooseSeparator(Data[0]);
  const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const std::string Message = "'" + std::string(Text) + "' is not a valid floating point value";

  const auto Opinion = Reference::ExpectedExtended(Text, Sep);
  if (!Opinion.Known)
    return 0;
  const std::optional<TExtendedBits>& Expected = Opinion.Value;
  std::optional<TExtendedBits> Actual;
  try {
    Actual = ExtendedBits(TextToExtended(Text, Sep));
  } catch (const EConvertError& Error) {
    if (Error.Message() != Message)
      Fail("wrong message", Text, Sep);
  }
  if (Actual.has_value() != Expected.has_value() || (Actual && *Actual != *Expected)) {
    std::fprintf(stderr, "expected %s, actual %s\n", Expected ? ExtendedTest::BitsText(*Expected).c_str() : "failure",
                 Actual ? ExtendedTest::BitsText(*Actual).c_str() : "failure");
    Fail("TextToExtended disagrees", Text, Sep);
  }

  // The store into a double: rounded once more, EOverflow beyond the largest.
  std::optional<double> ExpectedDouble;
  if (Expected) {
    const double Rounded = Reference::ExtendedToDoubleReference(*Expected);
    if (!std::isinf(Rounded))
      ExpectedDouble = Rounded;
  }
  for (const bool CheckFails : {false, true}) {
    if (CheckFails)
      MakeX87CheckFail();
    try {
      const double Stored = TextToDouble(Text, Sep);
      if (!ExpectedDouble || !Reference::Same(Stored, *ExpectedDouble))
        Fail(CheckFails ? "TextToDouble disagrees on the portable path" : "TextToDouble disagrees", Text, Sep);
    } catch (const EOverflow& Error) {
      if (!Expected || ExpectedDouble || Error.Message() != "Floating point overflow")
        Fail("unexpected EOverflow", Text, Sep);
    } catch (const EConvertError& Error) {
      if (Expected || Error.Message() != Message)
        Fail("unexpected EConvertError from TextToDouble", Text, Sep);
    }
    if (CheckFails)
      RestoreX87Check();
  }
  return 0;
}
