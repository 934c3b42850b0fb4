// The yardstick for the program's start-up: a window with the same 24
// controls at the same places, with the same texts, in the machine's PT Sans
// (fonts-paratype), built in code with stock Qt widgets, so that
// measure-startup.sh can tell what the stored layout, its loader, the carried
// face, the icon and our control classes add to a plain Qt start.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace {

QFont BigFont()
{
  QFont Font(QStringLiteral("PT Sans"));
  Font.setPixelSize(21);
  return Font;
}

void AddLabel(QWidget* Form, const QRect& Bounds, const char* Caption)
{
  auto* Label = new QLabel(QString::fromUtf8(Caption), Form);
  Label->setFont(BigFont());
  Label->setGeometry(Bounds);
  Label->adjustSize();
}

void AddEdit(QWidget* Form, const QRect& Bounds)
{
  auto* Edit = new QLineEdit(Form);
  Edit->setGeometry(Bounds);
}

} // namespace

int main(int ArgumentCount, char* Arguments[])
{
  QApplication App(ArgumentCount, Arguments);

  QWidget Form;
  Form.setWindowTitle(QStringLiteral("BareForm"));
  QFont WindowFont(QStringLiteral("PT Sans"));
  WindowFont.setPixelSize(11);
  Form.setFont(WindowFont);
  // What the program's window spans when no window manager frames it, as in
  // the benchmark.
  Form.setGeometry(328, 206, 753, 745);

  AddLabel(&Form, {8, 384, 387, 24}, "С первого склада в первую школу отвезут:");
  AddLabel(&Form, {8, 416, 397, 24}, "С первого склада во вторую школу отвезут:");
  AddLabel(&Form, {8, 448, 425, 24}, "Со второго склада в первую школу перевезут: ");
  AddLabel(&Form, {8, 480, 435, 24}, "Со второго склада во вторую школу перевезут: ");
  AddLabel(&Form, {8, 576, 327, 24}, "Ответ: стоимость перевозки хлеба:");
  AddLabel(&Form, {336, 576, 5, 24}, "");
  AddLabel(&Form, {448, 480, 5, 24}, "");
  AddLabel(&Form, {400, 384, 5, 24}, "");
  AddLabel(&Form, {408, 416, 5, 24}, "");
  AddLabel(&Form, {440, 448, 5, 24}, "");
  AddLabel(&Form, {8, 208, 570, 24}, "Стоимость перевозки хлеба с первого склада в первую школу:");
  AddLabel(&Form, {8, 240, 580, 24}, "Стоимость перевозки хлеба с первого склада во вторую школу:");
  AddLabel(&Form, {8, 272, 580, 24}, "Стоимость перевозки хлеба со второго склада в первую школу:");
  AddLabel(&Form, {8, 304, 590, 24}, "Стоимость перевозки хлеба со второго склада во вторую школу:");

  auto* Button = new QPushButton(QString::fromUtf8("Решить"), &Form);
  Button->setGeometry(256, 344, 75, 25);

  auto* Memo = new QTextEdit(&Form);
  Memo->setFont(BigFont());
  Memo->setGeometry(64, 16, 449, 153);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setPlainText(QString::fromUtf8(
      "Условие: В городе имеются два склада хлеба и \n"
      "две школы. Ежедневно с первого склада \n"
      "вывозят             кг хлеба, а со второго -         кг \n"
      "хлеба,  причем в первую школу -          кг, а во \n"
      "вторую -         кг. Нужно так спланировать \n"
      "перевозки, \n"
      "чтобы их стоимость была минимальной."));

  AddEdit(&Form, {152, 120, 33, 21});
  AddEdit(&Form, {368, 96, 33, 21});
  AddEdit(&Form, {160, 72, 33, 21});
  AddEdit(&Form, {424, 72, 33, 21});
  AddEdit(&Form, {584, 208, 33, 21});
  AddEdit(&Form, {592, 240, 33, 21});
  AddEdit(&Form, {592, 272, 33, 21});
  AddEdit(&Form, {600, 304, 33, 21});

  Form.show();
  return App.exec();
}
