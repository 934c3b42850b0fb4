/*
 * Turns each form and control into an element of the page that is known here by an integer number.
 * A peer gets its number from the page when it is constructed and passes it with its later DOM
 * calls. Form and button peers also enter themselves in two maps, through which a new control
 * finds its form's number and a click finds its TButton. Events come back through BreadDomEvent,
 * which looks the number up again, so the maps and the open boxes have to match what still exists.
 */
#include "forms/web/WebBackend.h"

#include "forms/Controls.h"
#include "forms/Forms.h"
#include "forms/Gate.h"
#include "numbers/DecimalSeparator.h"
#include "web/Dom.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The face the layouts name, and the one the page carries in its place.
const std::string StoredFace = "MS Sans Serif";
const std::string CarriedFace = "PT Sans";
// PT Sans's line (ascender + descender) in its em: a font height given as a
// cell height (positive) is this many em heights.
constexpr double CarriedCellPerEm = 1.294;
// What the frame of the stored layouts' windows took of their outer bounds.
constexpr int FrameWidth = 16;
constexpr int FrameHeight = 39;

// Takes over a C string that has to be released with free: the text is copied first, then the
// buffer goes. A null pointer gives an empty string, and free accepts null.
std::string TakeText(char* Text)
{
  std::string Result = Text ? Text : "";
  std::free(Text);
  return Result;
}

int Rgb(TColor Color)
{
  // A colour that is not listed falls through to the last return and is drawn black.
  switch (Color) {
  case TColor::BtnFace: return 0xF0F0F0;
  case TColor::Window:
  case TColor::White: return 0xFFFFFF;
  case TColor::BtnText:
  case TColor::WindowText:
  case TColor::Black: return 0x000000;
  }
  return 0x000000;
}

void SetDomFont(int Number, const TFont& Font)
{
  const std::string& Face = Font.Name == StoredFace ? CarriedFace : Font.Name;
  // A negative height is already the em height, so -11 gives 11 pixels. A positive one is a cell
  // height and is divided: 13 / 1.294 gives about 10.05 pixels.
  const double Pixels = Font.Height < 0 ? -Font.Height : Font.Height / CarriedCellPerEm;
  const int Styles = (Font.Style.Bold ? BreadDomBold : 0) | (Font.Style.Italic ? BreadDomItalic : 0) |
                     (Font.Style.Underline ? BreadDomUnderline : 0) | (Font.Style.StrikeOut ? BreadDomStrikeOut : 0);
  BreadDomSetFont(Number, Face.c_str(), Pixels, Rgb(Font.Color), Styles);
}

class TWebFormPeer;

// The peers the page's events are for, by their numbers.
std::unordered_map<int, TButton*>& Buttons()
{
  // Built at the first call, so the map exists whenever a peer first needs it, whatever the order
  // of static initialisation.
  static std::unordered_map<int, TButton*> Map;
  return Map;
}
std::unordered_map<int, TWebFormPeer*>& Forms()
{
  static std::unordered_map<int, TWebFormPeer*> Map;
  return Map;
}

// What every control's peer does: one DOM call each.
template <class TPeerBase>
class TWebControlPeer : public TPeerBase {
public:
  TWebControlPeer(int Form, int Class) : Number(BreadDomCreateControl(Form, Class)) {}

