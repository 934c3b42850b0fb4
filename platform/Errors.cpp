#include "platform/Errors.h"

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

bool IsContinuationByte(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

// The code point of the last UTF-8 character of Text; a stray continuation or
// lead byte counts as its own byte value, so broken text still ends somewhere.
char32_t LastCodePoint(std::string_view Text)
{
  std::size_t Start = Text.size() - 1;
  while (Start > 0 && Text.size() - Start < 4 && IsContinuationByte(Text[Start]))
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

// Message as the box shows it: whole, or its head and tail around "…".
std::string Elided(std::string_view Message)
{
  std::size_t CodePoints = 0;
  for (char Byte : Message)
    CodePoints += !IsContinuationByte(Byte);
  if (CodePoints <= DisplayedMessageLength)
    return std::string(Message);

  std::size_t HeadEnd = 0;
  for (std::size_t Seen = 0; HeadEnd < Message.size(); ++HeadEnd) {
    if (!IsContinuationByte(Message[HeadEnd]) && Seen++ == DisplayedMessageHead)
      break;
  }
  std::size_t TailStart = Message.size();
  for (std::size_t Seen = 0; TailStart > HeadEnd && Seen < DisplayedMessageTail;) {
    --TailStart;
    Seen += !IsContinuationByte(Message[TailStart]);
  }
  std::string Text(Message.substr(0, HeadEnd));
  return Text.append("\u2026").append(Message.substr(TailStart));
}

} // namespace

std::string ErrorDisplayText(std::string_view Message)
{
  std::string Text = Elided(Message);
  if (!Message.empty() && LastCodePoint(Message) > U'.')
    Text.push_back('.');
  return Text;
}
