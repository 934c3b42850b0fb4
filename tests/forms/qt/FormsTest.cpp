// Forms read from stored layouts into Qt's widgets, and the application
// object on Qt: its title, its error box, its main form, the gate its
// dispatcher keeps under Qt's modal windows, and the regional settings Qt
// announces.

#include "numbers/DecimalSeparator.h"
#include "text/Errors.h"
#include "tests/forms/qt/QtTestSupport.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace {

// A small form of the kind a unit declares.
class TTestForm : public TForm {
public:
  // The loader fills these four pointers by looking up the names listed in PublishedTable. They
  // stay null until a layout is loaded, and a listed name without a control in the layout makes
  // the load fail.
  TLabel* Caption1 = nullptr;
  TEdit* Entry1 = nullptr;
  TMemo* Note = nullptr;
  TButton* Go = nullptr;
  void GoClick(TObject* Sender)
  {
    ++Clicks;
    LastSender = Sender;
  }

  int Clicks = 0;
  TObject* LastSender = nullptr;

  explicit TTestForm(TComponent* Owner) : TForm(Owner) {}

  const TPublishedTable& PublishedTable() const override
  {
    // One table serves all instances, because it holds member pointers rather than addresses
    // inside a form. The strings are matched against names in the layout, so they must be spelled
    // as there. Publishing GoClick lets a stored OnClick name it; Clicks and LastSender are left
    // out and cannot be reached from a layout.
    static const TPublishedTable Table{"TTestForm", {
        Published("Caption1", &TTestForm::Caption1),
        Published("Entry1", &TTestForm::Entry1),
        Published("Note", &TTestForm::Note),
        Published("Go", &TTestForm::Go),
        Published("GoClick", &TTestForm::GoClick),
    }};
    return Table;
  }
};

// A form class whose layout is not in the resources.
class TFormWithoutLayout : public TForm {
public:
  explicit TFormWithoutLayout(TComponent* Owner) : TForm(Owner) {}

  const TPublishedTable& PublishedTable() const override
  {
    // An empty field list means that nothing but the absent layout can make CreateForm fail. The
    // class name given here reappears in the expected path, ":/forms/TFormWithoutLayout.ui".
    static const TPublishedTable Table{"TFormWithoutLayout", {}};
    return Table;
  }
};

// The layout of TTestForm, a resource of this test: ":/forms/TTestForm.ui".
QString BaseLayout()
{
  QFile File(QStringLiteral(":/forms/TTestForm.ui"));
  File.open(QIODevice::ReadOnly);
  return QString::fromUtf8(File.readAll());
}

} // namespace

// Qt Test runs the private slots in order of declaration and runs a slot once for each row of its
// "_data" partner. A failing QVERIFY or QCOMPARE returns from the function it stands in, so
// anything that must be undone has to come before the checks or be owned by an object. Application
// is shared by all the tests: a form left in it would upset FirstFormIsMainUntilFreed, which
// expects no main form at its start.
class TFormsTest : public QObject {
  Q_OBJECT

  // Loads Layout into a fresh TTestForm; the loader's error, if any, goes to Error.
  std::unique_ptr<TTestForm> Load(const QString& Layout, std::string* Error = nullptr)
  {
    // With no owner the form belongs to the returned pointer alone, and is neither counted among
    // Application's components nor made the main form.
    auto Form = std::make_unique<TTestForm>(nullptr);
    try {
      LoadFormLayout(*Form, Layout.toStdString(), "test.ui");
    } catch (const Exception& E) {
      if (Error)
        *Error = E.Message();
      // The half-loaded form is destroyed on this return, so callers see either a complete form or
      // null. Exceptions not derived from Exception pass through to the test.
      return nullptr;
    }
    return Form;
  }

private slots:
  void LayoutFillsFieldsAndBindsEvents()
  {
    const auto Form = Load(BaseLayout());
    QVERIFY(Form);
    QVERIFY(Form->Caption1 && Form->Entry1 && Form->Note && Form->Go);
    QCOMPARE(Form->Caption1->Caption(), std::string("Подпись"));
    // The trailing space of the first line and the two leading spaces of the second must survive
    // loading; a reader that trims or collapses white space fails here.
    QCOMPARE(Form->Note->Lines(), (std::vector<std::string>{"first ", "  second"}));
    // The caption names a control stored after it.
    QCOMPARE(QtPeer(Form->Caption1)->buddy(), static_cast<QWidget*>(QtPeer(Form->Entry1)));
    // The click goes in as a mouse event on the Qt widget, so it covers the whole path from Qt's
    // button through the stored OnClick to GoClick.
    QTest::mouseClick(QtPeer(Form->Go), Qt::LeftButton);
    QCOMPARE(Form->Clicks, 1);
    QCOMPARE(Form->LastSender, static_cast<TObject*>(Form->Go));
  }

