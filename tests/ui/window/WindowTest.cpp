// The main window as the user meets it: a fresh Form1 per test, made by
// Application->CreateForm as main() makes it, driven by real key presses and
// clicks on the offscreen platform.

#include "platform/DecimalSeparator.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "ui/Unit1.h"

#include <QSignalSpy>
#include <QTest>

#include <array>
#include <string>
#include <vector>

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// The statement as the window stores it, each run of spaces written with its
// length so that the counts can be checked against the task's wording.
std::vector<std::string> StatementLines()
{
  const auto Spaces = [](std::size_t Count) { return std::string(Count, ' '); };
  return {
      "Условие: В городе имеются два склада хлеба и ",
      "две школы. Ежедневно с первого склада ",
      "вывозят" + Spaces(13) + "кг хлеба, а со второго -" + Spaces(9) + "кг ",
      "хлеба," + Spaces(2) + "причем в первую школу -" + Spaces(10) + "кг, а во ",
      "вторую -" + Spaces(9) + "кг. Нужно так спланировать ",
      "перевозки, ",
      "чтобы их стоимость была минимальной.",
  };
}

const std::string Kg = " килограмм хлеба.";
const std::string Money = " у.е.";

} // namespace

class TWindowTest : public QObject {
  Q_OBJECT

  // Quantities go in the order of the task: first warehouse (Edit3), second
  // warehouse (Edit4), first school (Edit2), second school (Edit1); costs in
  // Edit5..Edit8.
  void EnterTask(const std::array<const char*, 4>& Quantities, const std::array<const char*, 4>& Costs)
  {
    Form1->Edit3->SetText(Quantities[0]);
    Form1->Edit4->SetText(Quantities[1]);
    Form1->Edit2->SetText(Quantities[2]);
    Form1->Edit1->SetText(Quantities[3]);
    Form1->Edit5->SetText(Costs[0]);
    Form1->Edit6->SetText(Costs[1]);
    Form1->Edit7->SetText(Costs[2]);
    Form1->Edit8->SetText(Costs[3]);
  }

  std::optional<TBoxSeen> ClickSolve()
  {
    return CatchMessageBox([] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
  }

  std::array<std::string, 5> Results() const
  {
    return {Form1->Label7->Caption(), Form1->Label8->Caption(), Form1->Label9->Caption(),
            Form1->Label10->Caption(), Form1->Label6->Caption()};
  }

  QList<QWidget*> Controls() const { return Form1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly); }

private slots:
  void initTestCase()
  {
    // The program's title comes from its executable's name; this test runs
    // as another executable, so it names the program's title itself.
    Application->SetTitle("bread-transport");
    SetDecimalSeparator(".");
  }