  void SetBounds(const TBounds& Bounds) override
  {
    BreadDomSetBounds(Number, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
  }
  void SetFont(const TFont& Font) override { SetDomFont(Number, Font); }
  void SetEnabled(bool Enabled) override { BreadDomSetEnabled(Number, Enabled ? 1 : 0); }
  void SetAccessibleName(const std::string& Name) override { BreadDomSetAccessibleName(Number, Name.c_str()); }
  void SetAccessibleDescription(const std::string& Description) override
  {
    BreadDomSetAccessibleDescription(Number, Description.c_str());
  }

  // Public so that NumberOf can read it from outside. It is const: the maps and the page refer to
  // the peer by this number for its whole life.
  const int Number;
};

// The page's number of any of our peers.
int NumberOf(const TControlPeer* Peer);

class TWebLabelPeer : public TWebControlPeer<TLabelPeer> {
public:
  explicit TWebLabelPeer(int Form) : TWebControlPeer(Form, BreadDomLabel) {}
  void SetCaption(const std::string& Caption) override { BreadDomSetText(Number, Caption.c_str()); }
  void SetAutoSize(bool On) override { BreadDomSetAutoSize(Number, On ? 1 : 0); }
  void SetFocusControl(TControlPeer* Control) override { BreadDomSetLabelFor(Number, NumberOf(Control)); }
};

class TWebEditPeer : public TWebControlPeer<TEditPeer> {
public:
  explicit TWebEditPeer(int Form) : TWebControlPeer(Form, BreadDomEdit) { BreadDomSetMaxLength(Number, TEdit::MaxLength); }
  void SetText(const std::string& Text) override { BreadDomSetText(Number, Text.c_str()); }
  std::string Text() const override { return TakeText(BreadDomText(Number)); }
};

class TWebMemoPeer : public TWebControlPeer<TMemoPeer> {
public:
  explicit TWebMemoPeer(int Form) : TWebControlPeer(Form, BreadDomMemo) {}
  void SetLines(const std::vector<std::string>& Lines) override
  {
    std::string Text;
    // The break goes between lines, not after the last: "a" and "b" become "a\nb", which Lines
    // splits into the same two.
    for (std::size_t I = 0; I < Lines.size(); ++I)
      Text += (I == 0 ? "" : "\n") + Lines[I];
    BreadDomSetText(Number, Text.c_str());
  }
  std::vector<std::string> Lines() const override
  {
    const std::string Text = TakeText(BreadDomText(Number));
    std::vector<std::string> Result;
    // Without this an empty text would come back as one empty line. It also means that a memo set
    // to a single empty line reads back as none.
    if (Text.empty())
      return Result;
    std::size_t Start = 0;
    for (std::size_t Break; (Break = Text.find('\n', Start)) != std::string::npos; Start = Break + 1)
      Result.push_back(Text.substr(Start, Break - Start));
    // What follows the last break is a line too, even when empty: "a\n" gives "a" and "".
    Result.push_back(Text.substr(Start));
    return Result;
  }
  void SetLinePitch(int Pixels) override { BreadDomSetLinePitch(Number, Pixels); }
  void SetTextOrigin(int Left, int Top) override { BreadDomSetTextOrigin(Number, Left, Top); }
  int LineTop(int Index) const override { return BreadDomLineTop(Number, Index); }
};

class TWebButtonPeer : public TWebControlPeer<TButtonPeer> {
public:
  // The base constructor has already fetched Number, so it can serve as the key here. The map
  // keeps a plain pointer, so the button must outlive this peer.
  TWebButtonPeer(int Form, TButton& Button) : TWebControlPeer(Form, BreadDomButton) { Buttons()[Number] = &Button; }
  // After this a late click with this number finds no button and is ignored.
  ~TWebButtonPeer() override { Buttons().erase(Number); }
  void SetCaption(const std::string& Caption) override { BreadDomSetText(Number, Caption.c_str()); }
};

class TWebFormPeer : public TFormPeer {
public:
  explicit TWebFormPeer(TForm& Form) : Form(Form), Number(BreadDomCreateForm()) { Forms()[Number] = this; }
  ~TWebFormPeer() override { Forms().erase(Number); }

  void SetCaption(const std::string& Caption) override { BreadDomSetText(Number, Caption.c_str()); }
  // The page shows the client area: the outer bounds less the frame.
  void SetBounds(const TBounds& Bounds) override
  {
    // The position is dropped and the form sits at 0, 0. Outer bounds of 300 by 200 give a client
    // area of 284 by 161, and bounds smaller than the frame give 0 rather than a negative size.
    BreadDomSetBounds(Number, 0, 0, std::max(0, Bounds.Width - FrameWidth), std::max(0, Bounds.Height - FrameHeight));
  }
  void SetColor(TColor Color) override { BreadDomSetColor(Number, Rgb(Color)); }
  void SetFont(const TFont& Font) override { SetDomFont(Number, Font); }
  void SetTabOrder(const std::vector<TControlPeer*>& Order) override
  {
    // The stops of the previous order are set to -1 first, so a control left out of the new order
    // does not keep its old place.
    for (const int Stop : Stops)
      BreadDomSetTabOrder(Stop, -1);
    Stops.clear();
    for (std::size_t I = 0; I < Order.size(); ++I) {
      Stops.push_back(NumberOf(Order[I]));
      BreadDomSetTabOrder(Stops.back(), static_cast<int>(I));
    }
  }
  void Show() override
  {
    BreadDomShowForm(Number, 1);
    Shown = true;
  }
  void Close() override
  {
    // The form may refuse here and then stays shown. CloseNow hides it without asking.
    if (Form.CloseRequested())
      CloseNow();
  }
  void CloseNow() override
  {
    BreadDomShowForm(Number, 0);
    Shown = false;
  }
  bool Visible() const override { return Shown; }

private:
  TForm& Form;
  const int Number;
  std::vector<int> Stops;
  bool Shown = false;
};

// The control peers derive from different instances of the template and so share no base that
// holds Number, which is why each class is tried in turn. A new kind of control peer needs its own
// branch, or it is answered with 0, as null is.
int NumberOf(const TControlPeer* Peer)
{
  if (!Peer)
    return 0;
  if (const auto* Label = dynamic_cast<const TWebLabelPeer*>(Peer))
    return Label->Number;
  if (const auto* Edit = dynamic_cast<const TWebEditPeer*>(Peer))
    return Edit->Number;
  if (const auto* Memo = dynamic_cast<const TWebMemoPeer*>(Peer))
    return Memo->Number;
  if (const auto* Button = dynamic_cast<const TWebButtonPeer*>(Peer))
    return Button->Number;
  return 0;
}

int FormNumber(TFormPeer& Form)
{
  // The map is keyed by number, so the peer is searched for by its address.
  for (const auto& [Number, Peer] : Forms())
    if (Peer == &Form)
      return Number;
  throw std::logic_error("a control's form has no peer of this backend");
}

} // namespace

