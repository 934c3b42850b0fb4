#pragma once
// Error classes of the platform. Nothing in the program catches them: each one
// ends the command that raised it and reaches the application's default error
// display, which shows ErrorDisplayText(Message).
//
//   Exception            any error with a message for the user
//   ├─ EConvertError     a text that is not a number of the expected kind
//   ├─ EMathError
//   │  ├─ EOverflow      "Floating point overflow"
//   │  └─ EInvalidOp     "Invalid floating point operation"
//   └─ EAbort            silent: ends a command without any message

#include <exception>
#include <string>
#include <string_view>

class Exception : public std::exception {
public:
  explicit Exception(std::string Message);
  const std::string& Message() const noexcept { return MessageText; }
  const char* what() const noexcept override { return MessageText.c_str(); }

private:
  std::string MessageText;
};

class EConvertError : public Exception {
public:
  using Exception::Exception;
  // "'<Text>' is not a valid integer value"; Text is inserted as it stands,
  // never read as a format.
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
// and last DisplayedMessageTail code points with "…" between them: a box
// laying out the whole of it would freeze the window for seconds, and no one
// reads it. The full stop still follows the message's real last character.
inline constexpr std::size_t DisplayedMessageLength = 300;
inline constexpr std::size_t DisplayedMessageHead = 200;
inline constexpr std::size_t DisplayedMessageTail = 60;
std::string ErrorDisplayText(std::string_view Message);
