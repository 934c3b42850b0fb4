// The one reader of the stored layouts: what it makes of a layout, and every
// layout it refuses, with the message the user of a broken build is shown.

#include "forms/Layout.h"
#include "tests/forms/TestLayouts.h"
#include "text/Errors.h"

#include <gtest/gtest.h>

namespace {

// Gives each text the fixed name test.ui, which the reader puts into its messages: the rows of
// Refuses that begin "Layout test.ui could not be read" depend on it.
TLayout Read(const std::string& Text) { return ReadLayout(Text, "test.ui"); }

// Returns a reference into Layout.Controls, so the layout has to outlive the result. A missing
// name throws std::logic_error, which is no Exception: the catch in Accepts lets it pass, and
// GoogleTest fails the whole test with the rows after it not run.
const TLayoutControl& Control(const TLayout& Layout, const std::string& Name)
{
  for (const TLayoutControl& Stored : Layout.Controls)
    if (Stored.Name == Name)
      return Stored;
  throw std::logic_error("no control " + Name);
}

} // namespace

TEST(Layout, FormAndControlsAsStored)
{
  // Kept in a local for the whole test, since Caption, Entry, Note and Go below are references
  // into it.
  const TLayout Layout = Read(BaseLayout);
  EXPECT_EQ(Layout.FormClass, "TTestForm");
  EXPECT_EQ(Layout.FormName, "TestForm");
  EXPECT_EQ(Layout.Caption, "Test form");
  EXPECT_EQ(Layout.Bounds, (TBounds{100, 50, 400, 300}));
  EXPECT_EQ(Layout.Color, TColor::Window);
  EXPECT_EQ(Layout.Font, (TFont{"MS Sans Serif", -11, TColor::WindowText, "DEFAULT_CHARSET", {}}));
  // An ASSERT, not an EXPECT: with fewer controls the indexes 0 and 3 below would read past the
  // end of the vector.
  ASSERT_EQ(Layout.Controls.size(), 4u);
  // The controls keep the order of the XML, Caption1, Entry1, Note, Go, so index 0 is the label
  // and index 3 the button.
  EXPECT_EQ(Layout.Controls[0].Class, "TLabel");
  EXPECT_EQ(Layout.Controls[3].Name, "Go");
  // Follows the tabstops element and not the order of the widgets.
  EXPECT_EQ(Layout.TabOrder, (std::vector<std::string>{"Go", "Note", "Entry1"}));

  const TLayoutControl& Caption = Control(Layout, "Caption1");
  EXPECT_EQ(Caption.Text, "Подпись & <b>");  // entities read, markup is text
  // The stored width of 5 comes back untouched although AutoSize is on: reading measures no text.
  EXPECT_EQ(Caption.Bounds, (TBounds{8, 8, 5, 24}));
  EXPECT_FALSE(Caption.ParentFont);
  // Two of the four style flags are set, for the stored fsBold,fsItalic. This label stores no
  // FontCharset, so DEFAULT_CHARSET does not come from its own properties.
  EXPECT_EQ(Caption.Font, (TFont{"MS Sans Serif", -21, TColor::Black, "DEFAULT_CHARSET", {true, true, false, false}}));
  EXPECT_EQ(Caption.FocusControl, "Entry1");  // a control stored after it
  // No AutoSize is stored for this label, so true is the default; the row "AutoSize off" in
  // Accepts stores false.
  EXPECT_TRUE(Caption.AutoSize);

  const TLayoutControl& Entry = Control(Layout, "Entry1");
  EXPECT_TRUE(Entry.ParentFont);
  EXPECT_EQ(Entry.Font, Layout.Font);  // its own FontHeight is ignored
  EXPECT_EQ(Entry.AccessibleName, "Entry");

  const TLayoutControl& Note = Control(Layout, "Note");
  // The blank after "first" and the two before "second" have to survive the XML reading; trimming
  // either end of a line would fail here.
  EXPECT_EQ(Note.Lines, (std::vector<std::string>{"first ", "  second"}));
  EXPECT_EQ(Note.LinePitch, 20);
  EXPECT_EQ(Note.TextLeft, 3);  // not stored: the default
  EXPECT_EQ(Note.TextTop, 5);
  EXPECT_EQ(Note.Font.Height, 24);        // a cell height, as stored
  EXPECT_EQ(Note.Font.Name, "MS Sans Serif");  // the rest from the form

  const TLayoutControl& Go = Control(Layout, "Go");
  EXPECT_TRUE(Go.HasOnClick);
  EXPECT_EQ(Go.OnClick, "GoClick");
  EXPECT_TRUE(Go.ParentFont);  // no ParentFont and no font of its own
}

// What the reader takes besides the base layout: each row one change.
struct TAccepted {
  const char* Name;
  std::string Layout;
  // Runs on the layout just read and reports through EXPECT macros, so a failed check does not
  // keep the next row from running.
  std::function<void(const TLayout&)> Check;
};