// ---- the backend ------------------------------------------------------------

std::string TWebBackend::DefaultTitle() const { return "bread-transport"; }

void TWebBackend::Start()
{
  // The separator is read before Started turns true, so a started backend already has it.
  LanguageChanged();
  IsStarted = true;
}

void TWebBackend::LanguageChanged()
{
  try {
    SetDecimalSeparator(TakeText(BreadDomDecimalSeparator()));
  } catch (const std::invalid_argument&) {
    SetDecimalSeparator(".");  // a language whose separator the conversions cannot take
  }
}

TBackend::TLayoutText TWebBackend::FindLayout(const std::string& FormClass) const
{
  // Where is filled in even if the file cannot be opened, so the caller can name the path, such as
  // /forms/TForm1.ui. Text then stays without a value, which differs from the empty string of an
  // empty file.
  TLayoutText Layout{"/forms/" + FormClass + ".ui", std::nullopt};
  std::ifstream File(Layout.Where, std::ios::binary);
  if (File)
    Layout.Text = std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
  return Layout;
}

void TWebBackend::ShowErrorBox(const std::string& Title, const std::string& Text, TForm*, std::function<void()> Closed)
{
  // Closed is kept under the box's number until BoxClosed is called with it.
  OpenBoxes[BreadDomShowErrorBox(Title.c_str(), Text.c_str())] = std::move(Closed);
}

void TWebBackend::BoxClosed(int Box)
{
  const auto Found = OpenBoxes.find(Box);
  if (Found == OpenBoxes.end())
    return;
  // The entry is moved out and erased before the call, so Closed can open another box and change
  // the map, and a second event for the same box finds nothing.
  std::function<void()> Closed = std::move(Found->second);
  OpenBoxes.erase(Found);
  if (Closed)
    Closed();
}

std::unique_ptr<TFormPeer> TWebBackend::CreatePeer(TForm& Form) { return std::make_unique<TWebFormPeer>(Form); }

std::unique_ptr<TLabelPeer> TWebBackend::CreatePeer(TLabel&, TFormPeer& Form)
{
  // FormNumber runs first: if the form has no peer here, it throws before an element is made.
  return std::make_unique<TWebLabelPeer>(FormNumber(Form));
}

std::unique_ptr<TEditPeer> TWebBackend::CreatePeer(TEdit&, TFormPeer& Form)
{
  return std::make_unique<TWebEditPeer>(FormNumber(Form));
}

std::unique_ptr<TMemoPeer> TWebBackend::CreatePeer(TMemo&, TFormPeer& Form)
{
  return std::make_unique<TWebMemoPeer>(FormNumber(Form));
}

std::unique_ptr<TButtonPeer> TWebBackend::CreatePeer(TButton& Control, TFormPeer& Form)
{
  // The button itself is passed on, as its peer has to link the page's number to the object whose
  // Click is called.
  return std::make_unique<TWebButtonPeer>(FormNumber(Form), Control);
}

TBackend& WindowBackend()
{
  static TWebBackend Backend;
  return Backend;
}

// Called from the page by its C name; EMSCRIPTEN_KEEPALIVE stops the linker from dropping a
// function that no C++ code calls. Control holds a button's number for a click and a box's number
// for a closed box.
extern "C" EMSCRIPTEN_KEEPALIVE int BreadDomEvent(int Control, int Event)
{
  auto& Backend = static_cast<TWebBackend&>(WindowBackend());
  switch (Event) {
  case BreadDomClick:
    if (const auto Found = Buttons().find(Control); Found != Buttons().end())
      Found->second->Click();
    break;
  case BreadDomBoxClosed:
    Backend.BoxClosed(Control);
    break;
  case BreadDomLanguageChanged:
    Backend.LanguageChanged();
    break;
  default:
    break;
  }
  // Read after the event has been handled, so the answer includes a command that the event itself
  // has started.
  return CommandGate().Shut() ? 1 : 0;
}
