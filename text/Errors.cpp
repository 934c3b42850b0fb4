#include "text/Errors.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <utility>
#include <vector>

Exception::Exception(std::string Message) : MessageText(std::move(Message)) {}

Exception::Exception(std::string Message, TQuote Quoted) : MessageText(std::move(Message))
{
  Quoted.Start = std::min(Quoted.Start, MessageText.size());
  Quoted.Length = std::min(Quoted.Length, MessageText.size() - Quoted.Start);
  QuotedText = Quoted;
}

EConvertError EConvertError::InvalidInteger(std::string_view Text)
{
  std::string Message;
  Message.reserve(Text.size() + 32);
  Message.append("'").append(Text).append("' is not a valid integer value");
  return EConvertError(std::move(Message), {1, Text.size()});
}

EConvertError EConvertError::InvalidFloat(std::string_view Text)
{
  std::string Message;
  Message.reserve(Text.size() + 40);
  Message.append("'").append(Text).append("' is not a valid floating point value");
  return EConvertError(std::move(Message), {1, Text.size()});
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

constexpr std::string_view OpenIsolation = "\u2068";   // first strong isolate
constexpr std::string_view CloseIsolation = "\u2069";  // pop directional isolate
constexpr std::string_view Ellipsis = "\u2026";

// A message as the box shows it, in pieces that elision keeps whole: a
// character as it stands, an escape, an isolation mark.
class TShownText {
public:
  // Adds Text, escaping what IsInvisibleOrControl names and a combining mark
  // that would land on what is not Text's own.
  void AddText(std::string_view Text)
  {
    bool AfterOwnCharacter = false;
    while (!Text.empty()) {
      const TUtf8Character Character = FirstUtf8Character(Text);
      if (Character.Length == 0) {
        // Not UTF-8: passed on byte by byte, for the toolkit to show as it
        // shows broken text (a replacement character).
        AddPiece(Text.substr(0, 1), !IsUtf8Continuation(Text[0]));
        Text.remove_prefix(1);
        AfterOwnCharacter = true;
        continue;
      }
      const bool Escaped = Character.WellFormed && (IsInvisibleOrControl(Character.Code) ||
                                                    (IsCombiningMark(Character.Code) && !AfterOwnCharacter));
      if (Escaped)
        AddEscape(Character.Code);
      else
        AddPiece(Text.substr(0, Character.Length), 1);
      AfterOwnCharacter = !Escaped;
      Text.remove_prefix(Character.Length);
    }
  }

  void AddIsolated(std::string_view Text)
  {
    AddPiece(OpenIsolation, 1, +1);
    AddText(Text);
    AddPiece(CloseIsolation, 1, -1);
  }

  // The whole text, or its head and tail around "…" when it is too long.
  std::string Elided() const
  {
    std::size_t CodePoints = 0;
    for (const TPiece& Piece : Pieces)
      CodePoints += Piece.CodePoints;
    if (CodePoints <= DisplayedMessageLength)
      return Text;

    std::size_t HeadEnd = 0;  // pieces
    int HeadDepth = 0;        // isolations the head leaves open
    for (std::size_t Seen = 0; HeadEnd < Pieces.size() && Seen + Pieces[HeadEnd].CodePoints <= DisplayedMessageHead;
         ++HeadEnd) {
      Seen += Pieces[HeadEnd].CodePoints;
      HeadDepth += Pieces[HeadEnd].Isolation;
    }
    std::size_t TailStart = Pieces.size();
    int TailDepth = 0;  // isolations the tail closes that it did not open
    for (std::size_t Seen = 0;
         TailStart > HeadEnd && Seen + Pieces[TailStart - 1].CodePoints <= DisplayedMessageTail;) {
      --TailStart;
      Seen += Pieces[TailStart].CodePoints;
      TailDepth = std::max(0, TailDepth - Pieces[TailStart].Isolation);
    }

    std::string Shown = Text.substr(0, ByteStart(HeadEnd));
    for (int I = 0; I < HeadDepth; ++I)
      Shown.append(CloseIsolation);
    Shown.append(Ellipsis);
    for (int I = 0; I < TailDepth; ++I)
      Shown.append(OpenIsolation);
    return Shown.append(Text, ByteStart(TailStart));
  }

private:
  struct TPiece {
    std::size_t End;         // in Text, just after the piece
    std::size_t CodePoints;  // as the box counts them
    int Isolation;           // +1 opens one, -1 closes one
  };

  void AddPiece(std::string_view Bytes, std::size_t CodePoints, int Isolation = 0)
  {
    Text.append(Bytes);
    Pieces.push_back({Text.size(), CodePoints, Isolation});
  }

  void AddEscape(char32_t Code)
  {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Escape = "<U+";
    int Digits = 4;
    while (Digits < 6 && (Code >> (4 * Digits)) != 0)
      ++Digits;
    for (int Digit = Digits - 1; Digit >= 0; --Digit)
      Escape.push_back(Hex[(Code >> (4 * Digit)) & 0xF]);
    Escape.push_back('>');
    AddPiece(Escape, Escape.size());
  }

  std::size_t ByteStart(std::size_t Piece) const { return Piece == 0 ? 0 : Pieces[Piece - 1].End; }

  std::string Text;
  std::vector<TPiece> Pieces;
};

bool MayReorder(std::string_view Text)
{
  while (!Text.empty()) {
    const TUtf8Character Character = FirstUtf8Character(Text);
    if (Character.WellFormed && MayReorderText(Character.Code))
      return true;
    Text.remove_prefix(std::max<std::size_t>(Character.Length, 1));
  }
  return false;
}

std::string DisplayText(std::string_view Message, const std::optional<Exception::TQuote>& Quoted)
{
  // A message that quotes nothing is all its own text: an empty quote at its end.
  const Exception::TQuote Quote = Quoted.value_or(Exception::TQuote{Message.size(), 0});
  const std::string_view QuotedText = Message.substr(Quote.Start, Quote.Length);
  TShownText Shown;
  Shown.AddText(Message.substr(0, Quote.Start));
  if (MayReorder(QuotedText))
    Shown.AddIsolated(QuotedText);
  else
    Shown.AddText(QuotedText);
  Shown.AddText(Message.substr(Quote.Start + Quote.Length));
  std::string Text = Shown.Elided();
  if (!Message.empty() && LastCodePoint(Message) > U'.')
    Text.push_back('.');
  return Text;
}

} // namespace

std::string ErrorDisplayText(const Exception& Error) { return DisplayText(Error.Message(), Error.Quoted()); }
std::string ErrorDisplayText(std::string_view Message) { return DisplayText(Message, std::nullopt); }

bool ShowHandledError(const std::function<void(const Exception& Error)>& Show) noexcept
{
  try {
    try {
      throw;
    } catch (const EAbort&) {
    } catch (const Exception& Error) {
      Show(Error);
    } catch (const std::exception& Error) {
      Show(Exception(Error.what()));
    } catch (...) {
      Show(Exception("Unknown error"));
    }
  } catch (...) {
    return false;
  }
  return true;
}
