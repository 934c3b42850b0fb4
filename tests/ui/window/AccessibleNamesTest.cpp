// What a screen reader hears from the main window, asked through Qt's
// accessibility interface as the AT-SPI bridge asks it: each control's role,
// name, description and the caption it is labelled by, against the table in
// tests/support/accessible-names.txt (which the real-window test checks over
// the bus as well). A fresh Form1 per test.

#include "tests/ui/window/Form1TestSupport.h"

#include <QAccessible>
#include <QTest>

#include <set>
#include <vector>

extern const char AccessibleNamesTable[];

namespace {

struct TAccessibleRow {
  QString Control;
  QString Role;
  QString Name;         // "=": the text the control shows
  QString Description;  // "" for none
  QString LabelledBy;   // "" for none
};

QString Field(const QString& Text)
{
  const QString Trimmed = Text.trimmed();
  return Trimmed == QLatin1String("-") ? QString() : Trimmed;
}

// The table's rows; a line that is no row of five fields makes a row whose
// Control says so, and which the test fails on.
std::vector<TAccessibleRow> AccessibleRows()
{
  std::vector<TAccessibleRow> Rows;
  for (const QString& Line : QString::fromUtf8(AccessibleNamesTable).split(QLatin1Char('\n'))) {
    if (Line.trimmed().isEmpty() || Line.startsWith(QLatin1Char('#')))
      continue;
    const QStringList Fields = Line.split(QLatin1Char('|'));
    if (Fields.size() != 5)
      Rows.push_back({QStringLiteral("a line of %1 fields: ").arg(Fields.size()) + Line, {}, {}, {}, {}});
    else
      Rows.push_back({Field(Fields[0]), Field(Fields[1]), Field(Fields[2]), Field(Fields[3]), Field(Fields[4])});
  }
  return Rows;
}

bool RoleNamed(const QString& Name, QAccessible::Role& Role)
{
  static const std::pair<const char*, QAccessible::Role> Roles[] = {
      {"StaticText", QAccessible::StaticText},
      {"EditableText", QAccessible::EditableText},
      {"Button", QAccessible::Button},
  };
  for (const auto& [Known, Value] : Roles)
    if (Name == QLatin1String(Known)) {
      Role = Value;
      return true;
    }
  return false;
}

QString ShownText(QWidget* Control)
{
  if (auto* Label = qobject_cast<QLabel*>(Control))
    return Label->text();
  if (auto* Button = qobject_cast<QAbstractButton*>(Control))
    return Button->text();
  return QString();
}

// QCOMPARE shows Cyrillic as \u escapes; a screen reader's words are
// easier to read as they are.
#define COMPARE_TEXT(Actual, Expected)                                                             \
  do {                                                                                             \
    const QString Actual_ = (Actual);                                                              \
    const QString Expected_ = (Expected);                                                          \
    QVERIFY2(Actual_ == Expected_, qPrintable(QStringLiteral(#Actual "\n   actual:   \"%1\"\n   expected: \"%2\"") \
                                                  .arg(Actual_, Expected_)));                      \
  } while (false)

// The names of the controls that the interface reports in Relation to it.
QStringList Related(QAccessibleInterface* Interface, QAccessible::Relation Relation)
{
  QStringList Names;
  for (const auto& [Other, Kind] : Interface->relations(Relation))
    if (Kind & Relation)
      Names.append(Other->object() ? Other->object()->objectName() : QStringLiteral("(no object)"));
  return Names;
}

// The five result labels.
QList<TQtLabel*> ResultLabels()
{
  QList<TQtLabel*> Labels;
  for (const TForm1::TAnswerLabel& Row : TForm1::AnswerLabels)
    Labels.append(QtPeer(Form1->*Row.Label));
  return Labels;
}

} // namespace

class TAccessibleNamesTest : public QObject {
  Q_OBJECT