  void StoredFontsAndColours()
  {
    const auto Form = Load(BaseLayout());
    QVERIFY(Form);
    QCOMPARE(QtPeer(Form.get())->font().pixelSize(), 11);
    QCOMPARE(QtPeer(Form.get())->font().family(), QStringLiteral("MS Sans Serif"));
    // The form's background is expected to be the palette's Base, the colour Qt gives to text
    // entry fields, and not the usual Window colour.
    QCOMPARE(QtPeer(Form.get())->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Active, QPalette::Base));

    const QFont Caption = QtPeer(Form->Caption1)->font();
    QCOMPARE(Caption.pixelSize(), 21);  // a negative height is the character height, in pixels
    QVERIFY(Caption.bold() && Caption.italic() && !Caption.underline());
    QCOMPARE(QtPeer(Form->Caption1)->palette().color(QPalette::WindowText), QColor(Qt::black));

    // ParentFont: the stored height of the entry is not used.
    QCOMPARE(QtPeer(Form->Entry1)->font().pixelSize(), 11);
    // WA_SetFont is set only on a widget given a font of its own. Without it the entry goes on
    // inheriting, so it has the form's 11 pixels and would follow a later change of the form's
    // font.
    QVERIFY(!QtPeer(Form->Entry1)->testAttribute(Qt::WA_SetFont));

