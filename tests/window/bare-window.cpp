// The yardstick for the program's start-up: a window with the same 24
// controls at the same places, with the same texts, in the machine's PT Sans
// (fonts-paratype), built in code with stock Qt widgets, so that
// measure-startup.sh can tell what the program's loader, the carried face,
// the icon and our control classes add to a plain Qt start. What it builds
// comes from the program's own layout, Unit1.ui, read with Qt's XML reader
// (a resource of this program).
#include "tests/support/QtStoredLayout.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <cstdio>

namespace {

QFont Face(int FontHeight)
{
  QFont Font(QStringLiteral("PT Sans"));
  Font.setPixelSize(-FontHeight);
  return Font;
}

void Add(QWidget* Form, const TQtStoredWidget& Stored)
{
  QWidget* Control = nullptr;
  if (Stored.Class == QLatin1String("TLabel")) {
    auto* Label = new QLabel(Stored.Text, Form);
    Control = Label;
  } else if (Stored.Class == QLatin1String("TEdit")) {
    Control = new QLineEdit(Form);
  } else if (Stored.Class == QLatin1String("TButton")) {
    Control = new QPushButton(Stored.Text, Form);
  } else if (Stored.Class == QLatin1String("TMemo")) {
    auto* Memo = new QTextEdit(Form);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setPlainText(Stored.Lines.join(QLatin1Char('\n')));
    Control = Memo;
  } else {
    return;
  }
  if (!Stored.ParentFont && Stored.FontHeight < 0)
    Control->setFont(Face(Stored.FontHeight));
  Control->setGeometry(Stored.Bounds);
  if (auto* Label = qobject_cast<QLabel*>(Control))
    Label->adjustSize();
}

} // namespace

int main(int ArgumentCount, char* Arguments[])
{
  QApplication App(ArgumentCount, Arguments);
  const auto Layout = ReadQtStoredLayout(QStringLiteral(":/layout/Unit1.ui"));
  if (!Layout) {
    std::fprintf(stderr, "bare-window: the layout cannot be read\n");
    return 1;
  }

  QWidget Form;
  Form.setWindowTitle(QStringLiteral("BareForm"));
  Form.setFont(Face(Layout->Form.FontHeight));
  // What the program's window spans when no window manager frames it, as in
  // the benchmark.
  Form.setGeometry(Layout->Form.Bounds);
  for (const TQtStoredWidget& Control : Layout->Controls)
    Add(&Form, Control);

  Form.show();
  return App.exec();
}
