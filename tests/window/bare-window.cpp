// The yardstick for the program's start-up: a window with the same 24
// controls at the same places, with the same texts and faces, built in code
// with stock Qt widgets, so that measure-startup.sh can tell what the stored
// layout, its loader and our control classes add to a plain Qt start.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace {

QFont BigFont() {
  QFont font(QStringLiteral("PT Sans"));
  font.setPixelSize(21);
  return font;
}

void AddLabel(QWidget *form, const QRect &bounds, const char *caption) {
  auto *label = new QLabel(QString::fromUtf8(caption), form);
  label->setFont(BigFont());
  label->setGeometry(bounds);
  label->adjustSize();
}

void AddEdit(QWidget *form, const QRect &bounds) {
  auto *edit = new QLineEdit(form);
  edit->setGeometry(bounds);
}

}  // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);

  QWidget form;
  form.setWindowTitle(QStringLiteral("BareForm"));
  QFont windowFont(QStringLiteral("PT Sans"));
  windowFont.setPixelSize(11);
  form.setFont(windowFont);
  // What the program's window spans when no window manager frames it, as in
  // the benchmark.
  form.setGeometry(328, 206, 753, 745);

  AddLabel(&form, {8, 384, 387, 24}, "С первого склада в первую школу отвезут:");
  AddLabel(&form, {8, 416, 397, 24}, "С первого склада во вторую школу отвезут:");
  AddLabel(&form, {8, 448, 425, 24}, "Со второго склада в первую школу перевезут: ");
  AddLabel(&form, {8, 480, 435, 24}, "Со второго склада во вторую школу перевезут: ");
  AddLabel(&form, {8, 576, 327, 24}, "Ответ: стоимость перевозки хлеба:");
  AddLabel(&form, {336, 576, 5, 24}, "");
  AddLabel(&form, {448, 480, 5, 24}, "");
  AddLabel(&form, {400, 384, 5, 24}, "");
  AddLabel(&form, {408, 416, 5, 24}, "");
  AddLabel(&form, {440, 448, 5, 24}, "");
  AddLabel(&form, {8, 208, 570, 24}, "Стоимость перевозки хлеба с первого склада в первую школу:");
  AddLabel(&form, {8, 240, 580, 24}, "Стоимость перевозки хлеба с первого склада во вторую школу:");
  AddLabel(&form, {8, 272, 580, 24}, "Стоимость перевозки хлеба со второго склада в первую школу:");
  AddLabel(&form, {8, 304, 590, 24}, "Стоимость перевозки хлеба со второго склада во вторую школу:");

  auto *button = new QPushButton(QString::fromUtf8("Решить"), &form);
  button->setGeometry(256, 344, 75, 25);

  auto *memo = new QPlainTextEdit(&form);
  memo->setFont(BigFont());
  memo->setGeometry(64, 16, 449, 153);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setPlainText(QString::fromUtf8(
      "Условие: В городе имеются два склада хлеба и \n"
      "две школы. Ежедневно с первого склада \n"
      "вывозят             кг хлеба, а со второго -         кг \n"
      "хлеба,  причем в первую школу -          кг, а во \n"
      "вторую -         кг. Нужно так спланировать \n"
      "перевозки, \n"
      "чтобы их стоимость была минимальной."));

  AddEdit(&form, {152, 120, 33, 21});
  AddEdit(&form, {368, 96, 33, 21});
  AddEdit(&form, {160, 72, 33, 21});
  AddEdit(&form, {424, 72, 33, 21});
  AddEdit(&form, {584, 208, 33, 21});
  AddEdit(&form, {592, 240, 33, 21});
  AddEdit(&form, {592, 272, 33, 21});
  AddEdit(&form, {600, 304, 33, 21});

  form.show();
  return app.exec();
}