    // A positive height is the whole cell: the largest face that fits it.
    QFont Note = QtPeer(Form->Note)->font();
    QVERIFY(QFontMetrics(Note).height() <= 24);
    // One pixel more has to overflow the 24 pixel cell. Together with the check above, this proves
    // that the chosen size is the largest that fits and not merely one that fits.
    Note.setPixelSize(Note.pixelSize() + 1);
    QVERIFY(QFontMetrics(Note).height() > 24);
  }

  void MemoGeometryFromLayout()
  {
    const auto Form = Load(BaseLayout());
    QVERIFY(Form);
    Form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtPeer(Form.get())));
    // The second line's top is the first line's top plus one pitch: 5 + 20 = 25.
    QCOMPARE(Form->Note->LinePitch(), 20);
    QCOMPARE(Form->Note->LineTop(0), 5);
    QCOMPARE(Form->Note->LineTop(1), 25);
  }

  void StoredBoundsAreOuterBounds()
  {
    const auto Form = Load(BaseLayout());
    QVERIFY(Form);
    // The bounds are checked before the window is shown and again after, so that showing the form
    // may not move or resize it.
    QCOMPARE(QtPeer(Form.get())->OuterBounds(), QRect(100, 50, 400, 300));
    Form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtPeer(Form.get())));
    QCOMPARE(QtPeer(Form.get())->frameGeometry(), QRect(100, 50, 400, 300));  // offscreen: no frame
  }

  void LayoutTabStops()
  {
    const auto Form = Load(BaseLayout());
    QVERIFY(Form);
    Form->Show();
    QtPeer(Form.get())->activateWindow();
    // Qt reports a focus widget only in an active window; without this wait focusWidget() could be
    // null and the key press below would have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(QtPeer(Form.get())));
    QtPeer(Form->Go)->setFocus();
    // Tab is expected to go from Go to Note, then Entry1, then round to Go again. This also shows
    // that the memo passes Tab on instead of typing it, and that the label Caption1 is no stop.
    for (QWidget* Next : {static_cast<QWidget*>(QtPeer(Form->Note)), static_cast<QWidget*>(QtPeer(Form->Entry1)),
                          static_cast<QWidget*>(QtPeer(Form->Go))}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), Next);
    }
  }

  void BrokenLayoutIsRefused_data()
  {
    // Each row makes one replacement in the sound layout, From by To, and gives a piece of the
    // message that the loader must then produce.
    QTest::addColumn<QString>("From");
    QTest::addColumn<QString>("To");
    QTest::addColumn<QString>("Error");
    // Caption1 still names Entry1 as its buddy in this row, so the layout has two faults; the one
    // about the missing field is the one that must be reported.
    QTest::newRow("field's control missing") << "name=\"Entry1\"" << "name=\"Entry2\""
                                             << "TestForm: the layout has no component Entry1";
    QTest::newRow("field's control of another class")
        << "<widget class=\"TEdit\"" << "<widget class=\"TLabel\""
        << "TestForm: Entry1 is a TLabel, not the class of its field";
    QTest::newRow("event names no handler") << "<string>GoClick</string>" << "<string>StopClick</string>"
                                            << "TestForm: Go.OnClick names 'StopClick', which is not a published handler";
    // Entry1 is in the published table, but as a field. Being published is not enough for an
    // event; the entry must be a handler.
    QTest::newRow("event names a field") << "<string>GoClick</string>" << "<string>Entry1</string>"
                                         << "TestForm: Go.OnClick names 'Entry1', which is not a published handler";
    QTest::newRow("unknown colour") << "<string>clWindow</string>" << "<string>clMoneyGreen</string>"
                                    << "TestForm: unknown colour 'clMoneyGreen'";
    QTest::newRow("unknown style") << "fsBold,fsItalic" << "fsBold,fsShadow"
                                   << "TestForm: Caption1: unknown font style 'fsShadow'";
    QTest::newRow("zero font height") << "<number>-21</number>" << "<number>0</number>"
                                      << "TestForm: Caption1: font height 0";
    QTest::newRow("buddy names no control") << "<cstring>Entry1</cstring>" << "<cstring>Entry9</cstring>"
                                            << "TestForm: Caption1.buddy names 'Entry9', which is not a control of the form";
    // The replacement puts a buddy property in front of OnClick, so it lands on the button Go.
    // Note is a real control, which leaves the kind of the owner as the only complaint.
    QTest::newRow("buddy on a control that is no label")
        << "<property name=\"OnClick\"" << "<property name=\"buddy\"><cstring>Note</cstring></property><property name=\"OnClick\""
        << "TestForm: Go has a buddy, which only a label can have";
    // Only the opening tag is renamed, so it no longer matches its closing tag and the text is not
    // even well-formed XML.
    QTest::newRow("not a layout") << "<ui version=\"4.0\">" << "<iu version=\"4.0\">" << "could not be read";
  }

  void BrokenLayoutIsRefused()
  {
    QFETCH(QString, From);
    QFETCH(QString, To);
    QFETCH(QString, Error);
    QString Layout = BaseLayout();
    // If the stored layout is edited and From no longer occurs, replace() would change nothing and
    // the sound layout would load. This check points at the outdated row instead.
    QVERIFY(Layout.contains(From));
    Layout.replace(From, To);
    std::string Message;
    QVERIFY(!Load(Layout, &Message));
    QVERIFY2(QString::fromStdString(Message).contains(Error), Message.c_str());
  }

  void MissingLayoutLeavesNoForm()
  {
    // The count is compared before and after, so the test does not depend on how many components
    // Application already holds.
    const std::size_t Before = Application->Components().size();
    TFormWithoutLayout* Form = nullptr;
    try {
      Application->CreateForm(Form);
      QFAIL("a form without its layout was made");
    } catch (const Exception& E) {
      QCOMPARE(E.Message(), std::string("Layout :/forms/TFormWithoutLayout.ui not found"));
    }
    // CreateForm must leave the caller's pointer null on failure, since the form it would point to
    // is gone.
    QCOMPARE(Form, nullptr);
    QCOMPARE(Application->Components().size(), Before);
  }

  void TitleIsExecutableFileName()
  {
    QCOMPARE(QString::fromStdString(Application->Title()), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  }

  void ErrorBoxShowsMessage_data()
  {
    QTest::addColumn<QString>("Message");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("full stop after a letter") << "Floating point overflow" << "Floating point overflow.";
    QTest::newRow("full stop after a Cyrillic letter") << "вывоз и потребность должны совпадать"
                                                       << "вывоз и потребность должны совпадать.";
    QTest::newRow("none after a stop") << "Готово." << "Готово.";
    QTest::newRow("none after an exclamation mark") << "Готово!" << "Готово!";
    // Tags in quoted input must appear as typed, which is why the box is also checked for
    // Qt::PlainText; Qt's automatic detection could take them for formatting.
    QTest::newRow("markup stays text") << "'<i>1</i>' is not a valid integer value"
                                       << "'<i>1</i>' is not a valid integer value.";
  }

  void ErrorBoxShowsMessage()
  {
    QFETCH(QString, Message);
    QFETCH(QString, Shown);
    const auto Box = CatchMessageBox([&] { Application->ShowException(Exception(Message.toStdString())); });
    QVERIFY(Box);
    QCOMPARE(Box->Text, Shown);
    QCOMPARE(Box->TextFormat, Qt::PlainText);
    QCOMPARE(Box->Title, QString::fromStdString(Application->Title()));
    QCOMPARE(Box->Icon, QMessageBox::Critical);
    QCOMPARE(Box->StandardButtons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(Box->ApplicationModal);
  }

  // The quoted text keeps its own direction inside its isolation marks; the
  // message around it reads left to right, its opening quote leftmost.
  void ErrorBoxReadsLeftToRight_data()
  {
    QTest::addColumn<QString>("Typed");
    QTest::addColumn<bool>("Integer");
    // With the usual first-strong rule the Hebrew letter would decide the direction of the whole
    // message, because the quote and the digit before it have none. Text inside isolation marks is
    // skipped by that rule, so the English words after it decide.
    QTest::newRow("digit, Hebrew letter") << QStringLiteral("5\u05D0") << true;
    QTest::newRow("Hebrew word, digit") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD 5") << true;
    QTest::newRow("Arabic letter, digit") << QStringLiteral("\u0627 5") << true;
    QTest::newRow("Hebrew letters in a cost") << QStringLiteral("\u05D0\u05D1 1") << false;
    // An override that is never closed would reverse the rest of the message; the end of the
    // isolate also ends its effect.
    QTest::newRow("right-to-left override") << QStringLiteral("\u202E12") << true;
    QTest::newRow("Cyrillic, for comparison") << QStringLiteral("Пять") << true;
  }

  void ErrorBoxReadsLeftToRight()
  {
    QFETCH(QString, Typed);
    QFETCH(bool, Integer);
    const std::string Text = Typed.toStdString();
    // These are filled in while the box is up and checked after it has closed, since a failing
    // check inside the callback would leave only the callback. The starting values fail by
    // themselves: an empty Direction matches nothing, and 0 < 0 is false when no line was laid
    // out.
    QString Direction;
    qreal QuoteX = 0;
    qreal EndX = 0;
    const auto Box = CatchMessageBox(
        [&] {
          Application->ShowException(Integer ? EConvertError::InvalidInteger(Text) : EConvertError::InvalidFloat(Text));
        },
        [&](QMessageBox& Shown) {
          // This is the object name Qt's own message box gives to its text label. If the label or
          // its document cannot be found, Direction carries the reason into the failed comparison.
          auto* Label = Shown.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
          QTextDocument* Document = Label ? Label->findChild<QTextDocument*>() : nullptr;
          if (!Document) {
            Direction = QStringLiteral("no text document in the box's label to look at");
            return;
          }
          const QTextBlock Block = Document->begin();
          Direction = Block.textDirection() == Qt::LeftToRight ? QStringLiteral("left to right")
                                                              : QStringLiteral("right to left");
          // Laid out as the box draws it: where the first character and the
          // end of the first line stand.
          const QTextLine Line = Block.layout() ? Block.layout()->lineAt(0) : QTextLine();
          if (Line.isValid()) {
            // In a line running right to left the first character stands at the right, so QuoteX
            // would exceed EndX.
            QuoteX = Line.cursorToX(0);
            EndX = Line.cursorToX(Line.textStart() + Line.textLength());
          }
        });
    QVERIFY(Box);
    QCOMPARE(Box->Text, QString::fromStdString(Integer ? ErrorDisplayText(EConvertError::InvalidInteger(Text))
                                                       : ErrorDisplayText(EConvertError::InvalidFloat(Text))));
    QCOMPARE(Direction, QStringLiteral("left to right"));
    QVERIFY2(QuoteX < EndX, qPrintable(QStringLiteral("the opening quote at x=%1, the line's end at x=%2")
                                           .arg(QuoteX)
                                           .arg(EndX)));
  }

  void ErrorBoxUsesTitleAsSet()
  {
    const std::string Saved = Application->Title();
    Application->SetTitle("bread-transport");
    const auto Box = CatchMessageBox([] { Application->ShowException(EOverflow()); });
    // The title is restored before the checks, because a failing check returns at once and would
    // leave the changed title to the tests that follow.
    Application->SetTitle(Saved);
    QVERIFY(Box);
    QCOMPARE(Box->Title, QStringLiteral("bread-transport"));
  }

  void HandleExceptionOnlyInsideCatch()
  {
    const auto Box = CatchMessageBox([] {
      try {
        // HandleException is passed a sender but no exception, so it is called where one is being
        // handled. EAbort is the exception that must end a command without a box.
        throw EAbort();
      } catch (...) {
        Application->HandleException(nullptr);
      }
    });
    QVERIFY_NO_BOX(Box);
  }

  // The application's dispatcher runs one handler at a time: a click asked
  // for while one runs is dropped, not queued, however it was asked for.
  void NoCommandStartsWhileOneRuns()
  {
    THostForm Window;
    auto* Button = Window.Add<TButton>();
    auto* Other = Window.Add<TButton>();
    int Clicks = 0;
    int OtherClicks = 0;
    bool RunningInside = false;
    Other->OnClick = [&](TObject*) { ++OtherClicks; };
    Button->OnClick = [&](TObject*) {
      // Without the gate the click inside would recurse until the stack ends.
      if (++Clicks > 1)
        return;
      RunningInside = Application->CommandRunning();
      Button->Click();
      Other->Click();
      // Three routes are tried: the running button itself, another button's Click, and the click
      // of Qt's own widget. Each must meet the same gate.
      QtPeer(Other)->click();
    };
    Button->Click();
    QCOMPARE(Clicks, 1);
    QCOMPARE(OtherClicks, 0);
    QVERIFY(RunningInside);
    QVERIFY(!Application->CommandRunning());
    Other->Click();
    // Exactly 1 shows that the two clicks dropped earlier were not kept for later; had they been
    // queued, the count would be higher.
    QCOMPARE(OtherClicks, 1);
  }

  // A command's error box is part of the command: clicks while it is up are
  // dropped, and once it is dismissed the next click runs.
  void NoCommandWhileItsErrorBoxIsUp()
  {
    THostForm Window;
    auto* Button = Window.Add<TButton>();
    int Clicks = 0;
    Button->OnClick = [&](TObject*) {
      ++Clicks;
      throw EOverflow();
    };
    bool Pressed = false;
    // The box may close only after the step has pressed the buttons; closing it sooner would let
    // the clicks arrive when no box is up.
    const TBoxCloser Closer([&] { return Pressed; });
    TSteps Steps({{"the error box", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                   [&] {
                     // Should a click get through, its box is closed as well.
                     Pressed = true;
                     Button->Click();
                     QtPeer(Button)->click();
                   }}});
    Button->Click();
    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QCOMPARE(Clicks, 1);
    QCOMPARE(Closer.Boxes(), 1);
    // Pressed is still true, so this second box can be closed without another step. The handler
    // throws again, which brings both counts to 2.
    Button->Click();
    QCOMPARE(Clicks, 2);
    QCOMPARE(Closer.Boxes(), 2);
  }

  // Under any modal window a control of another window starts nothing; the
  // modal window's own controls work.
  void NoCommandUnderAModalWindow()
  {
    THostForm Window;
    auto* Button = Window.Add<TButton>();
    Window.Show();
    QDialog Dialog;
    // A form's window inside the dialog, and a button in it.
    THostForm InDialog;
    // setParent hides a widget, hence the show() that follows. InDialog is declared after Dialog
    // and so is destroyed first; the other way round, Dialog would delete the widget as its child
    // while the form still refers to it.
    QtPeer(&InDialog)->setParent(&Dialog);
    QtPeer(&InDialog)->show();
    auto* Inside = InDialog.Add<TButton>();
    int Clicks = 0;
    int InsideClicks = 0;
    Button->OnClick = [&](TObject*) { ++Clicks; };
    Inside->OnClick = [&](TObject*) { ++InsideClicks; };
    TSteps Steps({{"the dialog", [&] { return QApplication::activeModalWidget() == &Dialog; },
                   [&] {
                     Button->Click();
                     // Here the dispatcher is called directly, with no sender and no button.
                     // Clicks must stay 0 all the same, so the gate cannot sit in the button
                     // alone.
                     DispatchEvent(nullptr, [&](TObject*) { ++Clicks; });
                     Inside->Click();
                     Dialog.accept();
                   }}},
                 [&] { Dialog.reject(); });
    // exec() returns only when the dialog is closed, so the steps have to be set up beforehand,
    // and the last of their actions accepts the dialog.
    Dialog.exec();
    QVERIFY2(Steps.Done(), qPrintable(Steps.Stuck()));
    QCOMPARE(Clicks, 0);
    QCOMPARE(InsideClicks, 1);
    Button->Click();
    QCOMPARE(Clicks, 1);
  }

  // A screen reader names the window by its caption and knows it for one.
  void FormIsAWindowNamedByItsCaption()
  {
    TTestForm* Form = nullptr;
    Application->CreateForm(Form);
    // CreateForm hands the form to Application; deleting it at the end of the test takes it out
    // again, even when a check fails.
    const std::unique_ptr<TTestForm> Owned(Form);
    Form->SetCaption("Задача");
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(QtPeer(Form));
    QVERIFY(Accessible);
    QCOMPARE(Accessible->role(), QAccessible::Window);
    QCOMPARE(Accessible->text(QAccessible::Name), QStringLiteral("Задача"));
  }

  void FirstFormIsMainUntilFreed()
  {
    QCOMPARE(Application->MainForm(), nullptr);
    TTestForm* First = nullptr;
    TTestForm* Second = nullptr;
    Application->CreateForm(First);
    Application->CreateForm(Second);
    QVERIFY(First && Second);
    QCOMPARE(Application->MainForm(), static_cast<TForm*>(First));
    QCOMPARE(First->Owner(), static_cast<TComponent*>(Application));
    delete First;
    // The second form does not move up when the main form is freed: MainForm becomes null although
    // one component remains.
    QCOMPARE(Application->MainForm(), nullptr);
    QCOMPARE(Application->Components().size(), std::size_t(1));
    delete Second;
    QVERIFY(Application->Components().empty());
  }

  void LocaleChangeRereadsSeparator_data()
  {
    QTest::addColumn<bool>("ToApplication");
    QTest::newRow("announced to the application") << true;
    QTest::newRow("announced to a window") << false;
  }

  void LocaleChangeRereadsSeparator()
  {
    QFETCH(bool, ToApplication);
    qputenv("LC_ALL", "C");
    // The C locale uses a point, so a comma is set first; only a fresh reading of the settings can
    // turn it back into ".".
    SetDecimalSeparator(",");
    QWidget Window;
    QEvent Change(QEvent::LocaleChange);
    // sendEvent delivers before it returns, so the separator can be checked at once. Window is a
    // plain QWidget that does nothing with the event itself, so the reaction must come from
    // outside it. The cast gives both branches a common type.
    QCoreApplication::sendEvent(ToApplication ? static_cast<QObject*>(QCoreApplication::instance()) : &Window, &Change);
    QCOMPARE(DecimalSeparator(), std::string("."));
  }

  void OtherEventsLeaveSeparator()
  {
    qputenv("LC_ALL", "C");
    SetDecimalSeparator(",");
    QEvent Change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &Change);
    // The locale would give a point, so a comma that survives proves that the settings were not
    // read again.
    QCOMPARE(DecimalSeparator(), std::string(","));
    SetDecimalSeparator(".");
  }
};

// The class uses Q_OBJECT inside a source file, so the moc output is included below, after the
// class definition it needs.
int main(int ArgumentCount, char** Arguments) { return RunQtTests<TFormsTest>(ArgumentCount, Arguments); }

#include "FormsTest.moc"
