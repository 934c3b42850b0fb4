// The main window as the user meets it: a fresh Form1 per test, made by
// Application->CreateForm as main() makes it, driven by real key presses and
// clicks on the offscreen platform: Qt's driver of the window's behaviour in
// tests/support/window-behaviour.txt.

#include "numbers/DecimalSeparator.h"
#include "tests/support/FailingX87Check.h"
#include "tests/support/QtStoredLayout.h"
#include "tests/ui/window/Form1TestSupport.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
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

const TQtStoredLayout& Stored()
{
  static const TQtStoredLayout Layout = ReadQtStoredLayout(QStringLiteral(":/forms/TForm1.ui")).value();
  return Layout;
}

// The window as a user reads it: line by line from the top, left to right.
template <class TWidget>
QList<TWidget*> InReadingOrder(QList<TWidget*> Controls)
{
  std::sort(Controls.begin(), Controls.end(), [](const QWidget* A, const QWidget* B) {
    return A->y() != B->y() ? A->y() < B->y() : A->x() < B->x();
  });
  return Controls;
}

QWidget* Window() { return QtPeer(Form1); }

// While it lives: the result labels whose caption changed, in the order of
// the changes.
class TLabelWrites {
public:
  TLabelWrites()
  {
    for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels) {
      TQtLabel* Label = QtPeer(Form1->*Row.Label);
      Connections.append(QObject::connect(Label, &TQtLabel::CaptionChanged, [this, Label] { Written.append(Label); }));
    }
  }
  ~TLabelWrites()
  {
    for (const QMetaObject::Connection& Connection : Connections)
      QObject::disconnect(Connection);
  }
  TLabelWrites(const TLabelWrites&) = delete;
  TLabelWrites& operator=(const TLabelWrites&) = delete;

  QList<QObject*> Labels() const { return Written; }
  void Clear() { Written.clear(); }

private:
  QList<QMetaObject::Connection> Connections;
  QList<QObject*> Written;
};

} // namespace

class TWindowTest : public QObject {
  Q_OBJECT

  std::optional<TBoxSeen> ClickSolve()
  {
    return CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); });
  }

  QList<QWidget*> Controls() const { return Window()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly); }