TEST(Layout, Accepts)
{
  // Each LayoutWith changes one place of BaseLayout. In "character references" the hexadecimal 41
  // is 65, an A; 1041 is Б; and 128512 lies above 65,535 and takes four bytes in UTF-8. In the
  // CDATA row the carriage return and line feed have to come back as a single line feed. "a form
  // without fonts" takes out FontHeight alone, so the name, colour and charset still stored have
  // to equal those of TFont{} as well.
  const TAccepted Rows[] = {
      {"styles in brackets, blanks around, all four",
       LayoutWith("fsBold,fsItalic", "[ fsUnderline , fsStrikeOut,fsBold,fsItalic ]"),
       [](const TLayout& L) { EXPECT_EQ(Control(L, "Caption1").Font.Style, (TFontStyles{true, true, true, true})); }},
      {"no style stored: the form's", LayoutWith("<property name=\"FontStyle\" stdset=\"0\"><string>fsBold,fsItalic</string></property>", ""),
       [](const TLayout& L) { EXPECT_EQ(Control(L, "Caption1").Font.Style, TFontStyles{}); }},
      {"an empty buddy is none", LayoutWith("<cstring>Entry1</cstring>", "<cstring> </cstring>"),
       [](const TLayout& L) { EXPECT_EQ(Control(L, "Caption1").FocusControl, ""); }},
      {"a buddy as <string>", LayoutWith("<cstring>Entry1</cstring>", "<string>Note</string>"),
       [](const TLayout& L) { EXPECT_EQ(Control(L, "Caption1").FocusControl, "Note"); }},
      {"AutoSize off", LayoutWith("<property name=\"buddy\">", "<property name=\"AutoSize\" stdset=\"0\"><bool>false</bool></property><property name=\"buddy\">"),
       [](const TLayout& L) { EXPECT_FALSE(Control(L, "Caption1").AutoSize); }},
      {"Windows line ends, a comment, CDATA",
       LayoutWith("<string>Go</string>", "<!-- the caption --><string><![CDATA[G<o>]]>\r\n!</string>"),
       [](const TLayout& L) { EXPECT_EQ(Control(L, "Go").Text, "G<o>\n!"); }},
      {"character references", LayoutWith("<string>Go</string>", "<string>&#x41;&#1041;&#128512;</string>"),
       [](const TLayout& L) { EXPECT_EQ(Control(L, "Go").Text, "AБ😀"); }},
      {"a form without fonts: MS Sans Serif, -11",
       LayoutWith("<property name=\"FontHeight\" stdset=\"0\"><number>-11</number></property>", ""),
       [](const TLayout& L) { EXPECT_EQ(L.Font, TFont{}); }},
      {"no tab stops", LayoutWith("<tabstops><tabstop>Go</tabstop><tabstop>Note</tabstop><tabstop>Entry1</tabstop></tabstops>", ""),
       [](const TLayout& L) { EXPECT_TRUE(L.TabOrder.empty()); }},
      {"an empty OnClick is stored, to be refused as it is bound", LayoutWith("<string>GoClick</string>", "<string></string>"),
       [](const TLayout& L) {
         // Two fields, because an empty OnClick alone could not tell a stored empty name from a
         // button that stores none.
         EXPECT_TRUE(Control(L, "Go").HasOnClick);
         EXPECT_EQ(Control(L, "Go").OnClick, "");
       }},
  };
  for (const TAccepted& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // The try is inside the loop so that one refused row is reported and the next ones are still
    // read.
    try {
      // The temporary layout lives until the end of this statement, so the references Control
      // returns inside Check stay valid.
      Row.Check(Read(Row.Layout));
    } catch (const Exception& Error) {
      ADD_FAILURE() << Error.Message();
    }
  }
}

// A text the reader must turn down. Its message is compared as a whole, so a change of wording, of
// the control named or of the line counted shows up.
struct TRefused {
  const char* Name;
  // Mostly a changed BaseLayout; the rows "not a layout", "no form" and "empty" bring a text of
  // their own.
  std::string Layout;
  std::string Message;  // the whole message
};

