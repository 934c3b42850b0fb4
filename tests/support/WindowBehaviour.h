/*
 * Turns a table of one-line records, fields parted by bars, into one TWindowBehaviour.
 * ReadWindowBehaviour takes each line, has Fields cut it at the bars, and picks a branch by the
 * first field; Texts and Text then unquote those fields that hold texts. Quotes and escapes must
 * therefore survive Fields untouched. A repeated control, solve or gate record adds an entry,
 * while a repeat of another kind replaces the earlier value.
 */
#pragma once
// tests/support/window-behaviour.txt read into plain data, in standard C++,
// for every backend's window test. A line the reader does not understand
// throws std::runtime_error naming it, so that a broken table fails the
// test that reads it instead of testing less.

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TBehaviourControl {
  std::string Name;
  std::string Class;
  bool WidthFollowsCaption = false;
};

struct TSolveCase {
  std::string Name;
  std::array<std::string, 8> Typed;  // Supply1 Supply2 Need1 Need2 Cost11 Cost12 Cost21 Cost22
  enum class TShown { Kept, Answer, Cleared } Shown = TShown::Kept;
  std::array<std::string, 5> Captions;  // Amount11 Amount12 Amount21 Amount22 TotalCost, for Answer
  std::string Box;                      // "" for no box
};

struct TGateCase {
  std::string Way;
  std::string While;  // "a solve runs", "its error box is up"
  std::string Then;   // "dropped"
};

struct TWindowBehaviour {
  std::string Separator;
  std::string Title;
  std::string BoxIcon;
  std::vector<std::string> BoxButtons;
  std::vector<TBehaviourControl> Controls;
  std::vector<std::string> TabOrder;
  std::vector<std::string> Writes;
  std::vector<TSolveCase> Solves;
  std::vector<TGateCase> Gates;

  // The first row of that name wins. The reference points into Solves, so it lasts only while this
  // object lives and Solves is not changed.
  const TSolveCase& Solve(std::string_view Name) const
  {
    for (const TSolveCase& Case : Solves)
      if (Case.Name == Name)
        return Case;
    throw std::runtime_error("window-behaviour: no solve row " + std::string(Name));
  }
};

namespace WindowBehaviourDetail {

inline std::string Trimmed(std::string_view Text)
{
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
    Text.remove_prefix(1);
  // The carriage return goes only from the end, where getline leaves it on a line ending in CR LF.
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r'))
    Text.remove_suffix(1);
  return std::string(Text);
}

// The fields of Line between " | ", outside quotes.
inline std::vector<std::string> Fields(const std::string& Line)
{
  std::vector<std::string> Found;
  std::string Field;
  bool Quoted = false;
  for (std::size_t I = 0; I < Line.size(); ++I) {
    const char C = Line[I];
    // Both characters of an escape are kept for Texts to decode. Taking them as a pair stops \"
    // from ending the quoted stretch, so a bar after it still belongs to the text.
    if (Quoted && C == '\\' && I + 1 < Line.size()) {
      Field += C;
      Field += Line[++I];
      continue;
    }
    if (C == '"')
      Quoted = !Quoted;
    if (!Quoted && C == '|') {
      Found.push_back(Trimmed(Field));
      Field.clear();
      continue;
    }
    Field += C;
  }
  // The last field has no bar after it. This also means the result is never empty: "title |" gives
  // "title" and an empty field.
  Found.push_back(Trimmed(Field));
  return Found;
}

// A field of "quoted" texts, or of bare words.
inline std::vector<std::string> Texts(const std::string& Field, const std::string& Line)
{
  std::vector<std::string> Found;
  std::size_t I = 0;
  while (I < Field.size()) {
    if (Field[I] == ' ') {
      ++I;
      continue;
    }
    std::string Text;
    if (Field[I] == '"') {
      // Starts past the opening quote and stops on the closing one. A backslash makes the next
      // character literal, so \" gives a quote and \n gives a plain n.
      for (++I; I < Field.size() && Field[I] != '"'; ++I) {
        if (Field[I] == '\\' && I + 1 < Field.size())
          ++I;
        Text += Field[I];
      }
      if (I >= Field.size())
        throw std::runtime_error("window-behaviour: an unterminated text in: " + Line);
      ++I;
    } else {
      while (I < Field.size() && Field[I] != ' ')
        Text += Field[I++];
    }
    Found.push_back(Text);
  }
  return Found;
}

inline std::string Text(const std::string& Field, const std::string& Line)
{
  const std::vector<std::string> Found = Texts(Field, Line);
  // An empty field holds no text and is refused, whereas "" in quotes is one empty text and
  // passes.
  if (Found.size() != 1)
    throw std::runtime_error("window-behaviour: not one text in: " + Line);
  return Found.front();
}

} // namespace WindowBehaviourDetail

