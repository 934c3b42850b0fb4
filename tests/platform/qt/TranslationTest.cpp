// Under a Russian locale the application loads Qt's own Russian texts, so the
// error box's button speaks the user's language. Its own process: the locale
// is set before the application starts.

#include "tests/platform/qt/QtTestSupport.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTest>

class TTranslationTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase()
  {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm")))
      QSKIP("Qt's Russian translation is not installed (qt6-translations-l10n)");
  }

  void QtTextsAreRussian()
  {
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  }

  void ErrorBoxButtonIsTranslated()
  {
    const auto Box = CatchMessageBox([] { Application->ShowException(EOverflow()); });
    QVERIFY(Box);
    QCOMPARE(Box->Buttons, QStringList{QCoreApplication::translate("QPlatformTheme", "OK")});
  }
};

int main(int ArgumentCount, char** Arguments)
{
  qputenv("LANG", "ru_RU.UTF-8");
  qputenv("LC_ALL", "ru_RU.UTF-8");
  qputenv("LANGUAGE", "ru");
  return RunQtTests<TTranslationTest>(ArgumentCount, Arguments);
}

#include "TranslationTest.moc"
