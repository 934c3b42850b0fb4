// Where a window opens and at what scale, on every backend: the rule's
// arithmetic as a table of screens, and the form placing its window through
// the fake backend's peer before it shows, again when the peer says the
// screen changed, and never once the user has moved it.

#include "forms/FormLibrary.h"
#include "forms/Placement.h"
#include "tests/forms/FakeBackend.h"
#include "tests/forms/TestLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

std::ostream& operator<<(std::ostream& Out, const TBounds& Bounds)
{
  return Out << Bounds.Left << ',' << Bounds.Top << ',' << Bounds.Width << 'x' << Bounds.Height;
}

std::ostream& operator<<(std::ostream& Out, const TPlacement& Placement)
{
  return Out << Placement.Outer << " @" << Placement.Scale << " (" << Placement.Scale * ScaleSteps << "/96)";
}

namespace {

// Form1's stored bounds, 328,206 753x745, where each toolkit opens them:
// Qt scales the place with the size, Windows the size alone.
TBounds QtOpens(double Scale)
{
  return {int(328 * Scale + 0.5), int(206 * Scale + 0.5), int(753 * Scale + 0.5), int(745 * Scale + 0.5)};
}
TBounds WindowsOpens(int Dpi)
{
  return {328, 206, (753 * Dpi + 48) / 96, (745 * Dpi + 48) / 96};
}

double Steps(int Count) { return double(Count) / ScaleSteps; }

} // namespace

TEST(Placement, ScreensOfSchools)
{
  const struct {
    const char* Name;
    TScreenFacts Screen;
    TPlacement Placed;
  } Rows[] = {
      // Where it fits, as the toolkit opens it.
      {"1920x1080 at 1: its stored place", {{0, 0, 1920, 1080}, 1, QtOpens(1)}, {{328, 206, 753, 745}, 1}},
      {"an area just the window's own", {{328, 206, 753, 745}, 1, QtOpens(1)}, {{328, 206, 753, 745}, 1}},
      {"2560x1440 at 1.25 (Qt): its stored place, scaled", {{0, 0, 2560, 1440}, 1.25, QtOpens(1.25)},
       {{410, 258, 941, 931}, 1.25}},
      {"2560x1440 at 120 DPI (Windows): its stored place", {{0, 0, 2560, 1400}, 1.25, WindowsOpens(120)},
       {{328, 206, 941, 931}, 1.25}},
      // Fits the area, not there: up (and left) just enough.
      {"1366x768 at 1 (Xvfb, no panel): up", {{0, 0, 1366, 768}, 1, QtOpens(1)}, {{328, 23, 753, 745}, 1}},
      {"1024x768 at 1 with a bottom panel: up and left", {{0, 0, 1000, 760}, 1, QtOpens(1)},
       {{247, 15, 753, 745}, 1}},
      {"a second screen right of the first: into it, not left of it", {{1920, 0, 1366, 768}, 1, QtOpens(1)},
       {{1920, 23, 753, 745}, 1}},
      {"a second screen below the first: into it, not above it", {{0, 1080, 1920, 1080}, 1, QtOpens(1)},
       {{328, 1080, 753, 745}, 1}},
      // Too large at the toolkit's scale: the scale lowered, in whole DPI.
      {"1366x768 at Qt's 1.5", {{0, 0, 1366, 768}, 1.5, QtOpens(1.5)}, {{492, 7, 769, 761}, Steps(98)}},
      {"1366x768 at Qt's 3", {{0, 0, 1366, 768}, 3, QtOpens(3)}, {{597, 7, 769, 761}, Steps(98)}},
      {"1920x1080 at Qt's 1.5", {{0, 0, 1920, 1080}, 1.5, QtOpens(1.5)}, {{492, 1, 1091, 1079}, Steps(139)}},
      {"1920x1080 at 144 DPI, a 60 px taskbar", {{0, 0, 1920, 1020}, 1.5, WindowsOpens(144)},
       {{328, 3, 1028, 1017}, Steps(131)}},
      {"1280x1024 at Qt's 3", {{0, 0, 1280, 1024}, 3, QtOpens(3)}, {{252, 7, 1028, 1017}, Steps(131)}},
      {"an exact fit at a whole step", {{0, 0, 600, 450}, 2, {0, 0, 800, 600}}, {{0, 0, 600, 450}, Steps(144)}},
      // A peer that names the scales it lowers to: the highest that fits,
      // placed by the rule at it; 1 where none of them fits.
      {"1280x1024 at 144 DPI, 120 named", {{0, 0, 1280, 1024}, 1.5, WindowsOpens(144), {1.25}},
       {{328, 92, 942, 932}, 1.25}},
      {"1920x1080 at 192 DPI, 120 and 144 named", {{0, 0, 1920, 1080}, 2, WindowsOpens(192), {1.5, 1.25}},
       {{328, 149, 941, 931}, 1.25}},
      {"1366x768 at 144 DPI, 120 named", {{0, 0, 1366, 768}, 1.5, WindowsOpens(144), {1.25}},
       {{328, 23, 753, 745}, 1}},
      {"names above the toolkit's or below 1 pass over", {{0, 0, 1280, 1024}, 1.5, WindowsOpens(144), {2, 0.5}},
       {{328, 206, 753, 745}, 1}},
      {"fits at the toolkit's: its names unused", {{0, 0, 1920, 1200}, 1.5, WindowsOpens(144), {1}},
       {{328, 82, 1130, 1118}, 1.5}},
      // Not even at one device pixel per layout pixel: at 1, at the top, cut.
      {"1366x768 at 120 DPI, a 50 px taskbar", {{0, 0, 1366, 718}, 1.25, WindowsOpens(120)},
       {{328, 0, 753, 718}, 1}},
      {"1366x768 at 1, a 40 px taskbar", {{0, 0, 1366, 728}, 1, WindowsOpens(96)}, {{328, 0, 753, 728}, 1}},
      {"1024x600 at 1, a panel at the top", {{0, 32, 1024, 568}, 1, QtOpens(1)}, {{271, 32, 753, 568}, 1}},
      {"narrower than the window too", {{0, 0, 640, 480}, 2, QtOpens(2)}, {{0, 0, 640, 480}, 1}},
      // A toolkit scale below 1 is never raised; the window is only cut.
      {"Qt's 0.5 on a tiny screen", {{0, 0, 300, 200}, 0.5, QtOpens(0.5)}, {{0, 0, 300, 200}, 0.5}},
      // Nothing to fit into: as the toolkit opens it.
      {"no work area", {{0, 0, 0, 0}, 1, QtOpens(1)}, {{328, 206, 753, 745}, 1}},
  };
  for (const auto& Row : Rows)
    EXPECT_EQ(PlaceOnScreen(Row.Screen), Row.Placed) << Row.Name;
}