inline TWindowBehaviour ReadWindowBehaviour(const std::string& Table)
{
  using namespace WindowBehaviourDetail;
  TWindowBehaviour Read;
  std::istringstream Lines(Table);
  for (std::string Line; std::getline(Lines, Line);) {
    // The blank test comes first, so front() is never called on an empty line. A # counts only in
    // the first column.
    if (Trimmed(Line).empty() || Line.front() == '#')
      continue;
    const std::vector<std::string> F = Fields(Line);
    // Each branch calls this before it reads past F[0], since indexing a vector is not checked.
    const auto Expect = [&](std::size_t Count) {
      if (F.size() != Count)
        throw std::runtime_error("window-behaviour: " + std::to_string(F.size()) + " fields, not " +
                                 std::to_string(Count) + ", in: " + Line);
    };
    const std::string& Kind = F[0];
    if (Kind == "separator") {
      Expect(2);
      Read.Separator = Text(F[1], Line);
    } else if (Kind == "title") {
      Expect(2);
      Read.Title = Text(F[1], Line);
    } else if (Kind == "box") {
      Expect(3);
      Read.BoxIcon = F[1];
      Read.BoxButtons = Texts(F[2], Line);
    } else if (Kind == "control") {
      Expect(4);
      if (F[3] != "caption" && F[3] != "stored")
        throw std::runtime_error("window-behaviour: a width neither caption nor stored in: " + Line);
      Read.Controls.push_back({F[1], F[2], F[3] == "caption"});
    } else if (Kind == "tab-order") {
      Expect(2);
      Read.TabOrder = Texts(F[1], Line);
    } else if (Kind == "writes") {
      Expect(2);
      Read.Writes = Texts(F[1], Line);
    } else if (Kind == "solve") {
      Expect(5);
      TSolveCase Case;
      Case.Name = F[1];
      const std::vector<std::string> Typed = Texts(F[2], Line);
      // std::copy does not check its target, so the count must match the eight slots of Typed
      // first; the five captions below need the same.
      if (Typed.size() != 8)
        throw std::runtime_error("window-behaviour: not eight typed texts in: " + Line);
      std::copy(Typed.begin(), Typed.end(), Case.Typed.begin());
      if (F[3] == "-") {
        Case.Shown = TSolveCase::TShown::Kept;
      } else if (F[3] == "cleared") {
        Case.Shown = TSolveCase::TShown::Cleared;
      } else {
        const std::vector<std::string> Shown = Texts(F[3], Line);
        if (Shown.size() != 5)
          throw std::runtime_error("window-behaviour: not five captions in: " + Line);
        Case.Shown = TSolveCase::TShown::Answer;
        std::copy(Shown.begin(), Shown.end(), Case.Captions.begin());
      }
      // The bare - is compared before unquoting: - means no box, while "-" in quotes is a box that
      // reads -.
      Case.Box = F[4] == "-" ? std::string() : Text(F[4], Line);
      Read.Solves.push_back(Case);
    } else if (Kind == "gate") {
      Expect(4);
      Read.Gates.push_back({F[1], F[2], F[3]});
    } else {
      throw std::runtime_error("window-behaviour: a record of no known kind: " + Line);
    }
  }
  return Read;
}