  void init()
  {
    Application->CreateForm(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }

  void cleanup()
  {
    delete Form1;
    Form1 = nullptr;
  }

  void FirstFormIsMainForm() { QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1)); }

  void StartUpState()
  {
    QCOMPARE(Form1->Caption(), std::string("Form1"));
    for (TEdit* Edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5, Form1->Edit6,
                        Form1->Edit7, Form1->Edit8})
      QVERIFY2(Edit->Text().empty(), qPrintable(Edit->objectName()));
    for (const std::string& Caption : Results())
      QCOMPARE(Caption, std::string());
  }

  void MemoHoldsStatementByteForByte()
  {
    const std::vector<std::string> Expected = StatementLines();
    const std::vector<std::string> Actual = Form1->Memo1->Lines();
    QCOMPARE(Actual.size(), Expected.size());
    for (std::size_t Index = 0; Index < Expected.size(); ++Index) {
      const std::string& Want = Expected[Index];
      const std::string& Got = Actual[Index];
      std::size_t Differs = 0;
      while (Differs < Want.size() && Differs < Got.size() && Want[Differs] == Got[Differs])
        ++Differs;
      QVERIFY2(Want == Got, qPrintable(QStringLiteral("line %1 differs at byte %2:\n  expected [%3]\n  actual   [%4]")
                                          .arg(Index + 1).arg(Differs).arg(Q(Want), Q(Got))));
    }
  }

  void ControlsWithClassesAndBounds_data()
  {
    QTest::addColumn<QString>("Name");
    QTest::addColumn<QString>("Class");
    QTest::addColumn<QRect>("Bounds");
    QTest::addColumn<bool>("Big");
    // Name          Class                  Left  Top  Width Height  big font
    const struct { const char* Name; const char* Class; int Left, Top, Width, Height; bool Big; } Rows[] = {
        {"Label1",  "TLabel",    8, 384, 387, 24, true},
        {"Label2",  "TLabel",    8, 416, 397, 24, true},
        {"Label3",  "TLabel",    8, 448, 425, 24, true},
        {"Label4",  "TLabel",    8, 480, 435, 24, true},
        {"Label5",  "TLabel",    8, 576, 327, 24, true},
        {"Label6",  "TLabel",  336, 576,   5, 24, true},
        {"Label10", "TLabel",  448, 480,   5, 24, true},
        {"Label7",  "TLabel",  400, 384,   5, 24, true},
        {"Label8",  "TLabel",  408, 416,   5, 24, true},
        {"Label9",  "TLabel",  440, 448,   5, 24, true},
        {"Label11", "TLabel",    8, 208, 570, 24, true},
        {"Label12", "TLabel",    8, 240, 580, 24, true},
        {"Label13", "TLabel",    8, 272, 580, 24, true},
        {"Label14", "TLabel",    8, 304, 590, 24, true},
        {"Button1", "TButton", 256, 344,  75, 25, false},
        {"Memo1",   "TMemo",    64,  16, 449, 153, true},
        {"Edit1",   "TEdit",   152, 120,  33, 21, false},
        {"Edit2",   "TEdit",   368,  96,  33, 21, false},
        {"Edit3",   "TEdit",   160,  72,  33, 21, false},
        {"Edit4",   "TEdit",   424,  72,  33, 21, false},
        {"Edit5",   "TEdit",   584, 208,  33, 21, false},
        {"Edit6",   "TEdit",   592, 240,  33, 21, false},
        {"Edit7",   "TEdit",   592, 272,  33, 21, false},
        {"Edit8",   "TEdit",   600, 304,  33, 21, false},
    };
    for (const auto& Row : Rows)
      QTest::newRow(Row.Name) << Row.Name << Row.Class << QRect(Row.Left, Row.Top, Row.Width, Row.Height) << Row.Big;
  }

  void ControlsWithClassesAndBounds()
  {
    QFETCH(QString, Name);
    QFETCH(QString, Class);
    QFETCH(QRect, Bounds);
    QFETCH(bool, Big);
    auto* Control = Form1->findChild<QWidget*>(Name);
    QVERIFY(Control);
    QCOMPARE(QString::fromLatin1(Control->metaObject()->className()), Class);
    QCOMPARE(Control->parentWidget(), static_cast<QWidget*>(Form1));
    if (auto* Label = dynamic_cast<TLabel*>(Control)) {
      // AutoSize: the stored width is that of the stored face; here the width
      // follows the caption in the face that renders it.
      QCOMPARE(Control->pos(), Bounds.topLeft());
      QCOMPARE(Control->height(), Bounds.height());
      const QString Text = Label->text().isEmpty() ? QStringLiteral(" ") : Label->text();
      QCOMPARE(Control->width(), Label->fontMetrics().horizontalAdvance(Text));
    } else {
      QCOMPARE(Control->geometry(), Bounds);
    }
    const QFont Font = Control->font();
    QCOMPARE(Font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Font.pixelSize(), Big ? 21 : 11);
    QVERIFY(!Font.bold() && !Font.italic() && !Font.underline() && !Font.strikeOut());
    // A control with the window's font takes it from the window (ParentFont).
    QCOMPARE(Control->testAttribute(Qt::WA_SetFont), Big);
  }

  void ControlsInCreationOrder()
  {
    // Later controls lie above earlier ones: the quantity entries above Memo1.
    QStringList Names;
    for (QWidget* Control : Controls())
      Names.append(Control->objectName());
    QCOMPARE(Names, (QStringList{"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label10", "Label7",
                                 "Label8", "Label9", "Label11", "Label12", "Label13", "Label14", "Button1", "Memo1",
                                 "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"}));
    QCOMPARE(Form1->childAt(Form1->Edit3->geometry().center()), static_cast<QWidget*>(Form1->Edit3));
  }

  void WindowCaptionColourFontAndBounds()
  {
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(Form1->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Active, QPalette::Button));
    QCOMPARE(Form1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Form1->font().pixelSize(), 11);
    // Offscreen there is no window frame: the outer bounds are the client's.
    QCOMPARE(Form1->OuterBounds(), QRect(328, 206, 753, 745));
    QCOMPARE(Form1->frameGeometry(), QRect(328, 206, 753, 745));
    QVERIFY(Form1->isWindow());
    const Qt::WindowFlags Flags = Form1->windowFlags();
    QVERIFY(Flags.testFlag(Qt::Window));
    QVERIFY(Form1->minimumSize().width() <= 0 && Form1->maximumSize().width() >= 10000);  // resizable
  }

  void MemoLinesSitAtTheEntries()
  {
    TMemo* Memo = Form1->Memo1;
    QCOMPARE(Memo->LinePitch(), 24);
    // Lines 3, 4, 5 start where the entries over their blanks start.
    QCOMPARE(Memo->mapTo(Form1, QPoint(0, Memo->LineTop(2))).y(), Form1->Edit3->y());
    QCOMPARE(Memo->mapTo(Form1, QPoint(0, Memo->LineTop(2))).y(), Form1->Edit4->y());
    QCOMPARE(Memo->mapTo(Form1, QPoint(0, Memo->LineTop(3))).y(), Form1->Edit2->y());
    QCOMPARE(Memo->mapTo(Form1, QPoint(0, Memo->LineTop(4))).y(), Form1->Edit1->y());
  }

  void TabOrderByTabPresses()
  {
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Button1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Button1));
    const QList<QWidget*> Expected{Form1->Memo1, Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4,
                                   Form1->Edit5, Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Button1};
    for (QWidget* Next : Expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY2(QApplication::focusWidget() == Next,
               qPrintable(QStringLiteral("expected %1, focus on %2")
                              .arg(Next->objectName(), QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing")));
    }
    // Tab in the memo moved on instead of typing a tab.
    QVERIFY(!Form1->Memo1->toPlainText().contains(QLatin1Char('\t')));
  }

  void LabelsTakeNoFocus()
  {
    for (TLabel* Label : Form1->findChildren<TLabel*>())
      QCOMPARE(Label->focusPolicy(), Qt::NoFocus);
  }

  void ClickShowsCheapestPlan()
  {
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    QVERIFY_NO_BOX(ClickSolve());
    const std::array<std::string, 5> Expected{"2" + Kg, "1" + Kg, "2" + Kg, "0" + Kg, "13" + Money};
    QCOMPARE(Results(), Expected);
  }

  void SecondClickShowsTheSame()
  {
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    ClickSolve();
    const auto First = Results();
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Results(), First);
  }

  void SpaceOnFocusedButtonSolves()
  {
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    QCOMPARE(Form1->Label6->Caption(), "13" + Money);
  }

  void EmptyEntriesShowIntegerErrorBox()
  {
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(Box->Title, QStringLiteral("bread-transport"));
    QCOMPARE(Box->Icon, QMessageBox::Critical);
    QCOMPARE(Box->StandardButtons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(Box->ApplicationModal);
    for (const std::string& Caption : Results())
      QCOMPARE(Caption, std::string());
  }

  // A megabyte pasted into an entry: the entry holds all of it, the error
  // names it, and the box shows only its head and tail (laying out the whole
  // text took the box seconds, with the window frozen behind it).
  void MegabyteEntryGivesShortErrorBox()
  {
    const std::string Pasted(1 << 20, '7');
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    Form1->Edit1->SetText(Pasted);
    QCOMPARE(Form1->Edit1->Text(), Pasted);
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QVERIFY(Box->Text.size() < 300);
    QVERIFY(Box->Text.startsWith(QStringLiteral("'777")));
    QVERIFY(Box->Text.endsWith(QStringLiteral("777' is not a valid integer value.")));
  }

  void ConversionErrorKeepsEarlierResults()
  {
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    ClickSolve();
    const auto Before = Results();
    Form1->Edit8->SetText("1,5");
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'1,5' is not a valid floating point value."));
    QCOMPARE(Results(), Before);
  }

  void TypedMarkupShownAsTyped()
  {
    // The box quotes the entry: markup in it is text, not formatting.
    Form1->Edit3->SetText("<b>3</b>");
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'<b>3</b>' is not a valid integer value."));
    QCOMPARE(Box->TextFormat, Qt::PlainText);
  }

  void UnbalancedTaskClearsLabelsAndSaysWhy()
  {
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    ClickSolve();
    EnterTask({"5", "5", "5", "6"}, {"5", "1", "1", "5"});
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("Склады вывозят 10 кг хлеба, а школам нужно 11 кг: вывоз и потребность "
                                       "должны совпадать."));
    QCOMPARE(Box->Icon, QMessageBox::Critical);
    for (const std::string& Caption : Results())
      QCOMPARE(Caption, std::string());
  }

  void WindowGoesOnAfterErrorBox()
  {
    ClickSolve();
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Form1->Label6->Caption(), "13" + Money);
  }

  void EnterInEntryDoesNotPressButton_data()
  {
    QTest::addColumn<QString>("Entry");
    QTest::addColumn<int>("Key");
    for (const char* Entry : {"Edit1", "Edit3", "Edit8"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1 Return").arg(Entry))) << Entry << int(Qt::Key_Return);
      QTest::newRow(qPrintable(QStringLiteral("%1 Enter").arg(Entry))) << Entry << int(Qt::Key_Enter);
      QTest::newRow(qPrintable(QStringLiteral("%1 Escape").arg(Entry))) << Entry << int(Qt::Key_Escape);
    }
  }

  void EnterInEntryDoesNotPressButton()
  {
    QFETCH(QString, Entry);
    QFETCH(int, Key);
    QVERIFY(!Form1->Button1->isDefault() && !Form1->Button1->autoDefault());
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    auto* Edit = Form1->findChild<TEdit*>(Entry);
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Edit->setFocus();
    const auto Box = CatchMessageBox([&] { QTest::keyClick(Edit, Qt::Key(Key)); });
    QVERIFY_NO_BOX(Box);
    QCOMPARE(Form1->Label6->Caption(), std::string());
  }

  void ResizingMovesNothing()
  {
    QList<QRect> Before;
    for (QWidget* Control : Controls())
      Before.append(Control->geometry());
    for (const QSize Size : {QSize(300, 200), QSize(1200, 1000), QSize(753, 745)}) {
      Form1->resize(Size);
      QTRY_COMPARE(Form1->size(), Size);
      QList<QRect> After;
      for (QWidget* Control : Controls())
        After.append(Control->geometry());
      QCOMPARE(After, Before);
    }
  }

  void EditingMemoChangesNothing()
  {
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Memo1->setFocus();
    QTest::keyClicks(Form1->Memo1, "7 9 Hello");
    QTest::keyClick(Form1->Memo1, Qt::Key_Return);
    QTest::keyClicks(Form1->Memo1, "100");
    QVERIFY(Form1->Memo1->Lines() != StatementLines());
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Form1->Label6->Caption(), "13" + Money);
    QCOMPARE(Form1->Memo1->geometry(), QRect(64, 16, 449, 153));
  }

  void ResultLabelsWidenWithCaptions()
  {
    const QPoint Corner = Form1->Label6->pos();
    const int EmptyWidth = Form1->Label6->width();
    EnterTask({"3", "2", "4", "1"}, {"5", "1", "1", "5"});
    ClickSolve();
    QVERIFY(Form1->Label6->width() > EmptyWidth);
    QCOMPARE(Form1->Label6->width(), Form1->Label6->fontMetrics().horizontalAdvance(Q("13" + Money)));
    // A cost with many digits simply extends to the right.
    const int ShortWidth = Form1->Label6->width();
    EnterTask({"3", "2", "4", "1"}, {"5.123456789", "1.1", "1.1", "5"});
    ClickSolve();
    QCOMPARE(Form1->Label6->pos(), Corner);
    QVERIFY(Form1->Label6->width() > ShortWidth);
    QCOMPARE(Form1->Label6->width(), Form1->Label6->fontMetrics().horizontalAdvance(Form1->Label6->text()));
    for (TLabel* Label : {Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10})
      QCOMPARE(Label->width(), Label->fontMetrics().horizontalAdvance(Label->text()));
  }

  void RegionalSettingsChangeReachesTheSolve()
  {
    SetDecimalSeparator(",");
    EnterTask({"3", "2", "4", "1"}, {"5", "0,5", "1", "5"});
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Form1->Label6->Caption(), "12,5" + Money);

    // The settings now say ".": the window hears of it and the next click
    // reads and writes with a full stop.
    qputenv("LC_ALL", "C");
    QEvent Change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Form1, &Change);
    const auto Box = ClickSolve();
    SetDecimalSeparator(".");
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'0,5' is not a valid floating point value."));
    Form1->Edit6->SetText("0.5");
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Form1->Label6->Caption(), "12.5" + Money);
  }

  void PastedMegabyteReachesConversion()
  {
    // The entry keeps every character, so the message quotes all of it.
    const std::string Long(1 << 20, '7');
    Form1->Edit3->SetText(Long);
    QCOMPARE(Form1->Edit3->Text().size(), Long.size());
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TWindowTest>(ArgumentCount, Arguments); }

#include "WindowTest.moc"
