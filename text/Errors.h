#pragma once
// Error classes of the platform. Nothing in the program catches them: each one
// ends the command that raised it and reaches the application's default error
// display, which shows ErrorDisplayText(Error).
//
//   Exception            any error with a message for the user
//   ├─ EConvertError     a text that is not a number of the expected kind
//   ├─ EMathError
//   │  ├─ EOverflow      "Floating point overflow"
//   │  └─ EInvalidOp     "Invalid floating point operation"
//   └─ EAbort            silent: ends a command without any message

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Exception : public std::exception {
public:
  // Where a message quotes what the user typed: Length bytes from Start.
  struct TQuote {
    std::size_t Start = 0;
    std::size_t Length = 0;
  };

  explicit Exception(std::string Message);
  // A message that quotes the user's text at Quoted (cut back to the message
  // should it reach past its end).
  Exception(std::string Message, TQuote Quoted);
  // The message as it was made, the quoted text in it as it stands.
  const std::string& Message() const noexcept { return MessageText; }
  const char* what() const noexcept override { return MessageText.c_str(); }
  const std::optional<TQuote>& Quoted() const noexcept { return QuotedText; }

private:
  std::string MessageText;
  std::optional<TQuote> QuotedText;
};

class EConvertError : public Exception {
public:
  using Exception::Exception;
  // "'<Text>' is not a valid integer value"; Text is inserted as it stands,
  // never read as a format, and is the message's quoted text.
  static EConvertError InvalidInteger(std::string_view Text);
  // "'<Text>' is not a valid floating point value"
  static EConvertError InvalidFloat(std::string_view Text);
};

class EMathError : public Exception {
public:
  using Exception::Exception;
};

class EOverflow : public EMathError {
public:
  EOverflow();
};

class EInvalidOp : public EMathError {
public:
  EInvalidOp();
};

class EAbort : public Exception {
public:
  EAbort();
};

// Out of line, so that the arithmetic that may fail stays small where it is
// inlined.
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseInvalidOp();

// The text the default error display shows for Message: a full stop is
// appended when the last character sorts above '.' (letters and digits do;
// '!', ')' and '.' itself do not). Characters are compared as Unicode code
// points, so a message ending in a Cyrillic letter gets its full stop too.
//   "Floating point overflow"  -> "Floating point overflow."
//   "'' is not a valid integer value" -> "'' is not a valid integer value."
//   "Готово!"                  -> "Готово!"
//   ""                         -> ""
// A message longer than DisplayedMessageLength code points (a pasted text of
// a megabyte quoted in it, say) is shown by its first DisplayedMessageHead
// and last DisplayedMessageTail code points with " … " between them: a box
// laying out the whole of it would freeze the window for seconds, and no one
// reads it. The mark has a space either side, so that however a box breaks
// the lines it stands whole on one of them and is seen. The full stop still
// follows the message's real last character.
//
// Nothing in a message can hide, disguise or turn around the rest of it (see
// text/Unicode.h for the classes of characters):
// - a character that draws nothing of its own or acts on the text instead
//   (IsInvisibleOrControl: controls, format characters, separators, other
//   ignorables, every space but U+0020, the braille blank) is shown as its
//   code, "<U+" four to six upper-case hex digits ">": a zero-width space as
//   "<U+200B>", NUL as "<U+0000>", a no-break space as "<U+00A0>";
// - so is a combining mark (IsCombiningMark) unless it is drawn onto a
//   letter of the text's own (IsLetter, or a mark shown on one): after a
//   digit, a sign, a separator, a space or any other character that is no
//   letter, at the start of the message or of its quoted text, or after an
//   escape. On a digit a mark may draw as a speck or not at all, and "1"
//   with an acute would pass for a plain "1";
// - the user's text that an error quotes (Exception::Quoted) is put between
//   the isolation marks U+2068 (first strong isolate) and U+2069 (pop
//   directional isolate) when it holds a character that can reorder text
//   (MayReorderText: right-to-left letters, directional formatting). Inside
//   the marks the text takes its own direction, and nothing in it moves the
//   words around it. A text without such characters gets no marks: they
//   would change nothing on screen, but the message's text itself (copied
//   from the box, read by a screen reader) would no longer be what it was.
// The head and the tail are cut between whole characters and escapes, never
// between a letter and the marks shown on it (a letter left without its
// marks would be another letter: both are left out); an isolation that the
// cut divides is closed before " … " and opened after it.
// Exception::Message() keeps the text as it was typed.
// Examples, what ErrorDisplayText(EConvertError::InvalidInteger(Text)) shows
// for Text (both as C++ literals; \u2068 and \u2069 are the isolation marks):
//   "5"            -> "'5' is not a valid integer value."
//   "Пять кг"      -> "'Пять кг' is not a valid integer value."
//   "5\u200B"      -> "'5<U+200B>' is not a valid integer value."
//   "5\u2060"      -> "'5<U+2060>' is not a valid integer value."
//   "7\a"          -> "'7<U+0007>' is not a valid integer value."
//   "\u00A05"      -> "'<U+00A0>5' is not a valid integer value."
//   "\u202E12"     -> "'\u2068<U+202E>12\u2069' is not a valid integer value."
//   "\u05D0\u05D1" -> "'\u2068\u05D0\u05D1\u2069' is not a valid integer value."
//   "\u03015"      -> "'<U+0301>5' is not a valid integer value."
//   "1\u0301"      -> "'1<U+0301>' is not a valid integer value."
//   "\u0438\u0306" -> "'\u0438\u0306' is not a valid integer value."
inline constexpr std::size_t DisplayedMessageLength = 300;
inline constexpr std::size_t DisplayedMessageHead = 200;
inline constexpr std::size_t DisplayedMessageTail = 60;
std::string ErrorDisplayText(const Exception& Error);
// The same for a message that quotes no text of the user's.
std::string ErrorDisplayText(std::string_view Message);

// Call only from inside a catch handler: hands the error being handled to
// Show as what the default error display shows: an Exception as it is, a
// standard library error by its what(), anything else as "Unknown error";
// EAbort is silent by design and shows nothing. Returns false when Show
// itself failed (out of memory, say): the caller has no box left to tell.
bool ShowHandledError(const std::function<void(const Exception& Error)>& Show) noexcept;