// Whatever the screen: the window inside the area wherever it can be, its
// scale a whole step between 1 and the toolkit's, its shape kept.
TEST(Placement, InsideTheAreaAtAnyScreen)
{
  for (const double Scale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0})
    for (int Width = 640; Width <= 3840; Width += 97)
      for (int Height = 480; Height <= 2160; Height += 61) {
        const TScreenFacts Screen{{0, 0, Width, Height}, Scale, QtOpens(Scale)};
        const TPlacement Placed = PlaceOnScreen(Screen);
        const TBounds& Outer = Placed.Outer;
        const std::string Where = std::to_string(Width) + "x" + std::to_string(Height) + " at " + std::to_string(Scale);
        ASSERT_GE(Outer.Left, 0) << Where;
        ASSERT_GE(Outer.Top, 0) << Where;
        ASSERT_LE(Outer.Left + Outer.Width, Width) << Where;
        ASSERT_LE(Outer.Top + Outer.Height, Height) << Where;
        ASSERT_GE(Placed.Scale, 1.0) << Where;
        ASSERT_LE(Placed.Scale, Scale) << Where;
        ASSERT_EQ(Placed.Scale * ScaleSteps, double(int(Placed.Scale * ScaleSteps))) << Where;
        // The stored shape at the chosen scale; cut to the area only at 1
        // (or at a toolkit's scale below it).
        EXPECT_NEAR(Outer.Width, std::min(753 * Placed.Scale, double(Width)), 1.0) << Where;
        EXPECT_NEAR(Outer.Height, std::min(745 * Placed.Scale, double(Height)), 1.0) << Where;
        if (Placed.Scale > 1) {
          EXPECT_NEAR(Outer.Width, 753 * Placed.Scale, 1.0) << Where;
          EXPECT_NEAR(Outer.Height, 745 * Placed.Scale, 1.0) << Where;
        }
        if (Placed.Scale < Scale) {
          // Lowered no further than it had to be: a step more would not fit.
          // (Measured as the toolkit opens it, at its own scale.)
          const double Larger = (Placed.Scale + Steps(1)) / Scale;
          EXPECT_TRUE(Screen.Opens.Width * Larger > Width || Screen.Opens.Height * Larger > Height) << Where;
        }
      }
}

