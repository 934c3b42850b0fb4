#include "text/Errors.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <deque>
#include <utility>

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
// character as it stands, an escape, an isolation mark. Only what can be
// shown is kept: the head, and the last pieces, enough for the whole text
// while it is short and for the tail once it is long. A megabyte pasted
// costs no more memory than a line.
class TShownText {
public:
  // Adds Text, escaping what IsInvisibleOrControl names and a combining mark
  // that would not be drawn onto one of Text's own letters.
  void AddText(std::string_view Text)
  {
    // The last piece added is a letter of Text's, or a mark shown on one:
    // where a further mark is drawn as a part of that letter.
    bool OntoLetter = false;
    while (!Text.empty()) {
      const char First = Text.front();
      if (First >= ' ' && First <= '~') {
        // Printable ASCII, by far the most of any text: neither escaped nor a mark.
        AddPiece(Text.substr(0, 1), 1);
        OntoLetter = (First >= 'a' && First <= 'z') || (First >= 'A' && First <= 'Z');
        Text.remove_prefix(1);
        continue;
      }
      const TUtf8Character Character = FirstUtf8Character(Text);
      if (Character.Length == 0) {
        // Not UTF-8: passed on byte by byte, for the toolkit to show as it
        // shows broken text (a replacement character).
        AddPiece(Text.substr(0, 1), !IsUtf8Continuation(First));
        Text.remove_prefix(1);
        OntoLetter = false;
        continue;
      }
      const bool Mark = IsCombiningMark(Character.Code);
      const bool Escaped =
          Character.WellFormed && (IsInvisibleOrControl(Character.Code) || (Mark && !OntoLetter));
      if (Escaped)
        AddEscape(Character.Code);
      else
        AddPiece(Text.substr(0, Character.Length), 1, 0, Mark);
      OntoLetter = !Escaped && Character.WellFormed && (Mark || IsLetter(Character.Code));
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
    std::string Shown;
    if (CodePoints <= DisplayedMessageLength) {
      // Nothing has left Last yet: it holds the whole text.
      for (const TPiece& Piece : Last)
        Shown.append(Piece.View());
      return Shown;
    }

    // The tail: the last pieces that fit, and the isolations it closes that
    // it did not open. A text this long keeps more in Last than the tail.
    std::size_t TailStart = Last.size();
    int TailDepth = 0;
    for (std::size_t Seen = 0; TailStart > 0 && Seen + Last[TailStart - 1].CodePoints <= DisplayedMessageTail;) {
      --TailStart;
      Seen += Last[TailStart].CodePoints;
      TailDepth = std::max(0, TailDepth - Last[TailStart].Isolation);
    }
    // Marks whose letter the cut left out would stand on the space before.
    while (TailStart < Last.size() && Last[TailStart].Attached)
      ++TailStart;

    Shown = Head;
    // A letter whose marks the cut took off would be another letter.
    if (HeadCutMarks)
      Shown.resize(HeadLetterStart);
    for (int I = 0; I < HeadDepth; ++I)
      Shown.append(CloseIsolation);
    // The mark stands on its own, a space either side: a box breaks its
    // lines at spaces, and a head of digits is one word, too long for a
    // line, which Qt's box cuts off at its edge. Glued to the digits, the
    // mark went with them past the edge, and the box seemed to hold two
    // shorter numbers; on its own it starts the next line.
    Shown.append(" ").append(Ellipsis).append(" ");
    for (int I = 0; I < TailDepth; ++I)
      Shown.append(OpenIsolation);
    for (std::size_t Piece = TailStart; Piece < Last.size(); ++Piece)
      Shown.append(Last[Piece].View());
    return Shown;
  }

private:
  struct TPiece {
    char Bytes[12];          // a character (at most 4 bytes), a mark (3), an escape (at most 10)
    unsigned char Length;
    unsigned char CodePoints; // as the box counts them
    signed char Isolation;    // +1 opens one, -1 closes one
    bool Attached;            // a mark shown on the piece before it

    std::string_view View() const { return {Bytes, Length}; }
  };

  void AddPiece(std::string_view Bytes, std::size_t Count, int Isolation = 0, bool Attached = false)
  {
    CodePoints += Count;
    // The head: the pieces from the first that fit in it, up to the first
    // that does not.
    if (!HeadFull && HeadCodePoints + Count <= DisplayedMessageHead) {
      if (!Attached)
        HeadLetterStart = Head.size();
      Head.append(Bytes);
      HeadCodePoints += Count;
      HeadDepth += Isolation;
    } else if (!HeadFull) {
      HeadFull = true;
      HeadCutMarks = Attached;
    }
    TPiece Piece{};
    Bytes.copy(Piece.Bytes, sizeof Piece.Bytes);
    Piece.Length = static_cast<unsigned char>(Bytes.size());
    Piece.CodePoints = static_cast<unsigned char>(Count);
    Piece.Isolation = static_cast<signed char>(Isolation);
    Piece.Attached = Attached;
    Last.push_back(Piece);
    LastCodePoints += Count;
    // Keep at least the whole of a text that needs no elision (and so more
    // than any tail).
    while (LastCodePoints - Last.front().CodePoints > DisplayedMessageLength) {
      LastCodePoints -= Last.front().CodePoints;
      Last.pop_front();
    }
  }

  void AddEscape(char32_t Code)
  {
    static constexpr char Hex[] = "0123456789ABCDEF";
    char Escape[12] = {'<', 'U', '+'};
    std::size_t Size = 3;
    int Digits = 4;
    while (Digits < 6 && (Code >> (4 * Digits)) != 0)
      ++Digits;
    for (int Digit = Digits - 1; Digit >= 0; --Digit)
      Escape[Size++] = Hex[(Code >> (4 * Digit)) & 0xF];
    Escape[Size++] = '>';
    AddPiece({Escape, Size}, Size);
  }

  std::size_t CodePoints = 0;  // of the whole text, as the box counts them
  std::string Head;
  std::size_t HeadCodePoints = 0;
  int HeadDepth = 0;  // isolations the head leaves open
  bool HeadFull = false;
  std::size_t HeadLetterStart = 0;  // in Head, where its last piece but marks starts
  bool HeadCutMarks = false;        // the head ends in a letter that has more marks
  std::deque<TPiece> Last;
  std::size_t LastCodePoints = 0;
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
