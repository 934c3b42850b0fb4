// The four controls with their Qt peers, each in a fresh window of a form of
// no layout.

#include "text/Errors.h"
#include "tests/forms/qt/QtTestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Puts a dispatcher in place for one scope, however the test leaves it.
class TDispatcherScope {
public:
  // SetEventDispatcher hands back the dispatcher it replaces; that one is kept here and put back
  // by the destructor, so nested scopes undo themselves in reverse order.
  explicit TDispatcherScope(TEventDispatcher Dispatcher) : Previous(SetEventDispatcher(std::move(Dispatcher))) {}
  ~TDispatcherScope() { SetEventDispatcher(std::move(Previous)); }
  // A copy would put the earlier dispatcher back a second time when it is destroyed.
  TDispatcherScope(const TDispatcherScope&) = delete;
  TDispatcherScope& operator=(const TDispatcherScope&) = delete;

private:
  TEventDispatcher Previous;
};

} // namespace

// Qt Test calls the private slots one after another, with init() before and cleanup() after each
// test and each data row. A slot ending in _data only supplies the rows for its namesake. As the
// class has Q_OBJECT inside a .cpp file, ControlsTest.moc has to be included after it.
class TControlsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<THostForm> Host;
  QWidget* Window = nullptr;

  template <class TControlClass>
  TControlClass* Make(QRect Bounds = QRect(10, 10, 100, 24))
  {
    return Host->Add<TControlClass>(Bounds);
  }

  // Key events and focus need an active window, which init() does not wait for: it stops at
  // exposed. Tests that type or move the focus call this before they do so.
  void Activate()
  {
    Window->show();
    Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window));
  }

