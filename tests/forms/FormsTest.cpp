// Forms made from stored layouts on a backend of no toolkit: the fields and
// handlers bound by name, the refusals of the binder, the peers made only
// for a layout that is accepted, and the order in which each peer hears of
// its state.

#include "forms/FormLibrary.h"
#include "tests/forms/FakeBackend.h"
#include "tests/forms/TestLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FormsTest : public testing::Test {
protected:
  void SetUp() override { Fake().Reset(); }

  std::unique_ptr<TTestForm> Load(const std::string& Layout)
  {
    auto Form = std::make_unique<TTestForm>(nullptr);
    LoadFormLayout(*Form, Layout, "test.ui");
    return Form;
  }
};

class TFormWithoutLayout : public TForm {
public:
  explicit TFormWithoutLayout(TComponent* Owner) : TForm(Owner) {}
  const TPublishedTable& PublishedTable() const override
  {
    static const TPublishedTable Table{"TFormWithoutLayout", {}};
    return Table;
  }
};

// A form that publishes a field of a class its control is not.
class TMistypedForm : public TForm {
public:
  TLabel* Entry1 = nullptr;
  void GoClick(TObject*) {}
  explicit TMistypedForm(TComponent* Owner) : TForm(Owner) {}
  const TPublishedTable& PublishedTable() const override
  {
    static const TPublishedTable Table{"TTestForm", {
        Published("Entry1", &TMistypedForm::Entry1),
        Published("GoClick", &TMistypedForm::GoClick),
    }};
    return Table;
  }
};

} // namespace

TEST_F(FormsTest, FieldsFilledAndHandlersBound)
{
  const auto Form = Load(BaseLayout);
  ASSERT_TRUE(Form->Caption1 && Form->Entry1 && Form->Note && Form->Go);
  EXPECT_EQ(Form->Name(), "TestForm");
  EXPECT_EQ(Form->Caption(), "Test form");
  EXPECT_EQ(Form->Caption1->FocusControl(), Form->Entry1);
  EXPECT_EQ(Form->Note->Lines(), (std::vector<std::string>{"first ", "  second"}));
  EXPECT_EQ(Form->Entry1->Font(), Form->Font());
  EXPECT_TRUE(Form->Entry1->ParentFont());
  EXPECT_EQ(Form->TabOrder(), (std::vector<TControl*>{Form->Go, Form->Note, Form->Entry1}));
  EXPECT_TRUE(Form->Go->TabStop());
  EXPECT_FALSE(Form->Caption1->TabStop());
  Form->Go->Click();
  EXPECT_EQ(Form->Clicks, 1);
  EXPECT_EQ(Form->LastSender, static_cast<TObject*>(Form->Go));
}

TEST_F(FormsTest, BinderRefuses)
{
  const struct {
    const char* Name;
    std::string Layout;
    std::string Message;
  } Rows[] = {
      {"field's control missing", LayoutWith("name=\"Entry1\"", "name=\"Entry2\""),
       "TestForm: the layout has no component Entry1"},
      {"field's control of another class", LayoutWith("<widget class=\"TEdit\"", "<widget class=\"TLabel\""),
       "TestForm: Entry1 is a TLabel, not the class of its field"},
      {"event names no handler", LayoutWith("<string>GoClick</string>", "<string>StopClick</string>"),
       "TestForm: Go.OnClick names 'StopClick', which is not a published handler"},
      {"event names a field", LayoutWith("<string>GoClick</string>", "<string>Entry1</string>"),
       "TestForm: Go.OnClick names 'Entry1', which is not a published handler"},
      {"event names nothing", LayoutWith("<string>GoClick</string>", "<string></string>"),
       "TestForm: Go.OnClick names '', which is not a published handler"},
      {"another form's layout", LayoutWith("<class>TTestForm</class>", "<class>TForm1</class>"),
       "TestForm: the layout is that of TForm1, not of TTestForm"},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    Fake().PeersMade = 0;
    try {
      Load(Row.Layout);
      ADD_FAILURE() << "made";
    } catch (const Exception& Error) {
      EXPECT_EQ(Error.Message(), Row.Message);
    }
    EXPECT_EQ(Fake().PeersMade, 0) << "a window was made of a refused layout";
  }
}

TEST_F(FormsTest, FieldOfAnotherClassThanItsControl)
{
  TMistypedForm Form(nullptr);
  try {
    LoadFormLayout(Form, BaseLayout, "test.ui");
    FAIL() << "made";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "TestForm: Entry1 is a TEdit, not the class of its field");
  }
}

