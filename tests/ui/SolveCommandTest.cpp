// The solve command against a stand-in window: which text's error it reports
// first, what answer it hands back, and what it raises.

#include "ui/SolveCommand.h"

#include "numbers/DecimalSeparator.h"
#include "runtime/LongWork.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

// How a failure shows a record of captions.
void PrintTo(const TResultCaptions& Captions, std::ostream* Out)
{
  *Out << "{\"" << Captions.Amount11 << "\", \"" << Captions.Amount12 << "\", \"" << Captions.Amount21 << "\", \""
       << Captions.Amount22 << "\", \"" << Captions.TotalCost << "\"}";
}

namespace {

// The window's side: the texts it hands over, and every answer it is given.
class TFakeControls : public TSolveControls {
public:
  TTaskTexts Typed;
  // Starts from texts that no solve produces, so a test can tell labels left alone (still these)
  // from labels cleared (all empty).
  TResultCaptions Captions = Previous();
  int Answers = 0;
  // Mutable because EntryTexts is const yet has to count its calls.
  mutable int Reads = 0;

  static TResultCaptions Previous() { return {"previous 11", "previous 12", "previous 21", "previous 22", "previous total"}; }

  TTaskTexts EntryTexts() const override
  {
    ++Reads;
    return Typed;
  }
  // An answer without a value is recorded as five empty captions, which is how a cleared window
  // looks to the tests. Captions alone can't show a repeated identical answer, hence the separate
  // count.
  void ShowAnswer(const TAnswer& Answer) override
  {
    ++Answers;
    Captions = Answer.value_or(TResultCaptions{});
  }
};

// Builds the expected captions with the Russian wording spelled out, so a changed suffix in the
// program fails here. Cost is passed as text, because its decimal separator is part of what is
// checked.
TResultCaptions Shown(int A11, int A12, int A21, int A22, const std::string& Cost)
{
  auto Amount = [](int A) { return std::to_string(A) + " килограмм хлеба."; };
  return {Amount(A11), Amount(A12), Amount(A21), Amount(A22), Cost + " у.е."};
}

// The arguments fill TTaskTexts by position: supplies, needs, then costs row by row. Swapping two
// of them would still compile, as all are strings.
TTaskTexts Task(std::string Supply1, std::string Supply2, std::string Need1, std::string Need2, std::string Cost11,
                std::string Cost12, std::string Cost21, std::string Cost22)
{
  return {Supply1, Supply2, Need1, Need2, Cost11, Cost12, Cost21, Cost22};
}

class SolveCommand : public ::testing::Test {
protected:
  // The decimal separator and the stop request outlive a single test, so both are set before each
  // one. A stop request left standing would abort the next long search.
  void SetUp() override { SetDecimalSeparator(","); ClearLongWorkStop(); }
  // The runner has to go as well: the one installed by SearchRunsThroughLongWorkRunner holds a
  // reference to a local variable of that test's body.
  void TearDown() override { SetDecimalSeparator("."); ClearLongWorkStop(); SetLongWorkRunner({}); }
  TFakeControls Window;
};

// Runs the solve and returns the message of the TError it raises. An exception of another type is
// not caught here and fails the test through GoogleTest. If nothing is raised, the failure is
// recorded and an empty string returned, so the caller's remaining checks still run.
template <class TError>
std::string MessageOf(TSolveControls& Controls)
{
  try {
    SolveTask(Controls);
  } catch (const TError& Error) {
    return Error.Message();
  }
  ADD_FAILURE() << "SolveTask raised nothing";
  return {};
}

} // namespace

