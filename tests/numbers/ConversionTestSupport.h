#pragma once
// Shared by the conversion tables: the separators every table runs under, and
// the spelling of table texts, where '@' stands for the separator under test
// and '~' for another one that must not be taken for it.

#include "text/Errors.h"
#include "tests/numbers/ConversionReference.h"
#include "tests/numbers/ExtendedTestSupport.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ConversionTest {

struct TSeparator {
  const char* Name;     // for the failure message
  const char* Text;     // the separator itself
  const char* Foreign;  // a separator of some other locale
};

// A made-up ASCII one and a two-byte one beside the two real ones, so that
// neither '.' nor ',' nor a one-byte assumption can pass by accident.
inline constexpr std::array<TSeparator, 4> Separators{{
    {"comma", ",", "."},
    {"full stop", ".", ","},
    {"hash", "#", "."},
    {"middle dot", "\xC2\xB7", ","},
}};

inline std::string Spell(std::string_view Template, const TSeparator& Sep)
{
  std::string Text;
  for (char C : Template) {
    if (C == '@')
      Text += Sep.Text;
    else if (C == '~')
      Text += Sep.Foreign;
    else
      Text += C;
  }
  return Text;
}

// A text as the failure message shows it: quoted, with control characters
// and bytes above ASCII escaped, and long texts shortened.
inline std::string Quote(std::string_view Text)
{
  std::string Result = "\"";
  const std::size_t Shown = Text.size() > 80 ? 60 : Text.size();
  for (std::size_t I = 0; I < Shown; ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C < 0x20 || C >= 0x7F || C == '"' || C == '\\') {
      char Buffer[8];
      std::snprintf(Buffer, sizeof Buffer, "\\x%02X", C);
      Result += Buffer;
    } else {
      Result += static_cast<char>(C);
    }
  }
  if (Shown < Text.size())
    Result += "\"... (" + std::to_string(Text.size()) + " bytes)";
  else
    Result += "\"";
  return Result;
}

inline std::string ShowValue(const TExtendedBits& Bits) { return ExtendedTest::BitsText(Bits); }
inline std::string ShowValue(const TExtended& Value) { return ExtendedTest::Show(Value); }

inline std::string ShowValue(double Value)
{
  char Buffer[80];
  std::snprintf(Buffer, sizeof Buffer, "%.17g (%a)", Value, Value);
  return Buffer;
}

// The message of the EConvertError that Convert raises; nothing when it
// returns.
template <typename TConvert>
std::optional<std::string> ConvertErrorOf(TConvert Convert)
{
  try {
    Convert();
  } catch (const EConvertError& Error) {
    return Error.Message();
  }
  return std::nullopt;
}

} // namespace ConversionTest
