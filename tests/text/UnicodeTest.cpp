// The character classes of text/Unicode.h against Qt's own character
// data, which is what the window lays its text out with: every code point
// that Unicode 14.0 (the tables' version) had assigned, or left unassigned.

#include "text/Unicode.h"

#include <QChar>
#include <QStringList>
#include <QTest>

#include <functional>

namespace {

// The code points, as "U+XXXX", for which Holds fails; at most a few.
QString Failures(const std::function<bool(char32_t)>& Holds)
{
  QStringList Codes;
  int Count = 0;
  for (char32_t Code = 0; Code <= 0x10FFFF; ++Code) {
    if (QChar::unicodeVersion(Code) > QChar::Unicode_14_0 || Holds(Code))
      continue;
    if (++Count <= 8)
      Codes.append(QStringLiteral("U+%1").arg(static_cast<uint>(Code), 4, 16, QLatin1Char('0')).toUpper());
  }
  if (Count > 8)
    Codes.append(QStringLiteral("and %1 more").arg(Count - 8));
  return Codes.join(QLatin1Char(' '));
}

} // namespace

class TUnicodeTest : public QObject {
  Q_OBJECT

private slots:
  void CombiningMarksAreQtsMarks()
  {
    const QString Wrong = Failures([](char32_t Code) { return IsCombiningMark(Code) == QChar::isMark(Code); });
    QVERIFY2(Wrong.isEmpty(), qPrintable(Wrong));
  }

  void LettersAreQtsLetters()
  {
    const QString Wrong = Failures([](char32_t Code) { return IsLetter(Code) == QChar::isLetter(Code); });
    QVERIFY2(Wrong.isEmpty(), qPrintable(Wrong));
  }

  void InvisibleAndControlCoverEveryControlFormatAndSeparator()
  {
    const auto Acting = [](char32_t Code) {
      switch (QChar::category(Code)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return true;
      default:
        return false;
      }
    };
    QString Wrong = Failures([&](char32_t Code) { return !Acting(Code) || IsInvisibleOrControl(Code); });
    QVERIFY2(Wrong.isEmpty(), qPrintable(QStringLiteral("not escaped: ") + Wrong));
    // The rest are the spaces and the ignorables that draw nothing: fillers
    // (letters), variation selectors and the like (marks), reserved code
    // points, and the braille blank (a symbol).
    Wrong = Failures([&](char32_t Code) {
      if (!IsInvisibleOrControl(Code) || Acting(Code))
        return true;
      const QChar::Category Category = QChar::category(Code);
      return Category == QChar::Mark_NonSpacing || Category == QChar::Letter_Other ||
             Category == QChar::Other_NotAssigned || Category == QChar::Separator_Space || Code == 0x2800;
    });
    QVERIFY2(Wrong.isEmpty(), qPrintable(QStringLiteral("escaped, but neither acting nor ignorable: ") + Wrong));
  }

  // A space other than the plain one looks like a plain space, or like
  // nothing, yet no number takes it.
  void InvisibleCoversEverySpaceButThePlainOne()
  {
    QString Wrong = Failures([](char32_t Code) {
      return QChar::category(Code) != QChar::Separator_Space || (Code == U' ') != IsInvisibleOrControl(Code);
    });
    QVERIFY2(Wrong.isEmpty(), qPrintable(QStringLiteral("spaces shown wrong: ") + Wrong));
    QVERIFY(IsInvisibleOrControl(0x2800));  // the braille blank, a symbol that draws nothing
  }

  void ReorderingCoversEveryRightToLeftAndDirectionalCharacter()
  {
    QString Wrong = Failures([](char32_t Code) {
      switch (QChar::direction(Code)) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirPDF:
      case QChar::DirRLI:
      case QChar::DirLRI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        return MayReorderText(Code);
      default:
        return true;
      }
    });
    QVERIFY2(Wrong.isEmpty(), qPrintable(QStringLiteral("not counted as reordering: ") + Wrong));
    // Erring on the safe side never takes in a left-to-right letter (the
    // left-to-right mark apart), which would isolate ordinary text.
    Wrong = Failures([](char32_t Code) {
      return !MayReorderText(Code) || Code == 0x200E || QChar::direction(Code) != QChar::DirL;
    });
    QVERIFY2(Wrong.isEmpty(), qPrintable(QStringLiteral("left-to-right, yet counted as reordering: ") + Wrong));
  }
};

QTEST_APPLESS_MAIN(TUnicodeTest)

#include "UnicodeTest.moc"
