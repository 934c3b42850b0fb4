#include "platform/Errors.h"
#include "platform/Extended.h"
#include "platform/Utf8.h"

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
// Only the shape of the sequence matters here, not whether it is the shortest.
char32_t LastCodePoint(std::string_view Text)
{
  std::size_t Start = Text.size() - 1;
  while (Start > 0 && Text.size() - Start < 4 && IsUtf8Continuation(Text[Start]))
    --Start;
  const TUtf8Character Last = FirstUtf8Character(Text.substr(Start));
  if (Last.Length != Text.size() - Start)
    return static_cast<unsigned char>(Text.back());
  return Last.Code;
}

// Message as the box shows it: whole, or its head and tail around "…".
std::string Elided(std::string_view Message)
{
  std::size_t CodePoints = 0;
  for (char Byte : Message)
    CodePoints += !IsUtf8Continuation(Byte);
  if (CodePoints <= DisplayedMessageLength)
    return std::string(Message);

  std::size_t HeadEnd = 0;
  for (std::size_t Seen = 0; HeadEnd < Message.size(); ++HeadEnd) {
    if (!IsUtf8Continuation(Message[HeadEnd]) && Seen++ == DisplayedMessageHead)
      break;
  }
  std::size_t TailStart = Message.size();
  for (std::size_t Seen = 0; TailStart > HeadEnd && Seen < DisplayedMessageTail;) {
    --TailStart;
    Seen += !IsUtf8Continuation(Message[TailStart]);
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