private slots:
  void initTestCase()
  {
    // The program's title comes from its executable's name; this test runs
    // as another executable, so it names the program's title itself.
    Application->SetTitle(Behaviour().Title);
    SetDecimalSeparator(Behaviour().Separator);
  }

  void init() { CREATE_AND_SHOW_FORM1(); }
  void cleanup() { FreeForm1(); }

  void FirstFormIsMainForm() { QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1)); }

  void StartUpState()
  {
    for (TQtEdit* Edit : Window()->findChildren<TQtEdit*>())
      QVERIFY2(Edit->Text().empty(), qPrintable(Edit->objectName()));
    QCOMPARE(Results(), TResultCaptions{});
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

  // The window's controls are the layout's and the table's, in their order
  // (later ones lie above earlier ones: the quantity entries above Memo1),
  // each of its class (the library's control, and Qt's peer of that class),
  // where the layout puts it and in its font.
  void ControlsAsTheLayoutStoresThem()
  {
    const QList<QWidget*> Live = Controls();
    QCOMPARE(std::size_t(Live.size()), Stored().Controls.size());
    QCOMPARE(Behaviour().Controls.size(), Stored().Controls.size());
    for (std::size_t Index = 0; Index < Stored().Controls.size(); ++Index) {
      const TQtStoredWidget& Want = Stored().Controls[Index];
      const TBehaviourControl& Told = Behaviour().Controls[Index];
      QWidget* Control = Live[int(Index)];
      const QString Where = QStringLiteral("%1 (control %2)").arg(Want.Name).arg(Index + 1);
      QVERIFY2(Control->objectName() == Want.Name, qPrintable(Where + QStringLiteral(" is ") + Control->objectName()));
      QVERIFY2(QString::fromStdString(Told.Name) == Want.Name && QString::fromStdString(Told.Class) == Want.Class,
               qPrintable(Where + QStringLiteral(": the table says %1 %2").arg(Told.Name.c_str(), Told.Class.c_str())));
      const TControl* Neutral = Form1->FindControl(Want.Name.toStdString());
      QVERIFY2(Neutral && QLatin1String(Neutral->ClassName()) == Want.Class, qPrintable(Where));
      QVERIFY2(QtWidget(*Neutral) == Control, qPrintable(Where));
      QVERIFY2(QLatin1String(Control->metaObject()->className()) == QStringLiteral("TQt") + Want.Class.mid(1),
               qPrintable(Where));
      if (auto* Label = qobject_cast<TQtLabel*>(Control)) {
        QVERIFY2(Told.WidthFollowsCaption, qPrintable(Where));
        // AutoSize: the stored width is that of the stored face; here the
        // width follows the caption in the face that renders it.
        QCOMPARE(Control->pos(), Want.Bounds.topLeft());
        QCOMPARE(Control->height(), Want.Bounds.height());
        const QString Text = Label->text().isEmpty() ? QStringLiteral(" ") : Label->text();
        QCOMPARE(Control->width(), Label->fontMetrics().horizontalAdvance(Text));
      } else {
        QVERIFY2(!Told.WidthFollowsCaption, qPrintable(Where));
        QVERIFY2(Control->geometry() == Want.Bounds, qPrintable(Where));
      }
      const QFont Font = Control->font();
      QCOMPARE(Font.family(), QStringLiteral("MS Sans Serif"));
      QCOMPARE(Font.pixelSize(), -(Want.ParentFont ? Stored().Form.FontHeight : Want.FontHeight));
      QVERIFY(!Font.bold() && !Font.italic() && !Font.underline() && !Font.strikeOut());
      // A control with the window's font takes it from the window.
      QCOMPARE(Control->testAttribute(Qt::WA_SetFont), !Want.ParentFont);
    }
    for (TQtEdit* Edit : Window()->findChildren<TQtEdit*>())
      QCOMPARE(Window()->childAt(Edit->geometry().center()), static_cast<QWidget*>(Edit));
  }

  void WindowAsTheLayoutStoresIt()
  {
    QCOMPARE(Window()->windowTitle(), Stored().Form.Text);
    QCOMPARE(Window()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Active, QPalette::Button));
    QCOMPARE(Window()->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Window()->font().pixelSize(), -Stored().Form.FontHeight);
    // Offscreen there is no window frame: the outer bounds are the client's.
    QCOMPARE(QtPeer(Form1)->OuterBounds(), Stored().Form.Bounds);
    QCOMPARE(Window()->frameGeometry(), Stored().Form.Bounds);
  }

  void QuantityEntriesStartWhereMemoLinesStart()
  {
    TMemo* Memo = Form1->Memo1;
    std::vector<int> LineTops;
    for (int Line = 0; Line < int(Memo->Lines().size()); ++Line)
      LineTops.push_back(QtPeer(Memo)->mapTo(Window(), QPoint(0, Memo->LineTop(Line))).y());
    int OverMemo = 0;
    for (TQtEdit* Edit : Window()->findChildren<TQtEdit*>()) {
      if (!QtPeer(Memo)->geometry().intersects(Edit->geometry()))
        continue;
      ++OverMemo;
      QVERIFY2(std::count(LineTops.begin(), LineTops.end(), Edit->y()) == 1,
               qPrintable(QStringLiteral("%1 starts at %2, at no line of the memo").arg(Edit->objectName()).arg(Edit->y())));
    }
    QCOMPARE(OverMemo, 4);
  }

  // Right after start-up the memo shows all seven statement lines: each
  // line's box, from its top one pitch down, inside the memo's viewport, the
  // text not scrolled, and the memo still clear of the first caption below.
  void MemoShowsAllSevenLines()
  {
    TMemo* Memo = Form1->Memo1;
    TQtMemo* Peer = QtPeer(Memo);
    QCOMPARE(Memo->Lines(), StatementLines());
    QCOMPARE(Peer->verticalScrollBar()->value(), 0);
    const QRect Viewport = Peer->viewport()->geometry();  // in the memo's coordinates
    const QFontMetrics Metrics(Peer->font());
    for (int Line = 0; Line < int(StatementLines().size()); ++Line) {
      const int Top = Memo->LineTop(Line);
      const QTextLine Laid = Peer->document()->findBlockByNumber(Line).layout()->lineAt(0);
      // Where the glyphs' descenders end, in the memo's coordinates.
      const int InkBottom = Top + qCeil(Laid.ascent() + Metrics.descent());
      qInfo("line %d: top %d, box bottom %d, ink bottom %d; viewport %d..%d", Line + 1, Top,
            Top + Memo->LinePitch(), InkBottom, Viewport.top(), Viewport.bottom() + 1);
      QVERIFY2(Top >= Viewport.top() && Top + Memo->LinePitch() <= Viewport.bottom() + 1,
               qPrintable(QStringLiteral("line %1 (%2..%3) is not inside the viewport (%4..%5)")
                              .arg(Line + 1).arg(Top).arg(Top + Memo->LinePitch())
                              .arg(Viewport.top()).arg(Viewport.bottom() + 1)));
      QVERIFY2(InkBottom <= Viewport.bottom() + 1,
               qPrintable(QStringLiteral("line %1's descenders end at %2, below the viewport (%3)")
                              .arg(Line + 1).arg(InkBottom).arg(Viewport.bottom() + 1)));
    }
    QVERIFY(Peer->geometry().bottom() < QtPeer(Form1->Label11)->y());
  }

  void TabOrderByTabPresses()
  {
    Window()->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(Window(), 60000), "still waiting for Form1 to become the active window");
    QtPeer(Form1->Button1)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(QtPeer(Form1->Button1)));
    QList<QWidget*> Expected;
    for (const std::string& Name : Behaviour().TabOrder)
      Expected.append(Window()->findChild<QWidget*>(QString::fromStdString(Name)));
    QCOMPARE(Expected.size(), 10);
    QCOMPARE(Expected.back(), static_cast<QWidget*>(QtPeer(Form1->Button1)));
    for (QWidget* Next : Expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY2(QApplication::focusWidget() == Next,
               qPrintable(QStringLiteral("expected %1, focus on %2")
                              .arg(Next->objectName(), QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "nothing")));
    }
    // Tab in the memo moved on instead of typing a tab.
    QVERIFY(!QtPeer(Form1->Memo1)->toPlainText().contains(QLatin1Char('\t')));
  }

  void LabelsTakeNoFocus()
  {
    for (TQtLabel* Label : Window()->findChildren<TQtLabel*>())
      QCOMPARE(Label->focusPolicy(), Qt::NoFocus);
  }

  // What each entry and each result label means, seen as a user sees it:
  // read from the top, left to right, the statement's blanks ask for the
  // first warehouse's output, the second's, the first school's need and the
  // second's, and the cost captions go route by route (11, 12, 21, 22): the
  // order of TTaskTexts. The result captions go route by route too, then the
  // total: the order of TResultCaptions. Each row types its texts in that
  // order and reads the labels in that order, so a swap of two entries or of
  // two labels in Unit1 (or in the layout) changes what the row sees: the
  // first row's eight texts all differ, its plan's captions all differ, and
  // a cost typed into a quantity entry does not read as an integer.
  void EntriesAndLabelsInReadingOrder_data()
  {
    QTest::addColumn<int>("Row");  // of the table's solve rows
    for (int Row = 0; Row < int(Behaviour().Solves.size()); ++Row)
      QTest::newRow(Behaviour().Solves[std::size_t(Row)].Name.c_str()) << Row;
  }

  // Each row types its texts in the table's order and reads the labels in
  // its order, a second time after an earlier answer when the row keeps or
  // clears what the labels show.
  void EntriesAndLabelsInReadingOrder()
  {
    QFETCH(int, Row);
    const TSolveCase& Case = Behaviour().Solves[std::size_t(Row)];
    QStringList Typed;
    for (const std::string& Text : Case.Typed)
      Typed.append(Q(Text));
    QStringList Shown;
    for (const std::string& Caption : Case.Captions)
      Shown.append(Q(Caption));
    const QString Box = Q(Case.Box);
    const QList<TQtEdit*> Entries = InReadingOrder(Window()->findChildren<TQtEdit*>());
    QList<TQtLabel*> ResultLabels;  // the labels that the layout leaves without a caption
    for (TQtLabel* Label : Window()->findChildren<TQtLabel*>())
      if (Label->text().isEmpty())
        ResultLabels.append(Label);
    ResultLabels = InReadingOrder(ResultLabels);
    QCOMPARE(Entries.size(), Typed.size());
    QCOMPARE(ResultLabels.size(), 5);

    Window()->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(Window(), 60000), "still waiting for Form1 to become the active window");
    const auto TypeAndSolve = [&](const QStringList& Texts) {
      for (int Index = 0; Index < Entries.size(); ++Index) {
        Entries[Index]->clear();
        Entries[Index]->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(Entries[Index], Texts[Index]);
      }
      return ClickSolve();
    };
    const auto Read = [&] {
      QStringList Labels;
      for (TQtLabel* Label : ResultLabels)
        Labels.append(Label->text());
      return Labels;
    };
    const auto Seen = TypeAndSolve(Typed);
    if (Box.isEmpty()) {
      QVERIFY_NO_BOX(Seen);
      QCOMPARE(Read(), Shown);
    } else {
      QVERIFY(Seen);
      QCOMPARE(Seen->Text, Box);
      QCOMPARE(Read(), QStringList(5, QString()));
    }
    if (Case.Shown == TSolveCase::TShown::Answer)
      return;
    // After an answer: kept, or cleared.
    QStringList Example;
    for (const std::string& Text : Behaviour().Solve("the statement's example").Typed)
      Example.append(Q(Text));
    QVERIFY_NO_BOX(TypeAndSolve(Example));
    const QStringList Before = Read();
    QVERIFY(TypeAndSolve(Typed));
    QCOMPARE(Read(), Case.Shown == TSolveCase::TShown::Kept ? Before : QStringList(5, QString()));
  }

  // The labels are written one by one in the order of Unit1's table
  // (AnswerLabels): the answer, and the clearing after a task without a
  // plan.
  void LabelsWrittenInTheTablesOrder()
  {
    QList<QObject*> Expected;
    for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels)
      Expected.append(QtPeer(Form1->*Row.Label));
    QList<QObject*> Told;  // the behaviour table's order
    for (const std::string& Name : Behaviour().Writes)
      Told.append(Window()->findChild<TQtLabel*>(Q(Name)));
    QCOMPARE(Told, Expected);
    TLabelWrites Writes;
    EnterTask(ExampleTask());
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Writes.Labels(), Expected);
    QCOMPARE(Results(), TResultCaptions({.Amount11 = Amount("2"), .Amount12 = Amount("1"), .Amount21 = Amount("2"),
                                         .Amount22 = Amount("0"), .TotalCost = Cost("13")}));

    Writes.Clear();
    TTaskTexts Unbalanced = ExampleTask();
    Unbalanced.Need2 = "2";
    EnterTask(Unbalanced);
    QVERIFY(ClickSolve());
    QCOMPARE(Writes.Labels(), Expected);
    QCOMPARE(Results(), TResultCaptions{});
  }

  void SecondClickShowsTheSame()
  {
    EnterTask(ExampleTask());
    ClickSolve();
    const TResultCaptions First = Results();
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Results(), First);
  }

  void SpaceOnFocusedButtonSolves()
  {
    EnterTask(ExampleTask());
    Window()->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(Window(), 60000), "still waiting for Form1 to become the active window");
    QtPeer(Form1->Button1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QtPeer(Form1->Button1), Qt::Key_Space);
    QCOMPARE(Results().TotalCost, Cost("13"));
  }

  void EmptyEntriesShowIntegerErrorBox()
  {
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(Box->Text, Q(Behaviour().Solve("every entry empty").Box));
    QCOMPARE(Box->Title, QStringLiteral("bread-transport"));
    QCOMPARE(Box->Title, Q(Behaviour().Title));
    QCOMPARE(Box->Icon, QMessageBox::Critical);
    QCOMPARE(Behaviour().BoxIcon, std::string("error"));
    QCOMPARE(Box->StandardButtons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(Box->Buttons, QStringList{Q(Behaviour().BoxButtons.at(0))});
    QVERIFY(Box->ApplicationModal);
    QCOMPARE(Results(), TResultCaptions{});
  }

  // A megabyte put into an entry: the entry keeps its first 32,767
  // characters, the error names them, and the box shows only its head and
  // tail (laying out the whole text took the box seconds, with the window
  // frozen behind it).
  void MegabyteEntryGivesShortErrorBox()
  {
    TTaskTexts Task = ExampleTask();
    Task.Need2 = std::string(1 << 20, '7');
    EnterTask(Task);
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QVERIFY(Box->Text.size() < 300);
    QVERIFY(Box->Text.startsWith(QStringLiteral("'777")));
    QVERIFY(Box->Text.endsWith(QStringLiteral("777' is not a valid integer value.")));
    for (const TForm1::TTaskEntry& Row : TForm1::TaskEntries)
      if (Row.Text == &TTaskTexts::Need2)
        QCOMPARE(QtPeer(Form1->*Row.Entry)->text().size(), qsizetype(32767));
  }

  void ConversionErrorKeepsEarlierResults()
  {
    EnterTask(ExampleTask());
    ClickSolve();
    const TResultCaptions Before = Results();
    TTaskTexts Task = ExampleTask();
    Task.Cost22 = "1,5";
    EnterTask(Task);
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'1,5' is not a valid floating point value."));
    QCOMPARE(Results(), Before);
  }

  void TypedMarkupShownAsTyped()
  {
    // The box quotes the entry: markup in it is text, not formatting.
    TTaskTexts Task;
    Task.Supply1 = "<b>3</b>";
    EnterTask(Task);
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'<b>3</b>' is not a valid integer value."));
    QCOMPARE(Box->TextFormat, Qt::PlainText);
  }

  void UnbalancedTaskClearsLabelsAndSaysWhy()
  {
    EnterTask(ExampleTask());
    ClickSolve();
    EnterTask({.Supply1 = "5", .Supply2 = "5", .Need1 = "5", .Need2 = "6",
               .Cost11 = "5", .Cost12 = "1", .Cost21 = "1", .Cost22 = "5"});
    const auto Box = ClickSolve();
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("Склады вывозят 10 кг хлеба, а школам нужно 11 кг: вывоз и потребность "
                                       "должны совпадать."));
    QCOMPARE(Box->Icon, QMessageBox::Critical);
    QCOMPARE(Results(), TResultCaptions{});
  }

  void WindowGoesOnAfterErrorBox()
  {
    ClickSolve();
    EnterTask(ExampleTask());
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Results().TotalCost, Cost("13"));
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
    QVERIFY(!QtPeer(Form1->Button1)->isDefault() && !QtPeer(Form1->Button1)->autoDefault());
    EnterTask(ExampleTask());
    auto* Edit = Window()->findChild<TQtEdit*>(Entry);
    Window()->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(Window(), 60000), "still waiting for Form1 to become the active window");
    Edit->setFocus();
    const auto Box = CatchMessageBox([&] { QTest::keyClick(Edit, Qt::Key(Key)); });
    QVERIFY_NO_BOX(Box);
    QCOMPARE(Results(), TResultCaptions{});
  }

  void ResizingMovesNothing()
  {
    QList<QRect> Before;
    for (QWidget* Control : Controls())
      Before.append(Control->geometry());
    for (const QSize Size : {QSize(300, 200), QSize(1200, 1000), Stored().Form.Bounds.size()}) {
      Window()->resize(Size);
      QWAIT_FOR(Window()->size() == Size, "Form1 to take the size it was given");
      QList<QRect> After;
      for (QWidget* Control : Controls())
        After.append(Control->geometry());
      QCOMPARE(After, Before);
    }
  }

  void EditingMemoChangesNothing()
  {
    EnterTask(ExampleTask());
    TQtMemo* Memo = QtPeer(Form1->Memo1);
    const QRect MemoBounds = Memo->geometry();
    Window()->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(Window(), 60000), "still waiting for Form1 to become the active window");
    Memo->setFocus();
    QTest::keyClicks(Memo, "7 9 Hello");
    QTest::keyClick(Memo, Qt::Key_Return);
    QTest::keyClicks(Memo, "100");
    QVERIFY(Form1->Memo1->Lines() != StatementLines());
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Results().TotalCost, Cost("13"));
    QCOMPARE(Memo->geometry(), MemoBounds);
  }

  void ResultLabelsWidenWithCaptions()
  {
    TQtLabel* Total = QtPeer(ResultLabel(&TResultCaptions::TotalCost));
    const QPoint Corner = Total->pos();
    const int EmptyWidth = Total->width();
    EnterTask(ExampleTask());
    ClickSolve();
    QVERIFY(Total->width() > EmptyWidth);
    QCOMPARE(Total->width(), Total->fontMetrics().horizontalAdvance(Q(Cost("13"))));
    // A cost with many digits simply extends to the right.
    const int ShortWidth = Total->width();
    TTaskTexts Task = ExampleTask();
    Task.Cost11 = "5.123456789";
    Task.Cost12 = "1.1";
    Task.Cost21 = "1.1";
    EnterTask(Task);
    ClickSolve();
    QCOMPARE(Total->pos(), Corner);
    QVERIFY(Total->width() > ShortWidth);
    for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels) {
      TQtLabel* Label = QtPeer(Form1->*Row.Label);
      QCOMPARE(Label->width(), Label->fontMetrics().horizontalAdvance(Label->text()));
    }
  }

  void RegionalSettingsChangeReachesTheSolve()
  {
    SetDecimalSeparator(",");
    TTaskTexts Task = ExampleTask();
    Task.Cost12 = "0,5";
    EnterTask(Task);
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Results().TotalCost, Cost("12,5"));

    // The settings now say ".": the window hears of it and the next click
    // reads and writes with a full stop.
    qputenv("LC_ALL", "C");
    QEvent Change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Window(), &Change);
    const auto Box = ClickSolve();
    SetDecimalSeparator(".");
    QVERIFY(Box);
    QCOMPARE(Box->Text, QStringLiteral("'0,5' is not a valid floating point value."));
    Task.Cost12 = "0.5";
    EnterTask(Task);
    QVERIFY_NO_BOX(ClickSolve());
    QCOMPARE(Results().TotalCost, Cost("12.5"));
  }
};

// Run a second time with FailingX87CheckArgument: the same table on the
// portable path.
int main(int ArgumentCount, char** Arguments)
{
  TakeFailingX87CheckArgument(ArgumentCount, Arguments);
  return RunQtTests<TWindowTest>(ArgumentCount, Arguments);
}

#include "WindowTest.moc"