TEST_F(FormsTest, LayoutOfTheClassFromTheBackend)
{
  Fake().Layouts["TTestForm"] = BaseLayout;
  TTestForm Form(nullptr);
  LoadFormLayout(Form);
  EXPECT_TRUE(Form.Go);
  TFormWithoutLayout Missing(nullptr);
  try {
    LoadFormLayout(Missing);
    FAIL() << "made";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "Layout fake:TFormWithoutLayout not found");
  }
}

// The window and its controls' peers are made once everything is bound, in
// the layout's order; each hears of its own state (a control that takes the
// form's font hears of none), then the captions are tied and the tab order
// set, and only then does every control learn the layout is loaded.
TEST_F(FormsTest, PeersMadeInOrderWithTheirState)
{
  const auto Form = Load(BaseLayout);
  const std::vector<std::string> Expected = {
      "TestForm.made",
      "TestForm.SetCaption Test form",
      "TestForm.SetBounds 100,50,400x300",
      "TestForm.SetColor 2",
      "TestForm.SetFont MS Sans Serif/-11/3",
      "Caption1.made",
      "Caption1.SetBounds 8,8,5x24",
      "Caption1.SetFont MS Sans Serif/-21/4/BI",
      "Caption1.SetCaption Подпись & <b>",
      "Caption1.SetAutoSize on",
      "Entry1.made",
      "Entry1.SetBounds 8,40,33x21",
      "Entry1.SetAccessibleName Entry",
      "Note.made",
      "Note.SetBounds 8,70,200x100",
      "Note.SetFont MS Sans Serif/24/3",
      "Note.SetLines 2",
      "Note.SetLinePitch 20",
      "Note.SetTextOrigin 3,5",
      "Go.made",
      "Go.SetBounds 250,40,75x25",
      "Go.SetCaption Go",
      "Caption1.SetFocusControl peer",
      "TestForm.SetTabOrder 3",
      "Caption1.Loaded",
      "Entry1.Loaded",
      "Note.Loaded",
      "Go.Loaded",
  };
  EXPECT_EQ(Fake().Log, Expected);
}

// What a peer holds of the user's typing is the control's text; before the
// window and after it the control holds its own.
TEST_F(FormsTest, TextsLiveInThePeerWhileThereIsOne)
{
  TTestForm Form(nullptr);
  Form.AddControl(std::make_unique<TEdit>()).SetName("Typed");
  auto& Edit = static_cast<TEdit&>(*Form.FindControl("Typed"));
  Edit.SetText("12");
  EXPECT_EQ(Edit.Text(), "12");
  Form.CreateWindow();
  EXPECT_EQ(Fake().LogOf("Typed.SetText"), std::vector<std::string>{"Typed.SetText 12"});
  Edit.SetText("3,5");
  EXPECT_EQ(Edit.Text(), "3,5");
  Edit.DestroyPeer();
  EXPECT_EQ(Edit.Text(), "3,5");
}

// Every caption written reaches the peer, in the order written, an
// unchanged one too: the solve command's five writes are all seen.
TEST_F(FormsTest, EveryCaptionWriteReachesThePeer)
{
  const auto Form = Load(BaseLayout);
  Fake().Log.clear();
  Form->Caption1->SetCaption("a");
  Form->Caption1->SetCaption("a");
  Form->Caption1->SetCaption("");
  EXPECT_EQ(Fake().Log, (std::vector<std::string>{"Caption1.SetCaption a", "Caption1.SetCaption a",
                                                  "Caption1.SetCaption "}));
}

TEST_F(FormsTest, ControlAddedToAShownFormGetsItsPeerAtOnce)
{
  const auto Form = Load(BaseLayout);
  Fake().Log.clear();
  auto Label = std::make_unique<TLabel>();
  Label->SetName("Late");
  Label->SetCaption("x");
  Form->AddControl(std::move(Label));
  EXPECT_EQ(Fake().Log, (std::vector<std::string>{"Late.made", "Late.SetBounds 0,0,0x0", "Late.SetCaption x",
                                                  "Late.SetAutoSize on"}));
}

TEST_F(FormsTest, ControlsGoBeforeTheirWindow)
{
  Load(BaseLayout).reset();
  const std::vector<std::string> Gone = {Fake().Log.end() - 5, Fake().Log.end()};
  EXPECT_EQ(Gone, (std::vector<std::string>{"Go.gone", "Note.gone", "Entry1.gone", "Caption1.gone", "TestForm.gone"}));
}
