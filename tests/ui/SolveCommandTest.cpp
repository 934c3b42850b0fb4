// The solve command against a stand-in window: which entries it reads and in
// what order, what it writes into the result labels, and what it raises.

#include "ui/SolveCommand.h"

#include "platform/DecimalSeparator.h"
#include "platform/LongWork.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

// Eight entry texts in, label captions out, and a log of every read and write
// ("E3" = Edit3 read, "L7" = Label7 written) to check the binding order.
class TFakeControls : public TSolveControls {
public:
  std::array<std::string, 9> Entries;        // [1] .. [8]
  std::map<int, std::string> Captions;       // LabelNumber -> caption
  mutable std::vector<std::string> Log;

  TFakeControls()
  {
    for (int LabelNumber = 6; LabelNumber <= 10; ++LabelNumber)
      Captions[LabelNumber] = "previous " + std::to_string(LabelNumber);
  }

  // Quantities in the order of the task statement, then the four costs.
  void Type(std::string Supply1, std::string Supply2, std::string Need1, std::string Need2,
            std::string Cost11, std::string Cost12, std::string Cost21, std::string Cost22)
  {
    Entries[3] = Supply1; Entries[4] = Supply2; Entries[2] = Need1; Entries[1] = Need2;
    Entries[5] = Cost11; Entries[6] = Cost12; Entries[7] = Cost21; Entries[8] = Cost22;
  }

  std::string EntryText(int EditNumber) const override
  {
    Log.push_back("E" + std::to_string(EditNumber));
    return Entries.at(static_cast<std::size_t>(EditNumber));
  }
  void SetLabelCaption(int LabelNumber, const std::string& Caption) override
  {
    Log.push_back("L" + std::to_string(LabelNumber));
    Captions[LabelNumber] = Caption;
  }

  // The result labels in the order of the window's lines: Label7..Label10, Label6.
  std::vector<std::string> Results() const
  {
    return {Captions.at(7), Captions.at(8), Captions.at(9), Captions.at(10), Captions.at(6)};
  }
};

const std::vector<std::string> PreviousResults = {"previous 7", "previous 8", "previous 9",
                                                  "previous 10", "previous 6"};

std::vector<std::string> Shown(int A11, int A12, int A21, int A22, const std::string& Cost)
{
  auto Amount = [](int A) { return std::to_string(A) + " килограмм хлеба."; };
  return {Amount(A11), Amount(A12), Amount(A21), Amount(A22), Cost + " у.е."};
}

class SolveCommand : public ::testing::Test {
protected:
  void SetUp() override { SetDecimalSeparator(","); ClearLongWorkStop(); }
  void TearDown() override { SetDecimalSeparator("."); ClearLongWorkStop(); SetLongWorkRunner({}); }
  TFakeControls Window;
};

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

TEST_F(SolveCommand, ReadsEntriesInBindingOrderAndWritesEachLabelOnce)
{
  Window.Type("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  const std::vector<std::string> Expected = {"E3", "E4", "E2", "E1", "E5", "E6", "E7", "E8",
                                             "L7", "L8", "L9", "L10", "L6"};
  EXPECT_EQ(Window.Log, Expected);
}

TEST_F(SolveCommand, ShowsCheapestPlanNotLastOne)
{
  // The balanced plans are (2,1,2,0) for 13 and then (3,0,1,1) for 21.
  Window.Type("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  EXPECT_EQ(Window.Results(), Shown(2, 1, 2, 0, "13"));
}

struct TShowCase {
  const char* Name;
  std::array<const char*, 8> Texts;  // Supply1 Supply2 Need1 Need2 Cost11 Cost12 Cost21 Cost22
  std::vector<std::string> Expected;
};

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
  };
  for (const TShowCase& Case : Cases) {
    TFakeControls Fresh;
    Fresh.Type(Case.Texts[0], Case.Texts[1], Case.Texts[2], Case.Texts[3], Case.Texts[4], Case.Texts[5],
               Case.Texts[6], Case.Texts[7]);
    SolveTask(Fresh);
    EXPECT_EQ(Fresh.Results(), Case.Expected) << Case.Name;
  }
}

TEST_F(SolveCommand, CostTextFollowsDecimalSeparatorInForce)
{
  SetDecimalSeparator("\xC2\xB7");  // a made-up "·", so neither '.' nor ',' passes by accident
  Window.Type("1", "0", "1", "0", "37\xC2\xB7" "5", "0", "0", "0");
  SolveTask(Window);
  EXPECT_EQ(Window.Captions.at(6), "37\xC2\xB7" "5 у.е.");

  Window.Entries[5] = "37,5";
  EXPECT_EQ(MessageOf<EConvertError>(Window), "'37,5' is not a valid floating point value");
}

struct TFailCase {
  const char* Name;
  std::array<const char*, 8> Texts;
  const char* Message;
  std::vector<std::string> ReadBeforeFailure;
};

