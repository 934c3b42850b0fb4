#pragma once
// What the Qt tests share: a main that starts the application as the program
// does, and a catcher for the modal error box.

#include "platform/qt/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

// Application->Initialize() before the first test and Shutdown() after the
// last, so every test sees the platform as the program sets it up.
template <class TTests>
int RunQtTests(int ArgumentCount, char** Arguments)
{
  Application->Initialize();
  int Result = 0;
  {
    TTests Tests;
    Result = QTest::qExec(&Tests, ArgumentCount, Arguments);
  }
  Application->Shutdown();
  return Result;
}

// What a message box showed before the catcher closed it.
struct TBoxSeen {
  QString Title;
  QString Text;
  Qt::TextFormat TextFormat = Qt::AutoText;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;                 // their texts
  QList<QMessageBox::StandardButton> StandardButtons;
  bool ApplicationModal = false;
};

// Runs Action; a modal message box it opens is read and closed with its first
// button. Returns what the box showed, or nothing when no box opened.
inline std::optional<TBoxSeen> CatchMessageBox(const std::function<void()>& Action)
{
  std::optional<TBoxSeen> Seen;
  QTimer Poll;
  Poll.setInterval(5);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || Seen)
      return;
    TBoxSeen Now;
    Now.Title = Box->windowTitle();
    Now.Text = Box->text();
    Now.TextFormat = Box->textFormat();
    Now.Icon = Box->icon();
    for (QAbstractButton* Button : Box->buttons()) {
      Now.Buttons.append(Button->text());
      Now.StandardButtons.append(Box->standardButton(Button));
    }
    Now.ApplicationModal = Box->windowModality() == Qt::ApplicationModal;
    Seen = Now;
    if (!Box->buttons().isEmpty())
      Box->buttons().first()->click();
    else
      Box->reject();
  });
  Poll.start();
  Action();
  Poll.stop();
  return Seen;
}

// Fails, quoting the box, when Seen holds one.
#define QVERIFY_NO_BOX(Seen)                                                                       \
  do {                                                                                             \
    const std::optional<TBoxSeen> Box_ = (Seen);                                                   \
    QVERIFY2(!Box_, Box_ ? qPrintable(QStringLiteral("unexpected box: ") + Box_->Text) : "");      \
  } while (false)
