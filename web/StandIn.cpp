// What the page runs until the form library has its web backend: a small
// form made through web/Dom.h, one control of each class, whose button
// converts the typed text with the core's own conversion and shows the
// result, or the error in the error box. So the page (its script, its wasm,
// its DOM side, its face, its offline copy) is whole before the window comes.

#include "web/Dom.h"

#include "numbers/Conversions.h"
#include "numbers/DecimalSeparator.h"
#include "text/Errors.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* Face = "PT Sans";
constexpr const char* ErrorTitle = "bread-transport";

struct TStandIn {
  int Form = 0;
  int Memo = 0;
  int Caption = 0;
  int Entry = 0;
  int Button = 0;
  int Answer = 0;
  int Separator = 0;
  int Box = 0;  // the error box that is up, 0 when none is
};
TStandIn StandIn;

std::string TakeText(char* Text)
{
  std::string Result = Text ? Text : "";
  std::free(Text);
  return Result;
}

void ReadSeparator()
{
  try {
    SetDecimalSeparator(TakeText(BreadDomDecimalSeparator()));
  } catch (const std::invalid_argument&) {
    SetDecimalSeparator(".");  // a language whose separator the conversions cannot take
  }
  BreadDomSetText(StandIn.Separator, ("Десятичный разделитель: «" + DecimalSeparator() + "»").c_str());
}

// One press at a time: none while the error box is up.
void Convert()
{
  if (StandIn.Box != 0)
    return;
  try {
    const double Value = TextToDouble(TakeText(BreadDomText(StandIn.Entry)));
    BreadDomSetText(StandIn.Answer, ("= " + FloatToText(Value)).c_str());
  } catch (...) {
    ShowHandledError([](const Exception& Error) {
      StandIn.Box = BreadDomShowErrorBox(ErrorTitle, ErrorDisplayText(Error).c_str());
    });
  }
}

int Control(int Class, int Left, int Top, int Width, int Height)
{
  const int Made = BreadDomCreateControl(StandIn.Form, Class);
  BreadDomSetBounds(Made, Left, Top, Width, Height);
  return Made;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void BreadDomEvent(int Control, int Event)
{
  if (Event == BreadDomClick && Control == StandIn.Button)
    Convert();
  else if (Event == BreadDomBoxClosed && Control == StandIn.Box)
    StandIn.Box = 0;
  else if (Event == BreadDomLanguageChanged)
    ReadSeparator();
}

int main()
{
  StandIn.Form = BreadDomCreateForm();
  BreadDomSetBounds(StandIn.Form, 0, 0, 520, 260);
  BreadDomSetText(StandIn.Form, "Перевозка хлеба");
  BreadDomSetColor(StandIn.Form, 0xF0F0F0);
  BreadDomSetFont(StandIn.Form, Face, 16, 0x000000, 0);
  StandIn.Memo = Control(BreadDomMemo, 8, 8, 504, 96);
  BreadDomSetText(StandIn.Memo,
                  "Здесь будет окно задачи о перевозке хлеба. Пока страница проверяет себя: "
                  "введите число и нажмите «Проверить».");
  BreadDomSetAccessibleName(StandIn.Memo, "Пояснение");
  StandIn.Caption = Control(BreadDomLabel, 8, 120, 120, 24);
  BreadDomSetText(StandIn.Caption, "Число:");
  BreadDomSetAutoSize(StandIn.Caption, 1);
  StandIn.Entry = Control(BreadDomEdit, 136, 118, 160, 26);
  BreadDomSetMaxLength(StandIn.Entry, 1000);
  BreadDomSetLabelFor(StandIn.Caption, StandIn.Entry);
  BreadDomSetAccessibleDescription(StandIn.Entry, "Целое или десятичное число");
  StandIn.Button = Control(BreadDomButton, 304, 118, 100, 26);
  BreadDomSetText(StandIn.Button, "Проверить");
  StandIn.Answer = Control(BreadDomLabel, 8, 160, 5, 24);
  BreadDomSetAutoSize(StandIn.Answer, 1);
  StandIn.Separator = Control(BreadDomLabel, 8, 200, 5, 24);
  BreadDomSetAutoSize(StandIn.Separator, 1);
  BreadDomSetTabOrder(StandIn.Memo, 0);
  BreadDomSetTabOrder(StandIn.Entry, 1);
  BreadDomSetTabOrder(StandIn.Button, 2);
  ReadSeparator();
  BreadDomShowForm(StandIn.Form, 1);
  BreadDomFocus(StandIn.Entry);
  return 0;  // the page goes on: the browser's event loop is the program's
}