  // Checks the control of Row as the interface reports it now.
  static void CheckRow(const TAccessibleRow& Row)
  {
    auto* Control = QtPeer(Form1)->findChild<QWidget*>(Row.Control);
    QVERIFY2(Control, qPrintable(QStringLiteral("no control ") + Row.Control));
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Control);
    QVERIFY(Interface && Interface->isValid());

    QAccessible::Role Role{};
    QVERIFY2(RoleNamed(Row.Role, Role), qPrintable(QStringLiteral("the table names an unknown role ") + Row.Role));
    QCOMPARE(Interface->role(), Role);

    QWidget* Caption = nullptr;
    if (!Row.LabelledBy.isEmpty()) {
      Caption = QtPeer(Form1)->findChild<QWidget*>(Row.LabelledBy);
      QVERIFY2(Caption, qPrintable(QStringLiteral("no caption ") + Row.LabelledBy));
    }
    QString Name = Row.Name;
    if (Name == QLatin1String("=")) {
      Name = ShownText(Control);
      if (Name.isEmpty() && Caption)
        Name = ShownText(Caption);
    }
    COMPARE_TEXT(Interface->text(QAccessible::Name), Name);
    COMPARE_TEXT(Interface->text(QAccessible::Description), Row.Description);

    QCOMPARE(Related(Interface, QAccessible::Label), Caption ? QStringList{Row.LabelledBy} : QStringList{});
    // The other way round, as the caption reports it (LABEL_FOR over AT-SPI).
    if (Caption)
      QCOMPARE(Related(QAccessible::queryAccessibleInterface(Caption), QAccessible::Labelled), QStringList{Row.Control});
  }

private slots:
  void init() { CREATE_AND_SHOW_FORM1(); }
  void cleanup() { FreeForm1(); }

  // A control added to the window without a row would go unheard of here.
  void TableHoldsEveryControlOnce()
  {
    std::multiset<QString> Listed;
    for (const TAccessibleRow& Row : AccessibleRows())
      Listed.insert(Row.Control);
    std::multiset<QString> Live;
    for (QWidget* Control : QtPeer(Form1)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      Live.insert(Control->objectName());
    QCOMPARE(QStringList(Listed.begin(), Listed.end()), QStringList(Live.begin(), Live.end()));
  }

  void WhatAScreenReaderHears_data()
  {
    QTest::addColumn<int>("Index");
    const std::vector<TAccessibleRow> Rows = AccessibleRows();
    for (int Index = 0; Index < int(Rows.size()); ++Index)
      QTest::newRow(qPrintable(Rows[std::size_t(Index)].Control)) << Index;
  }

  void WhatAScreenReaderHears()
  {
    QFETCH(int, Index);
    CheckRow(AccessibleRows()[std::size_t(Index)]);
  }

  // A result is heard as its number once the solve has written it, still
  // labelled by its caption; cleared again (a task that does not balance),
  // its caption names it once more.
  void ResultsHeardAsTheirNumbers()
  {
    EnterTask(ExampleTask());
    QVERIFY_NO_BOX(CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); }));
    for (TQtLabel* Label : ResultLabels())
      QVERIFY2(!Label->text().isEmpty(), qPrintable(Label->objectName()));
    for (const TAccessibleRow& Row : AccessibleRows()) {
      CheckRow(Row);
      if (QTest::currentTestFailed())
        return;
    }

    EnterTask({.Supply1 = "3", .Supply2 = "2", .Need1 = "5", .Need2 = "1",
               .Cost11 = "5", .Cost12 = "1", .Cost21 = "1", .Cost22 = "5"});
    QVERIFY(CatchMessageBox([] { QTest::mouseClick(QtPeer(Form1->Button1), Qt::LeftButton); }));
    for (TQtLabel* Label : ResultLabels())
      QVERIFY2(Label->text().isEmpty(), qPrintable(Label->objectName()));
    for (const TAccessibleRow& Row : AccessibleRows()) {
      CheckRow(Row);
      if (QTest::currentTestFailed())
        return;
    }
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TAccessibleNamesTest>(ArgumentCount, Arguments); }

#include "AccessibleNamesTest.moc"
