// Input: eight bytes of a double, then optionally a byte choosing the
// separator. The text must be of the general format, its digits the value
// rounded to 15 digits as worked out from the C library's exact digits, and
// TextToDouble must read it back as strtold reads those 15 digits (rounded
// to extended, then to double). The portable arithmetic (the x87 check made
// to fail) must write the same text.

#include "numbers/Conversions.h"
#include "text/Errors.h"
#include "tests/fuzz/FuzzSeparators.h"
#include "tests/numbers/ConversionReference.h"
#include "tests/support/FailingX87Check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const char* What, double Value, const std::string& Text)
{
  std::fprintf(stderr, "%s: value %a written \"%s\"\n", What, Value, Text.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  if (Size < sizeof(double))
    return 0;
  double Value = 0;
  std::memcpy(&Value, Data, sizeof Value);
  const std::string_view Sep = ChooseSeparator(Size > sizeof(double) ? Data[sizeof(double)] : 0);
  const std::string Text = FloatToText(Value, Sep);
  MakeX87CheckFail();
  const std::string PortableText = FloatToText(Value, Sep);
  RestoreX87Check();
  if (PortableText != Text)
    Fail(("the portable arithmetic writes \"" + PortableText + "\" instead").c_str(), Value, Text);

  if (std::isnan(Value) || std::isinf(Value)) {
    const char* Expected = std::isnan(Value) ? "NAN" : Value < 0 ? "-INF" : "INF";
    if (Text != Expected)
      Fail("wrong text for a special value", Value, Text);
    return 0;
  }

  const auto Read = Reference::ReadGeneralFormat(Text, Sep);
  if (!Read)
    Fail("not of the general format", Value, Text);
  const auto Candidates = Reference::FifteenDigitCandidates(Value);
  const Reference::TDecimal* Match = nullptr;
  for (const auto& Candidate : Candidates)
    if (Candidate == *Read)
      Match = &Candidate;
  if (Match == nullptr)
    Fail("not the value rounded to 15 digits", Value, Text);

  // Near the largest double the 15 digits round above it (DBL_MAX is written
  // 1.79769313486232E308), and reading them back is an overflow.
  const auto Digits = Reference::ExpectedExtended(Match->CText(), ".");
  if (!Digits.Known)
    return 0;
  const double Expected = Reference::ExtendedToDoubleReference(*Digits.Value);
  try {
    const double Back = TextToDouble(Text, Sep);
    if (std::isinf(Expected) || !Reference::Same(Back, Expected))
      Fail("does not read back as its 15 digits", Value, Text);
  } catch (const EOverflow&) {
    if (!std::isinf(Expected))
      Fail("unexpected EOverflow reading it back", Value, Text);
  } catch (const Exception& Error) {
    Fail(Error.Message().c_str(), Value, Text);
  }
  return 0;
}