TEST_F(SolveCommand, ReadsTheWindowOnceAndAnswersOnce)
{
  Window.Typed = Task("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  EXPECT_EQ(Window.Reads, 1);
  EXPECT_EQ(Window.Answers, 1);
}

TEST_F(SolveCommand, ShowsCheapestPlanNotLastOne)
{
  // The balanced plans are (2,1,2,0) for 13 and then (3,0,1,1) for 21.
  Window.Typed = Task("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  // 2*5 + 1*1 + 2*1 + 0*5 = 13. The dearer plan comes last in the search, so keeping simply the
  // last plan would show 21.
  EXPECT_EQ(Window.Captions, Shown(2, 1, 2, 0, "13"));
}

struct TShowCase {
  const char* Name;
  std::array<const char*, 8> Texts;  // Supply1 Supply2 Need1 Need2 Cost11 Cost12 Cost21 Cost22
  TResultCaptions Expected;
};

TTaskTexts Task(const std::array<const char*, 8>& Texts)
{
  return Task(Texts[0], Texts[1], Texts[2], Texts[3], Texts[4], Texts[5], Texts[6], Texts[7]);
}

TEST_F(SolveCommand, ShownResults)
{
  const TShowCase Cases[] = {
      {"equal costs keep the later plan",  {"1", "1", "1", "1", "1,5", "1,5", "1,5", "1,5"}, Shown(1, 0, 0, 1, "3")},
      {"all zero is one empty plan",       {"0", "0", "0", "0", "7", "8", "9", "10"},        Shown(0, 0, 0, 0, "0")},
      {"single plan",                      {"5", "0", "5", "0", "2,5", "1", "1", "1"},       Shown(5, 0, 0, 0, "12,5")},
      {"three equal totals keep the last", {"2", "2", "2", "2", "1", "2", "2", "3"},         Shown(2, 0, 0, 2, "8")},
      {"cheapest is the first plan",       {"2", "2", "2", "2", "3", "1", "1", "3"},         Shown(0, 2, 2, 0, "4")},
      {"negative costs",                   {"2", "2", "2", "2", "-1", "1", "1", "-1"},       Shown(2, 0, 0, 2, "-4")},
      {"fractional total",                 {"3", "0", "1", "2", "0,1", "0,2", "0", "0"},     Shown(1, 2, 0, 0, "0,5")},
      {"leading spaces and hex prefix",    {"  $A", "0", "x5", "0X5", "1", "2", "3", "4"},   Shown(5, 5, 0, 0, "15")},
      {"exponent and lone separator",      {"1", "0", "1", "0", "2E3", ",", "-,", "1e"},     Shown(1, 0, 0, 0, "2000")},
      // Three whose captions a 53-bit significand would change: a sum of
      // cancelling products, the cheapest of two million plans split over
      // the search's threads, and a total whose 16th digit the scaling to 18
      // digits decides.
      {"cancelling products",
       {"2147483647", "1", "2147483647", "1", "0,1", "1000", "1000", "-214748364,7"},
       Shown(2147483647, 0, 0, 1, "2,38360371440649E-8")},
      {"two million plans over the threads",
       {"2097152", "2147483646", "2147483647", "2097151", "0,1", "0", "0", "-0,1"},
       Shown(2097152, 0, 2145386495, 2097151, "0,0999999999999943")},
      {"a total written from 18 digits",   {"1", "0", "1", "0", "2,059806196244915", "0", "0", "0"}, Shown(1, 0, 0, 0, "2,05980619624492")},
      // Totals that cancel to nearly 0 with a slope lost in the rounding:
      // every one of ten million plans looked at, by the search's kernel on
      // every core.
      {"every plan looked at",
       {"10000000", "10000000", "10000000", "10000000", "0,3", "0,3", "-0,3", "-0,30000000000000004"},
       Shown(9999998, 2, 2, 9999998, "-5,55246515432373E-10")},
  };
  for (const TShowCase& Case : Cases) {
    TFakeControls Fresh;
    Fresh.Typed = Task(Case.Texts);
    SolveTask(Fresh);
    EXPECT_EQ(Fresh.Captions, Case.Expected) << Case.Name;
  }
}

TEST_F(SolveCommand, CostTextFollowsDecimalSeparatorInForce)
{
  SetDecimalSeparator("\xC2\xB7");  // a made-up "·", so neither '.' nor ',' passes by accident
  // The literal is split after \xB7 because a hex escape takes in every hex digit that follows,
  // and the 5 would become part of it.
  Window.Typed = Task("1", "0", "1", "0", "37\xC2\xB7" "5", "0", "0", "0");
  SolveTask(Window);
  EXPECT_EQ(Window.Captions.TotalCost, "37\xC2\xB7" "5 у.е.");

  // The comma was accepted under SetUp's separator; with another one in force the same kind of
  // text must be refused.
  Window.Typed.Cost11 = "37,5";
  EXPECT_EQ(MessageOf<EConvertError>(Window), "'37,5' is not a valid floating point value");
}

struct TFailCase {
  const char* Name;
  std::array<const char*, 8> Texts;
  const char* Message;
};

TEST_F(SolveCommand, ConversionErrorsKeepLabels)
{
  // Spaces are refused only behind the number here, while ShownResults accepts them in front. The
  // costs use a comma, so 1.5 does not convert. The text with percent signs must come back in the
  // message unchanged.
  const TFailCase Cases[] = {
      {"all empty",              {"", "", "", "", "", "", "", ""},                 "'' is not a valid integer value"},
      {"trailing space",         {"3 ", "2", "4", "1", "5", "1", "1", "5"},        "'3 ' is not a valid integer value"},
      {"second school last",     {"3", "2", "4", "1.0", "5", "1", "1", "5"},       "'1.0' is not a valid integer value"},
      {"full stop in a cost",    {"3", "2", "4", "1", "1.5", "1", "1", "5"},       "'1.5' is not a valid floating point value"},
      {"last cost",              {"3", "2", "4", "1", "5", "1", "1", "five"},      "'five' is not a valid floating point value"},
      {"format text is data",    {"%s%n%d", "2", "4", "1", "5", "1", "1", "5"},    "'%s%n%d' is not a valid integer value"},
  };
  for (const TFailCase& Case : Cases) {
    TFakeControls Fresh;
    Fresh.Typed = Task(Case.Texts);
    EXPECT_EQ(MessageOf<EConvertError>(Fresh), Case.Message) << Case.Name;
    // The error must come before any answer is given; even an empty answer would wipe the previous
    // captions.
    EXPECT_EQ(Fresh.Answers, 0) << Case.Name;
    EXPECT_EQ(Fresh.Captions, TFakeControls::Previous()) << Case.Name;
  }
}

// With every text from some field on unreadable, the error names that field's
// text: the fields are read in the order of the task, and the first text that
// does not convert ends the reading.
TEST_F(SolveCommand, FirstUnreadableTextInReadOrderIsTheOneReported)
{
  const std::array<const char*, 8> Good = {"3", "2", "4", "1", "5", "1", "1", "5"};
  const std::array<const char*, 8> Bad = {"s1", "s2", "n1", "n2", "c11", "c12", "c21", "c22"};
  // With First = 2 the texts are 3, 2, n1, n2, c11 and so on, and the message must name n1. The
  // first four fields are read as integers and the other four as floating point, which decides the
  // wording.
  for (std::size_t First = 0; First < Good.size(); ++First) {
    std::array<const char*, 8> Texts = Good;
    for (std::size_t Field = First; Field < Texts.size(); ++Field)
      Texts[Field] = Bad[Field];
    TFakeControls Fresh;
    Fresh.Typed = Task(Texts);
    const std::string Kind = First < 4 ? "integer" : "floating point";
    EXPECT_EQ(MessageOf<EConvertError>(Fresh), "'" + std::string(Bad[First]) + "' is not a valid " + Kind + " value")
        << "first unreadable field " << First + 1;
  }
}

TEST_F(SolveCommand, CostBeyondDoubleRaisesOverflowBeforeAnySearch)
{
  // 1e400 is well formed but larger than a double can hold (about 1.8e308), so it raises EOverflow
  // and not EConvertError.
  Window.Typed = Task("3", "2", "4", "1", "1e400", "1", "1", "5");
  EXPECT_EQ(MessageOf<EOverflow>(Window), "Floating point overflow");
  EXPECT_EQ(Window.Captions, TFakeControls::Previous());
  EXPECT_EQ(ErrorDisplayText("Floating point overflow"), "Floating point overflow.");
}

TEST_F(SolveCommand, OverflowInSearchShowsCheapestPlanFoundBeforeIt)
{
  // (0,1,1,0) costs 2; the next plan, (1,0,0,1), would cost 2e308.
  Window.Typed = Task("1", "1", "1", "1", "1e308", "1", "1", "1e308");
  EXPECT_EQ(MessageOf<EOverflow>(Window), "Floating point overflow");
  // The plan found before the overflow must reach the window even though the solve ends with an
  // exception.
  EXPECT_EQ(Window.Captions, Shown(0, 1, 1, 0, "2"));
}

TEST_F(SolveCommand, OverflowOnFirstPlanKeepsLabels)
{
  // The first plan, (0,1,1,0), already costs 1e308 + 1e308. The next one would cost only 2, but
  // the search ends before it, so there is no answer to show.
  Window.Typed = Task("1", "1", "1", "1", "1", "1e308", "1e308", "1");
  EXPECT_EQ(MessageOf<EOverflow>(Window), "Floating point overflow");
  EXPECT_EQ(Window.Captions, TFakeControls::Previous());
}

struct TNoPlanCase {
  const char* Name;
  std::array<const char*, 4> Quantities;  // Supply1 Supply2 Need1 Need2
  const char* Message;
};

TEST_F(SolveCommand, NoBalancedPlanClearsLabelsAndSaysWhy)
{
  const char* const Negative = "Количество хлеба не может быть отрицательным: проверьте, сколько вывозят "
                               "склады и сколько нужно школам";
  // In the rows with a negative quantity the sums agree, for example -1 + 2 = 0 + 1, so comparing
  // totals alone would let them through. The 32-bit row needs sums in a wider type: 2147483647
  // twice is 4294967294.
  const TNoPlanCase Cases[] = {
      {"needs exceed supplies", {"5", "5", "5", "6"},  "Склады вывозят 10 кг хлеба, а школам нужно 11 кг: вывоз и потребность должны совпадать"},
      {"supplies exceed needs", {"7", "0", "3", "3"},  "Склады вывозят 7 кг хлеба, а школам нужно 6 кг: вывоз и потребность должны совпадать"},
      {"totals past 32 bits",   {"2147483647", "2147483647", "0", "0"}, "Склады вывозят 4294967294 кг хлеба, а школам нужно 0 кг: вывоз и потребность должны совпадать"},
      {"negative supply",       {"-1", "2", "0", "1"}, Negative},
      {"negative need",         {"1", "1", "3", "-1"}, Negative},
      // Each quantity alone, the sums equal: only its own check can tell.
      {"lone negative Supply2", {"1", "-1", "0", "0"}, Negative},
      {"lone negative Need1",   {"0", "0", "-1", "1"}, Negative},
  };
  for (const TNoPlanCase& Case : Cases) {
    TFakeControls Fresh;
    Fresh.Typed = Task(Case.Quantities[0], Case.Quantities[1], Case.Quantities[2], Case.Quantities[3], "1", "1", "1", "1");
    const std::string Message = MessageOf<ENoBalancedPlan>(Fresh);
    EXPECT_EQ(Message, Case.Message) << Case.Name;
    EXPECT_EQ(ErrorDisplayText(Message), Message + ".") << Case.Name;
    // Unlike a conversion error, a task without a plan gives the window one empty answer before
    // the exception leaves SolveTask, so old results do not stay beside the message.
    EXPECT_EQ(Fresh.Answers, 1) << Case.Name;
    EXPECT_EQ(Fresh.Captions, TResultCaptions{}) << Case.Name;
  }
}

TEST_F(SolveCommand, SecondClickWritesSameCaptions)
{
  Window.Typed = Task("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  const TResultCaptions First = Window.Captions;
  SolveTask(Window);
  EXPECT_EQ(Window.Captions, First);
}

TEST_F(SolveCommand, SearchRunsThroughLongWorkRunner)
{
  int Runs = 0;
  // The runner takes over the running of the search, so it has to call Work itself.
  SetLongWorkRunner([&](const TLongWork& Work) { ++Runs; Work(); });
  Window.Typed = Task("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  EXPECT_EQ(Runs, 1);

  // A conversion error ends the click before any search starts.
  Window.Typed.Supply1 = "x";
  EXPECT_THROW(SolveTask(Window), EConvertError);
  EXPECT_EQ(Runs, 1);
}

TEST_F(SolveCommand, StopRequestAbortsLongSearchAndKeepsLabels)
{
  RequestLongWorkStop();
  // Totals that cancel with a slope lost in the rounding: every plan must be
  // looked at.
  Window.Typed = Task("100000000", "100000000", "100000000", "100000000", "0,3", "0,3", "-0,3", "-0,30000000000000004");
  EXPECT_THROW(SolveTask(Window), EAbort);
  EXPECT_EQ(Window.Captions, TFakeControls::Previous());
}

TEST_F(SolveCommand, WidestTaskShowsItsCheapestPlanAtOnce)
{
  // 2^31 balanced plans; the first is the cheapest.
  Window.Typed = Task("2147483647", "2147483647", "2147483647", "2147483647", "5", "1", "1", "5");
  SolveTask(Window);
  EXPECT_EQ(Window.Captions, Shown(0, 2147483647, 2147483647, 0, "4294967294"));
}