TEST_F(SolveCommand, ConversionErrorsStopReadingAndKeepLabels)
{
  const TFailCase Cases[] = {
      {"all empty",              {"", "", "", "", "", "", "", ""},                 "'' is not a valid integer value",              {"E3"}},
      {"trailing space",         {"3 ", "2", "4", "1", "5", "1", "1", "5"},        "'3 ' is not a valid integer value",            {"E3"}},
      {"second school last",     {"3", "2", "4", "1.0", "5", "1", "1", "5"},       "'1.0' is not a valid integer value",           {"E3", "E4", "E2", "E1"}},
      {"full stop in a cost",    {"3", "2", "4", "1", "1.5", "1", "1", "5"},       "'1.5' is not a valid floating point value",    {"E3", "E4", "E2", "E1", "E5"}},
      {"last cost",              {"3", "2", "4", "1", "5", "1", "1", "five"},      "'five' is not a valid floating point value",   {"E3", "E4", "E2", "E1", "E5", "E6", "E7", "E8"}},
      {"format text is data",    {"%s%n%d", "2", "4", "1", "5", "1", "1", "5"},    "'%s%n%d' is not a valid integer value",        {"E3"}},
  };
  for (const TFailCase& Case : Cases) {
    TFakeControls Fresh;
    Fresh.Type(Case.Texts[0], Case.Texts[1], Case.Texts[2], Case.Texts[3], Case.Texts[4], Case.Texts[5],
               Case.Texts[6], Case.Texts[7]);
    EXPECT_EQ(MessageOf<EConvertError>(Fresh), Case.Message) << Case.Name;
    EXPECT_EQ(Fresh.Log, Case.ReadBeforeFailure) << Case.Name;
    EXPECT_EQ(Fresh.Results(), PreviousResults) << Case.Name;
  }
}

TEST_F(SolveCommand, CostBeyondDoubleRaisesOverflowBeforeAnySearch)
{
  Window.Type("3", "2", "4", "1", "1e400", "1", "1", "5");
  EXPECT_EQ(MessageOf<EOverflow>(Window), "Floating point overflow");
  EXPECT_EQ(Window.Results(), PreviousResults);
  EXPECT_EQ(ErrorDisplayText("Floating point overflow"), "Floating point overflow.");
}

TEST_F(SolveCommand, OverflowInSearchShowsCheapestPlanFoundBeforeIt)
{
  // (0,1,1,0) costs 2; the next plan, (1,0,0,1), would cost 2e308.
  Window.Type("1", "1", "1", "1", "1e308", "1", "1", "1e308");
  EXPECT_EQ(MessageOf<EOverflow>(Window), "Floating point overflow");
  EXPECT_EQ(Window.Results(), Shown(0, 1, 1, 0, "2"));
}

TEST_F(SolveCommand, OverflowOnFirstPlanKeepsLabels)
{
  Window.Type("1", "1", "1", "1", "1", "1e308", "1e308", "1");
  EXPECT_EQ(MessageOf<EOverflow>(Window), "Floating point overflow");
  EXPECT_EQ(Window.Results(), PreviousResults);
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
  const TNoPlanCase Cases[] = {
      {"needs exceed supplies", {"5", "5", "5", "6"},  "Склады вывозят 10 кг хлеба, а школам нужно 11 кг: вывоз и потребность должны совпадать"},
      {"supplies exceed needs", {"7", "0", "3", "3"},  "Склады вывозят 7 кг хлеба, а школам нужно 6 кг: вывоз и потребность должны совпадать"},
      {"totals past 32 bits",   {"2147483647", "2147483647", "0", "0"}, "Склады вывозят 4294967294 кг хлеба, а школам нужно 0 кг: вывоз и потребность должны совпадать"},
      {"negative supply",       {"-1", "2", "0", "1"}, Negative},
      {"negative need",         {"1", "1", "3", "-1"}, Negative},
  };
  for (const TNoPlanCase& Case : Cases) {
    TFakeControls Fresh;
    Fresh.Type(Case.Quantities[0], Case.Quantities[1], Case.Quantities[2], Case.Quantities[3], "1", "1", "1", "1");
    const std::string Message = MessageOf<ENoBalancedPlan>(Fresh);
    EXPECT_EQ(Message, Case.Message) << Case.Name;
    EXPECT_EQ(ErrorDisplayText(Message), Message + ".") << Case.Name;
    EXPECT_EQ(Fresh.Results(), std::vector<std::string>(5, "")) << Case.Name;
  }
}

TEST_F(SolveCommand, SecondClickWritesSameCaptions)
{
  Window.Type("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  const auto First = Window.Results();
  SolveTask(Window);
  EXPECT_EQ(Window.Results(), First);
}

TEST_F(SolveCommand, SearchRunsThroughLongWorkRunner)
{
  int Runs = 0;
  SetLongWorkRunner([&](const TLongWork& Work) { ++Runs; Work(); });
  Window.Type("3", "2", "4", "1", "5", "1", "1", "5");
  SolveTask(Window);
  EXPECT_EQ(Runs, 1);

  // A conversion error ends the click before any search starts.
  Window.Entries[3] = "x";
  EXPECT_THROW(SolveTask(Window), EConvertError);
  EXPECT_EQ(Runs, 1);
}

TEST_F(SolveCommand, StopRequestAbortsLongSearchAndKeepsLabels)
{
  RequestLongWorkStop();
  // Totals that differ only by rounding: every plan must be looked at.
  Window.Type("100000000", "100000000", "100000000", "100000000", "0,1", "0,1", "0,1", "0,1");
  EXPECT_THROW(SolveTask(Window), EAbort);
  EXPECT_EQ(Window.Results(), PreviousResults);
}

TEST_F(SolveCommand, WidestTaskShowsItsCheapestPlanAtOnce)
{
  // 2^31 balanced plans; the first is the cheapest.
  Window.Type("2147483647", "2147483647", "2147483647", "2147483647", "5", "1", "1", "5");
  SolveTask(Window);
  EXPECT_EQ(Window.Results(), Shown(0, 2147483647, 2147483647, 0, "4294967294"));
}