private slots:
  void init()
  {
    Host = std::make_unique<THostForm>();
    Window = QtPeer(Host.get());
    Window->resize(600, 400);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window));
  }
  void cleanup() { Host.reset(); }

  // ---- TLabel ----

  void LabelWidthFollowsCaption_data()
  {
    QTest::addColumn<QString>("Caption");
    QTest::newRow("empty measures as one space") << QString();
    QTest::newRow("one word") << QStringLiteral("Ответ:");
    QTest::newRow("trailing space counts") << QStringLiteral("перевезут: ");
    QTest::newRow("markup is text") << QStringLiteral("<b>13</b> у.е.");
  }

  void LabelWidthFollowsCaption()
  {
    QFETCH(QString, Caption);
    // The width of 999 is far from what the captions need, so it shows whether the label is
    // refitted; place and height have to stay as given.
    auto* Control = Make<TLabel>(QRect(40, 50, 999, 24));
    TQtLabel* Label = QtPeer(Control);
    QFont Big = Label->font();
    Big.setPixelSize(21);
    Label->setFont(Big);
    Control->SetCaption(Caption.toStdString());
    QCOMPARE(Label->text(), Caption);
    QCOMPARE(Label->pos(), QPoint(40, 50));
    QCOMPARE(Label->height(), 24);
    // Measured with the label's own font, so the test holds whatever font is installed. An empty
    // caption is expected to be as wide as one space rather than 0.
    QCOMPARE(Label->width(), Label->fontMetrics().horizontalAdvance(Caption.isEmpty() ? QStringLiteral(" ") : Caption));
    QCOMPARE(Label->textFormat(), Qt::PlainText);
  }

  void LabelRefitsOnFontChange()
  {
    auto* Control = Make<TLabel>();
    TQtLabel* Label = QtPeer(Control);
    Control->SetCaption("Со второго склада");
    const int Small = Label->width();
    QFont Big = Label->font();
    // pixelSize() is -1 for a font set in points, and doubling that would give no usable size;
    // then 40 is taken. A font of 13 pixels becomes 26.
    Big.setPixelSize(Big.pixelSize() > 0 ? Big.pixelSize() * 2 : 40);
    Label->setFont(Big);
    QVERIFY(Label->width() > Small);
  }

  void LabelWithoutAutoSizeKeepsWidth()
  {
    auto* Label = Make<TLabel>(QRect(0, 0, 77, 24));
    // Before the caption is set: with AutoSize still on, the label would already have been fitted
    // to the long text.
    Label->SetAutoSize(false);
    Label->SetCaption("a caption much wider than seventy-seven pixels");
    QCOMPARE(QtPeer(Label)->width(), 77);
  }

  void LabelCaptionKeepsUtf8()
  {
    auto* Label = Make<TLabel>();
    // Holds letters of two bytes in UTF-8, a sum sign of three and an emoji of four, which is a
    // surrogate pair in a QString, so each length passes both conversions.
    const std::string Caption = "2 147 483 647 килограмм хлеба. ∑ 🍞";
    Label->SetCaption(Caption);
    QCOMPARE(Label->Caption(), Caption);
    QCOMPARE(QtPeer(Label)->focusPolicy(), Qt::NoFocus);
  }

  // ---- TEdit ----

  // An entry holds 32,767 characters: what was typed stays, and a paste is
  // cut where the entry is full.
  void EditCutsAPasteWhereItIsFull_data()
  {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<int>("Pasted");
    QTest::addColumn<QString>("Kept");  // its start; then '9's up to the length
    // 1 << 20 is 1,048,576 characters, well past the limit; the last row pastes exactly
    // TEdit::MaxLength and must lose nothing.
    QTest::newRow("a megabyte into nothing") << QString() << (1 << 20) << QString();
    QTest::newRow("a megabyte after typed text") << QStringLiteral("12") << (1 << 20) << QStringLiteral("12");
    QTest::newRow("exactly the length") << QString() << TEdit::MaxLength << QString();
  }

  void EditCutsAPasteWhereItIsFull()
  {
    QFETCH(QString, Typed);
    QFETCH(int, Pasted);
    QFETCH(QString, Kept);
    Activate();
    TQtEdit* Edit = QtPeer(Make<TEdit>());
    Edit->setFocus();
    // Typed as keys, which leaves the caret at the end, so that the paste goes in after the text.
    QTest::keyClicks(Edit, Typed);
    QApplication::clipboard()->setText(QString(Pasted, QLatin1Char('9')));
    Edit->paste();
    QCOMPARE(Edit->text().size(), qsizetype(32767));
    // With "12" typed, 32,765 nines fit behind it: 32,767 less 2.
    QCOMPARE(Edit->text(), Kept + QString(32767 - Kept.size(), QLatin1Char('9')));
    // Full: a key typed now is refused, and nothing already there changes.
    QTest::keyClick(Edit, Qt::Key_5);
    QCOMPARE(Edit->text(), Kept + QString(32767 - Kept.size(), QLatin1Char('9')));
  }

  void EditTextKeepsUtf8AndSpaces()
  {
    auto* Edit = Make<TEdit>();
    const std::string Text = "  12,5 кг ";
    Edit->SetText(Text);
    QCOMPARE(Edit->Text(), Text);
  }

  // ---- TMemo ----

  void MemoLinesRoundTrip_data()
  {
    QTest::addColumn<QStringList>("Lines");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("trailing spaces kept") << QStringList{"хлеба и ", "вывозят             кг "};
    QTest::newRow("empty line inside") << QStringList{"a", "", "b"};
    QTest::newRow("leading spaces kept") << QStringList{"   x"};
  }

  void MemoLinesRoundTrip()
  {
    QFETCH(QStringList, Lines);
    auto* Memo = Make<TMemo>(QRect(0, 0, 400, 150));
    std::vector<std::string> Text;
    for (const QString& Line : Lines)
      Text.push_back(Line.toStdString());
    Memo->SetLines(Text);
    // For the row "none" an empty list has to come back, not one empty line, though a
    // QTextDocument has a block even when empty.
    QCOMPARE(Memo->Lines(), Text);
  }

  void MemoPitchHoldsForEveryLine()
  {
    auto* Memo = Make<TMemo>(QRect(0, 0, 400, 300));
    TQtMemo* Shown = QtPeer(Memo);
    QFont Big = Shown->font();
    Big.setPixelSize(21);
    Shown->setFont(Big);
    Memo->SetLinePitch(24);
    Memo->SetTextOrigin(3, 8);
    Memo->SetLines({"one", "two", "three"});
    // 8 is the second argument of SetTextOrigin. With the pitch of 24 the three tops are 8, 32 and
    // 56, whatever line height the font of 21 pixels has.
    QCOMPARE(Memo->LineTop(0), 8);
    for (int Line = 1; Line < 3; ++Line)
      QCOMPARE(Memo->LineTop(Line) - Memo->LineTop(Line - 1), 24);
    // Loading the text is no edit: undo has nothing to take back.
    QVERIFY(!Shown->document()->isUndoAvailable());

    // A line the user makes with Enter gets the same pitch.
    Activate();
    Shown->setFocus();
    Shown->moveCursor(QTextCursor::End);
    QTest::keyClick(Shown, Qt::Key_Return);
    QTest::keyClicks(Shown, "four");
    QCOMPARE(Memo->Lines().size(), std::size_t(4));
    QCOMPARE(Memo->LineTop(3) - Memo->LineTop(2), 24);
  }

  void MemoWrapsWordsWithoutScrollBars()
  {
    auto* Memo = Make<TMemo>(QRect(0, 0, 120, 200));
    Memo->SetLines({"слово слово слово слово слово слово слово"});
    QCOMPARE(QtPeer(Memo)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(QtPeer(Memo)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(QtPeer(Memo)->document()->begin().layout()->lineCount() > 1);  // wrapped, still one line of Lines
    QCOMPARE(Memo->Lines().size(), std::size_t(1));
  }

  void MemoTabLeavesIt()
  {
    Activate();
    TQtMemo* Memo = QtPeer(Make<TMemo>(QRect(0, 0, 200, 100)));
    TQtEdit* After = QtPeer(Make<TEdit>(QRect(0, 120, 50, 21)));
    QWidget::setTabOrder(Memo, After);
    Memo->setFocus();
    QTest::keyClick(Memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(After));
    // A Qt text editor takes Tab as a character by default, so the text is checked as well as the
    // focus.
    QVERIFY(!Memo->toPlainText().contains(QLatin1Char('\t')));
  }

  void MemoPastesRichTextAsPlain()
  {
    Activate();
    auto* Control = Make<TMemo>(QRect(0, 0, 300, 200));
    TQtMemo* Memo = QtPeer(Control);
    Control->SetLinePitch(24);
    Control->SetLines({"x"});
    // Offers the same text as HTML and as plain text, as a browser does when something is copied;
    // the memo has to take the plain one.
    auto* Rich = new QMimeData;
    Rich->setHtml(QStringLiteral("<b>Жирный</b> <span style='font-size:40px; color:red'>крупный</span><br>второй"));
    Rich->setText(QStringLiteral("Жирный крупный\nвторой"));
    // The clipboard takes ownership of Rich, so it is not deleted here.
    QApplication::clipboard()->setMimeData(Rich);
    Memo->setFocus();
    Memo->moveCursor(QTextCursor::End);
    Memo->paste();
    // The caret stood after "x", so the first pasted line joins it and the second becomes a line
    // of its own.
    QCOMPARE(Control->Lines(), (std::vector<std::string>{"xЖирный крупный", "второй"}));
    QTextCursor Cursor(Memo->document());
    // charFormat() describes the character before the cursor, so the walk starts at 1 and not at
    // 0.
    for (int Position = 1; Position < Memo->document()->characterCount() - 1; ++Position) {
      Cursor.setPosition(Position);
      QVERIFY2(Cursor.charFormat().fontWeight() != QFont::Bold, qPrintable(QString::number(Position)));
      QVERIFY(!Cursor.charFormat().hasProperty(QTextFormat::FontPixelSize));
      QVERIFY(!Cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    }
    QCOMPARE(Control->LineTop(1) - Control->LineTop(0), 24);
  }

  // ---- TButton ----

  void ButtonIsNeverDefault()
  {
    TQtButton* Button = QtPeer(Make<TButton>());
    // In a dialog Qt lets Enter press a default or auto-default button; with both off, Enter typed
    // in an entry does not reach this one.
    QVERIFY(!Button->isDefault());
    QVERIFY(!Button->autoDefault());
  }

  void ButtonClickRunsHandlerWithSender()
  {
    auto* Button = Make<TButton>();
    TObject* Sender = nullptr;
    int Calls = 0;
    Button->OnClick = [&](TObject* From) {
      Sender = From;
      ++Calls;
    };
    QTest::mouseClick(QtPeer(Button), Qt::LeftButton);
    QCOMPARE(Calls, 1);
    // The sender is the library's control, not the Qt widget that got the mouse event. The cast
    // gives QCOMPARE two operands of one type.
    QCOMPARE(Sender, static_cast<TObject*>(Button));
  }

  void ButtonWithoutHandlerDoesNothing()
  {
    auto* Button = Make<TButton>();
    // A handler's error would show a box, as HandlerErrorEndsAtTheClick checks; a click with
    // OnClick unset has to end without one.
    QVERIFY_NO_BOX(CatchMessageBox([&] { QTest::mouseClick(QtPeer(Button), Qt::LeftButton); }));
  }

  void ButtonSpacePressesEnterDoesNot()
  {
    Activate();
    auto* Button = Make<TButton>();
    int Calls = 0;
    Button->OnClick = [&](TObject*) { ++Calls; };
    QtPeer(Button)->setFocus();
    QTest::keyClick(QtPeer(Button), Qt::Key_Return);
    QCOMPARE(Calls, 0);
    QTest::keyClick(QtPeer(Button), Qt::Key_Space);
    QCOMPARE(Calls, 1);
  }

  // Every way a click can be asked for reaches the handler through the one
  // dispatcher in force, which may also hold it back.
  void EveryClickGoesThroughTheDispatcher()
  {
    Activate();
    auto* Button = Make<TButton>();
    int Calls = 0;
    Button->OnClick = [&](TObject*) { ++Calls; };
    std::vector<TObject*> Senders;
    bool LetThrough = true;
    // Each sender is recorded before the handler is let through or not, so a click held back is
    // counted too. Declared after the variables it captures by reference, the scope is destroyed
    // first, and the dispatcher is out of use before they are gone.
    const TDispatcherScope Recording([&](TObject* Sender, const TNotifyEvent& Handler) {
      Senders.push_back(Sender);
      if (LetThrough)
        Handler(Sender);
    });
    QTest::mouseClick(QtPeer(Button), Qt::LeftButton);
    QtPeer(Button)->setFocus();
    QTest::keyClick(QtPeer(Button), Qt::Key_Space);
    Button->Click();
    QtPeer(Button)->click();  // Qt's own programmatic click
    // A screen reader's press: the click comes at the next turn of the loop.
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(QtPeer(Button));
    QVERIFY(Accessible && Accessible->actionInterface());
    Accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Four clicks have come at once; this waits for the fifth, from the screen reader, and goes on
    // as soon as it is there. The minute is only the limit for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(Senders.size(), std::size_t(5), 60000);
    // From here the dispatcher records and does not call: the sixth sender is noted and Calls
    // stays at 5.
    LetThrough = false;
    QTest::mouseClick(QtPeer(Button), Qt::LeftButton);

    QCOMPARE(Senders.size(), std::size_t(6));
    for (TObject* Sender : Senders)
      QCOMPARE(Sender, static_cast<TObject*>(Button));
    QCOMPARE(Calls, 5);  // the last one held back
  }

  // A screen reader's press is a click, as the mouse's is: not inside the
  // action (the reader waits on it), but with the next events handled, not
  // after an animation of a tenth of a second; and it is a button's press to
  // the reader, named by the caption.
  void ScreenReaderPressClicksWithTheNextEvents()
  {
    Activate();
    auto* Button = Make<TButton>();
    Button->SetCaption("Решить");
    int Calls = 0;
    Button->OnClick = [&](TObject*) { ++Calls; };
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(QtPeer(Button));
    QVERIFY(Accessible && Accessible->actionInterface());
    QCOMPARE(Accessible->role(), QAccessible::Button);
    QCOMPARE(Accessible->text(QAccessible::Name), QStringLiteral("Решить"));
    QVERIFY(Accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // doAction() only queues the click: Calls is still 0 when it returns, and one round of
    // processEvents() makes it 1.
    Accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Calls, 0);
    QCoreApplication::processEvents();
    QCOMPARE(Calls, 1);
    QVERIFY(!QtPeer(Button)->isDown());
    // Disabled, it is not pressed at all.
    QtPeer(Button)->setEnabled(false);
    Accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QCOMPARE(Calls, 1);
  }

  // Disabled after the press but before its queued click lands: the click
  // does not come, then or later, however the button is made able again.
  void ScreenReaderPressOfAButtonDisabledBeforeItLands_data()
  {
    QTest::addColumn<bool>("Library");  // disabled through the library, or Qt's widget directly
    QTest::newRow("through the control") << true;
    QTest::newRow("on the widget") << false;
  }

  void ScreenReaderPressOfAButtonDisabledBeforeItLands()
  {
    QFETCH(bool, Library);
    Activate();
    auto* Button = Make<TButton>();
    int Calls = 0;
    Button->OnClick = [&](TObject*) { ++Calls; };
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(QtPeer(Button));
    QVERIFY(Accessible && Accessible->actionInterface());
    Accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is queued but its events are not handled yet, so the button is disabled in
    // between.
    if (Library)
      Button->SetEnabled(false);
    else
      QtPeer(Button)->setEnabled(false);
    QCoreApplication::processEvents();
    QCOMPARE(Calls, 0);
    if (Library)
      Button->SetEnabled(true);
    else
      QtPeer(Button)->setEnabled(true);
    // Events are handled again with the button enabled, since a click merely put off would land
    // now.
    QCoreApplication::processEvents();
    QCOMPARE(Calls, 0);
    // Able again, a new press clicks.
    Accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QCOMPARE(Calls, 1);
  }

  void WithoutTheApplicationAHandlerErrorStillEndsAtTheClick()
  {
    auto* Button = Make<TButton>();
    Button->OnClick = [](TObject*) { throw EOverflow(); };
    // An empty dispatcher stands for none installed, which leaves the library's own handling of
    // errors in force.
    const TDispatcherScope Default({});
    // Set only if mouseClick() returns, which shows that the exception did not travel on through
    // Qt's event handling to the test.
    bool Returned = false;
    const auto Box = CatchMessageBox([&] {
      QTest::mouseClick(QtPeer(Button), Qt::LeftButton);
      Returned = true;
    });
    QVERIFY(Returned);
    QVERIFY_NO_BOX(Box);  // told on the standard error stream instead
  }

  void HandlerErrorEndsAtTheClick_data()
  {
    // Picks the exception in the switch of the test below; the number has no other meaning.
    QTest::addColumn<int>("Kind");
    QTest::addColumn<QString>("Shown");  // empty: no box
    QTest::newRow("platform error, full stop added") << 0 << QStringLiteral("Floating point overflow.");
    QTest::newRow("EAbort is silent") << 1 << QString();
    QTest::newRow("standard exception") << 2 << QStringLiteral("vector too long.");
    QTest::newRow("anything else") << 3 << QStringLiteral("Unknown error.");
  }

  void HandlerErrorEndsAtTheClick()
  {
    QFETCH(int, Kind);
    QFETCH(QString, Shown);
    auto* Button = Make<TButton>();
    Button->OnClick = [Kind](TObject*) {
      switch (Kind) {
      case 0: throw EOverflow();
      case 1: throw EAbort();
      case 2: throw std::length_error("vector too long");
      // An int carries no message, so this row expects the general text.
      default: throw 42;
      }
    };
    bool Returned = false;
    const auto Box = CatchMessageBox([&] {
      QTest::mouseClick(QtPeer(Button), Qt::LeftButton);
      Returned = true;
    });
    QVERIFY(Returned);
    if (Shown.isEmpty()) {
      QVERIFY_NO_BOX(Box);
    } else {
      QVERIFY(Box);
      QCOMPARE(Box->Text, Shown);
      QCOMPARE(Box->Icon, QMessageBox::Critical);
    }
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TControlsTest>(ArgumentCount, Arguments); }

#include "ControlsTest.moc"
