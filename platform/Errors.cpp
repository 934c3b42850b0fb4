#include "platform/Errors.h"
#include "platform/Extended.h"

#include <utility>

Exception::Exception(std::string Message) : MessageText(std::move(Message)) {}

EConvertError EConvertError::InvalidInteger(std::string_view Text)
{
  std::string Message;
  Message.reserve(Text.size() + 32);
  Message.append("'").append(Text).append("' is not a valid integer value");
  return EConvertError(std::move(Message));
}

EConvertError EConvertError::InvalidFloat(std::string_view Text)
{
  std::string Message;
  Message.reserve(Text.size() + 40);
  Message.append("'").append(Text).append("' is not a valid floating point value");
  return EConvertError(std::move(Message));
}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}
EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}
EAbort::EAbort() : Exception("Operation aborted") {}

void RaiseOverflow() { throw EOverflow(); }
void RaiseInvalidOp() { throw EInvalidOp(); }

namespace {

// The code point of the last UTF-8 character of Text; a stray continuation or
// lead byte counts as its own byte value, so broken text still ends somewhere.
char32_t LastCodePoint(std::string_view Text)
{
  std::size_t Start = Text.size() - 1;
  while (Start > 0 && Text.size() - Start < 4 &&
         (static_cast<unsigned char>(Text[Start]) & 0xC0) == 0x80)
    --Start;
  const auto Lead = static_cast<unsigned char>(Text[Start]);
  const std::size_t Length = Text.size() - Start;
  const std::size_t Expected = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xE ? 3 : (Lead >> 3) == 0x1E ? 4 : 0;
  if (Expected != Length)
    return static_cast<unsigned char>(Text.back());
  char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
  for (std::size_t I = Start + 1; I < Text.size(); ++I)
    Code = (Code << 6) | (static_cast<unsigned char>(Text[I]) & 0x3F);
  return Code;
}

} // namespace

std::string ErrorDisplayText(std::string_view Message)
{
  std::string Text(Message);
  if (!Text.empty() && LastCodePoint(Text) > U'.')
    Text.push_back('.');
  return Text;
}