namespace {

class PlacedForm : public testing::Test {
protected:
  void SetUp() override
  {
    Fake().Reset();
    Form = std::make_unique<TTestForm>(nullptr);
    LoadFormLayout(*Form, BaseLayout, "test.ui");  // stored at 100,50 400x300
  }
  void TearDown() override { Form.reset(); }

  std::vector<std::string> Places() const { return Fake().LogOf("TestForm.Place"); }

  std::unique_ptr<TTestForm> Form;
};

} // namespace

TEST_F(PlacedForm, PlacedBeforeItShows)
{
  Fake().Screen = TScreenFacts{{0, 0, 1366, 768}, 1.5, {150, 75, 600, 450}};
  Form->Show();
  const std::vector<std::string> Log = Fake().LogOf("TestForm.");
  const auto Placed = std::find(Log.begin(), Log.end(), "TestForm.Place 150,75,600x450 @1.5");
  const auto Shown = std::find(Log.begin(), Log.end(), "TestForm.Show");
  ASSERT_NE(Placed, Log.end());
  EXPECT_LT(Placed, Shown);
  EXPECT_EQ(Form->Placement(), (TPlacement{{150, 75, 600, 450}, 1.5}));
  Form->Show();  // shown already: not placed again
  EXPECT_EQ(Places().size(), 1u);
}

TEST_F(PlacedForm, PlacedAgainWhenItsScreenChanges)
{
  Fake().Screen = TScreenFacts{{0, 0, 1920, 1080}, 1, {100, 50, 400, 300}};
  Form->ScreenChanged();  // no window yet: nothing
  Form->Show();
  Fake().Screen = TScreenFacts{{0, 0, 1024, 600}, 3, {300, 150, 1200, 900}};
  Form->ScreenChanged();
  EXPECT_EQ(Places(), (std::vector<std::string>{"TestForm.Place 100,50,400x300 @1",
                                                "TestForm.Place 224,0,800x600 @2"}));
  EXPECT_EQ(Form->Placement(), (TPlacement{{224, 0, 800, 600}, 2}));
}

TEST_F(PlacedForm, MovedByTheUserLeftAlone)
{
  Fake().Screen = TScreenFacts{{0, 0, 1920, 1080}, 1, {100, 50, 400, 300}};
  Form->Show();
  Fake().MovedByUser = true;
  Fake().Screen = TScreenFacts{{0, 0, 300, 200}, 1, {100, 50, 400, 300}};
  Form->ScreenChanged();
  Form->SetBounds({0, 0, 350, 250});
  EXPECT_EQ(Places().size(), 1u);
}

TEST_F(PlacedForm, BoundsSetOnAShownWindowPlacedByTheRule)
{
  Fake().Screen = TScreenFacts{{0, 0, 1366, 768}, 1, {100, 50, 400, 300}};
  Form->Show();
  Fake().Screen->Opens = {1200, 700, 400, 300};
  Form->SetBounds({1200, 700, 400, 300});
  EXPECT_EQ(Places().back(), "TestForm.Place 966,468,400x300 @1");
}

TEST_F(PlacedForm, BackendThatCannotTellOpensItAsStored)
{
  Form->Show();
  EXPECT_TRUE(Places().empty());
  EXPECT_EQ(Form->Placement(), std::nullopt);
  EXPECT_EQ(Fake().LogOf("TestForm.SetBounds"), (std::vector<std::string>{"TestForm.SetBounds 100,50,400x300"}));
}