TEST(Layout, Refuses)
{
  const TRefused Rows[] = {
      // As the Qt loader said them.
      {"unknown colour of the form", LayoutWith("<string>clWindow</string>", "<string>clMoneyGreen</string>"),
       "TestForm: unknown colour 'clMoneyGreen'"},
      {"unknown font colour", LayoutWith("<string>clBlack</string>", "<string>clRed</string>"),
       "TestForm: unknown colour 'clRed'"},
      {"unknown style", LayoutWith("fsBold,fsItalic", "fsBold,fsShadow"), "TestForm: Caption1: unknown font style 'fsShadow'"},
      {"zero font height", LayoutWith("<number>-21</number>", "<number>0</number>"), "TestForm: Caption1: font height 0"},
      {"zero font height of the form", LayoutWith("<number>-11</number>", "<number>0</number>"),
       "TestForm: TestForm: font height 0"},
      {"buddy names no control", LayoutWith("<cstring>Entry1</cstring>", "<cstring>Entry9</cstring>"),
       "TestForm: Caption1.buddy names 'Entry9', which is not a control of the form"},
      {"buddy names the form", LayoutWith("<cstring>Entry1</cstring>", "<cstring>TestForm</cstring>"),
       "TestForm: Caption1.buddy names 'TestForm', which is not a control of the form"},
      {"buddy on a control that is no label",
       LayoutWith("<property name=\"OnClick\"", "<property name=\"buddy\"><cstring>Note</cstring></property><property name=\"OnClick\""),
       "TestForm: Go has a buddy, which only a label can have"},
      {"OnClick on a control that is no button",
       LayoutWith("<property name=\"LinePitch\"", "<property name=\"OnClick\"><string>GoClick</string></property><property name=\"LinePitch\""),
       "TestForm: Note has no OnClick event"},
      {"not XML at all", LayoutWith("<ui version=\"4.0\">", "<iu version=\"4.0\">"),
       "Layout test.ui could not be read: line 47: </ui> closes <iu>"},
      {"not a layout", "<?xml version=\"1.0\"?><form/>", "Layout test.ui could not be read: its root is <form>, not <ui>"},
      {"no form", "<ui><class>TTestForm</class></ui>", "Layout test.ui could not be read: it has no top widget"},
      {"no form class", LayoutWith("<class>TTestForm</class>", ""), "Layout test.ui could not be read: it names no form class"},
      {"empty", "", "Layout test.ui could not be read: line 1: no document element"},
      {"an unknown entity", LayoutWith("&amp;", "&nbsp;"),
       "Layout test.ui could not be read: line 15: an unknown entity '&nbsp;'"},
      // What only the Windows build's layout tool said until now.
      {"a class of no control", LayoutWith("<widget class=\"TEdit\"", "<widget class=\"QLineEdit\""),
       "TestForm: Entry1: class QLineEdit is none of TLabel, TEdit, TMemo, TButton"},
      {"a property no backend shows", LayoutWith("<property name=\"LinePitch\"", "<property name=\"toolTip\"><string>?</string></property><property name=\"LinePitch\""),
       "TestForm: Note: property toolTip is not one the form library shows"},
      {"a property of another class", LayoutWith("<property name=\"LinePitch\" stdset=\"0\"><number>20</number>", "<property name=\"AutoSize\" stdset=\"0\"><bool>true</bool>"),
       "TestForm: Note: property AutoSize is not one the form library shows"},
      {"a value of the wrong kind", LayoutWith("<number>20</number>", "<string>20</string>"),
       "TestForm: Note: property LinePitch is of the wrong kind"},
      {"a number that is none", LayoutWith("<number>20</number>", "<number>2O</number>"),
       "TestForm: Note: property LinePitch is no number"},
      {"a bool that is none", LayoutWith("<bool>true</bool>", "<bool>yes</bool>"),
       "TestForm: Entry1: property ParentFont is no bool"},
      {"two values", LayoutWith("<number>20</number>", "<number>20</number><number>21</number>"),
       "TestForm: Note: property LinePitch holds 2 values"},
      {"a value of a kind no backend reads", LayoutWith("<number>20</number>", "<double>20</double>"),
       "TestForm: Note: property LinePitch has a <double>, which the form library does not read"},
      {"a control inside a control", LayoutWith("<property name=\"text\"><string>Go</string></property>",
                                                "<widget class=\"TLabel\" name=\"Inner\"/>"),
       "TestForm: Go: controls inside controls are not supported"},
      {"two controls of one name", LayoutWith("name=\"Go\"", "name=\"Note\""),
       "TestForm: Note: every control needs a name of its own"},
      {"no geometry", LayoutWith("<property name=\"geometry\"><rect><x>250</x><y>40</y><width>75</width><height>25</height></rect></property>", ""),
       "TestForm: Go: no geometry"},
      {"negative size", LayoutWith("<width>75</width>", "<width>-75</width>"), "TestForm: Go: negative size"},
      {"negative line pitch", LayoutWith("<number>20</number>", "<number>-1</number>"), "TestForm: Note: negative line pitch"},
      {"a tab stop of no control", LayoutWith("<tabstop>Note</tabstop>", "<tabstop>Notes</tabstop>"),
       "TestForm: the tab stop 'Notes' is not a control of the form"},
      {"a tab stop twice", LayoutWith("<tabstop>Note</tabstop>", "<tabstop>Go</tabstop>"),
       "TestForm: 'Go' stands twice in the tab order"},
  };
  for (const TRefused& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    try {
      // The result is dropped: only the throw counts. If Read returns, the next statement records
      // the failure and the loop goes on.
      Read(Row.Layout);
      ADD_FAILURE() << "read without a word";
    } catch (const Exception& Error) {
      EXPECT_EQ(Error.Message(), Row.Message);
    }
  }
}
