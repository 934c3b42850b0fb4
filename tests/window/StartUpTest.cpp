// The program's start in a child process (StartUpProbe, linked with main.cpp)
// with the environment pinned: what the regional settings make of the
// decimal separator and of Qt's own texts, and the start that fails.

#include "numbers/Extended.h"
#include "tests/support/TestLocales.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TRun {
  int Status = -1;
  QMap<QString, QString> Said;  // the probe's "key=value" lines
  QString Output;               // all of its standard output
  QString Errors;
};

// Runs the probe with LANG and LC_ALL set to Locale and no other locale
// variable, the locales made for the test on LOCPATH when given, on Qt's
// offscreen platform; then Changes: "NAME=value" sets, "-NAME" removes. The
// probe is given Arguments on its command line.
TRun RunProbe(const QString& Mode, const QString& Locale, const QString& LocalePath = QString(),
              const QStringList& Changes = {}, const QStringList& Arguments = {},
              const QString& Program = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_probe"))
{
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  for (const QString& Name : Environment.keys())
    if (Name.startsWith(QLatin1String("LC_")) || Name == QLatin1String("LANG") ||
        Name == QLatin1String("LANGUAGE") || Name == QLatin1String("LOCPATH"))
      Environment.remove(Name);
  Environment.insert(QStringLiteral("LANG"), Locale);
  Environment.insert(QStringLiteral("LC_ALL"), Locale);
  if (!LocalePath.isEmpty())
    Environment.insert(QStringLiteral("LOCPATH"), LocalePath);
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("BREAD_STARTUP_PROBE"), Mode);
  for (const QString& Change : Changes) {
    if (Change.startsWith(QLatin1Char('-')))
      Environment.remove(Change.mid(1));
    else
      Environment.insert(Change.section(QLatin1Char('='), 0, 0), Change.section(QLatin1Char('='), 1));
  }

  QProcess Probe;
  Probe.setProcessEnvironment(Environment);
  Probe.setProgram(Program);
  Probe.setArguments(Arguments);
  Probe.start();
  TRun Run;
  // Generous: the start takes a fraction of a second, more under the sanitizers.
  if (!Probe.waitForFinished(120000)) {
    Probe.kill();
    Probe.waitForFinished();
    Run.Errors = QStringLiteral("the probe did not end");
    return Run;
  }
  Run.Status = Probe.exitStatus() == QProcess::NormalExit ? Probe.exitCode() : -1;
  Run.Output = QString::fromUtf8(Probe.readAllStandardOutput());
  for (const QString& Line : Run.Output.split(QLatin1Char('\n'))) {
    const auto Equals = Line.indexOf(QLatin1Char('='));
    if (Equals > 0)
      Run.Said.insert(Line.left(Equals), Line.mid(Equals + 1));
  }
  Run.Errors = QString::fromUtf8(Probe.readAllStandardError());
  return Run;
}

// An X server of the test's own (Xvfb) on a display it picks, which lets in
// only the holders of a cookie in AuthorityFile when one is given.
class TXServer {
public:
  explicit TXServer(const QString& AuthorityFile = QString())
  {
    QStringList Arguments{"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"};
    if (!AuthorityFile.isEmpty())
      Arguments << "-auth" << AuthorityFile;
    Server.start(QStringLiteral("Xvfb"), Arguments);
    // It writes the display's number once it listens.
    QElapsedTimer Since;
    Since.start();
    while (!Server.canReadLine() && Server.state() != QProcess::NotRunning && Since.elapsed() < 60000)
      Server.waitForReadyRead(1000);
    const QString Number = QString::fromLatin1(Server.readLine()).trimmed();
    if (!Number.isEmpty())
      Display = QLatin1Char(':') + Number;
  }
  ~TXServer()
  {
    if (Server.state() == QProcess::NotRunning)
      return;
    Server.terminate();
    if (!Server.waitForFinished(10000)) {
      Server.kill();
      Server.waitForFinished();
    }
  }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  QString Display;  // empty when the server did not start

private:
  QProcess Server;
};

} // namespace

class TStartUpTest : public QObject {
  Q_OBJECT

  TTestLocales Locales;

private slots:
  void initTestCase() { Locales.Make("ru_RU.UTF-8", "ru_RU"); }

  void RegionalSettingsAtStart_data()
  {
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<bool>("Made");  // a locale made for the test, on LOCPATH
    QTest::addColumn<QString>("Separator");
    QTest::addColumn<QString>("Cancel");  // a text Qt's catalogue translates
    QTest::newRow("Russian") << "ru_RU.UTF-8" << true << "," << QStringLiteral("Отмена");
    QTest::newRow("C.UTF-8") << "C.UTF-8" << false << "." << "Cancel";
    QTest::newRow("a locale this machine lacks") << "qq_QQ.UTF-8" << false << "." << "Cancel";
  }

  void RegionalSettingsAtStart()
  {
    QFETCH(QString, Locale);
    QFETCH(bool, Made);
    QFETCH(QString, Separator);
    QFETCH(QString, Cancel);
    QString LocalePath;
    if (Made) {
      const std::string Name = Locale.toStdString();
      if (Locales.State(Name) == TLocaleState::NoDefinitions)
        QSKIP(Locales.Why(Name).c_str());
      QVERIFY2(Locales.State(Name) == TLocaleState::Made, Locales.Why(Name).c_str());
      LocalePath = QString::fromStdString(Locales.Folder().string());
    }
    const TRun Run = RunProbe(QStringLiteral("report"), Locale, LocalePath);
    QVERIFY2(Run.Status == 0, qPrintable(QStringLiteral("status %1: %2").arg(Run.Status).arg(Run.Errors)));
    QCOMPARE(Run.Said.value("main-form"), QStringLiteral("Form1"));
    QCOMPARE(Run.Said.value("separator"), Separator);
    // The box's one button: Qt's Russian catalogue keeps "OK" as it is.
    QCOMPARE(Run.Said.value("box-buttons"), QStringLiteral("OK"));
    // Whatever the locale, numbers that C functions write keep a full stop.
    QCOMPARE(Run.Said.value("c-number"), QStringLiteral("1.5"));
    if (Cancel != QLatin1String("Cancel") &&
        !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm")))
      QSKIP("Qt's Russian catalogue is not installed (qt6-translations-l10n)");
    QCOMPARE(Run.Said.value("cancel"), Cancel);
  }

  void MissingLayoutShowsWhyAndEndsWithStatusOne()
  {
    const TRun Run = RunProbe(QStringLiteral("missing-layout"), QStringLiteral("C.UTF-8"));
    QCOMPARE(Run.Said.value("box"), QStringLiteral("Layout :/forms/TForm1.ui not found."));
    QVERIFY2(Run.Status == 1, qPrintable(QStringLiteral("status %1: %2").arg(Run.Status).arg(Run.Errors)));
  }

  // --version and --help answer on standard output and end with status 0,
  // without a window: there is no display to open one on. The answer is
  // compared whole.
  void VersionAndHelpWithoutAWindow_data()
  {
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QStringList>("Changes");
    QTest::addColumn<QStringList>("Arguments");
    QTest::addColumn<QString>("Output");
    // With the arithmetic that runs: on x86 the x87 unit, which passes the
    // check on a true one.
#if BREAD_HARDWARE_EXTENDED
    const QString Version = QStringLiteral("bread-transport " BREAD_VERSION " (x87)\n");
#else
    const QString Version = QStringLiteral("bread-transport " BREAD_VERSION " (portable arithmetic)\n");
#endif
    const QString Help = QStringLiteral(
        "Usage: bread-transport [--help | --version]\n"
        "Opens the window of a school exercise in planning bread deliveries: two\n"
        "warehouses, two schools and the cheapest plan between them.\n"
        "\n"
        "  --help     show this help and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Any other argument is ignored. More: man bread-transport\n");
    const QString RussianHelp = QStringLiteral(
        "Использование: bread-transport [--help | --version]\n"
        "Открывает окно школьной задачи о перевозке хлеба: два склада, две школы\n"
        "и самый дешёвый план перевозок между ними.\n"
        "\n"
        "  --help     показать эту справку и выйти\n"
        "  --version  показать версию и выйти\n"
        "\n"
        "Другие аргументы не учитываются. Подробнее: man bread-transport\n");
    const QStringList None;
    QTest::newRow("--version")                 << "C.UTF-8"     << None << QStringList{"--version"} << Version;
    QTest::newRow("--version, Russian")        << "ru_RU.UTF-8" << None << QStringList{"--version"} << Version;
    QTest::newRow("--help")                    << "C.UTF-8"     << None << QStringList{"--help"} << Help;
    QTest::newRow("--help, Russian")           << "ru_RU.UTF-8" << None << QStringList{"--help"} << RussianHelp;
    // An empty variable counts as not set: the next one decides.
    QTest::newRow("--help, LC_ALL empty, Russian LANG")
        << "C.UTF-8" << QStringList{"LC_ALL=", "LANG=ru_RU.UTF-8"} << QStringList{"--help"} << RussianHelp;
    QTest::newRow("--help, LC_ALL empty, Russian LC_MESSAGES, English LANG")
        << "C.UTF-8" << QStringList{"LC_ALL=", "LC_MESSAGES=ru_RU.UTF-8"} << QStringList{"--help"} << RussianHelp;
    QTest::newRow("--help, LC_ALL and LC_MESSAGES empty, English LANG")
        << "ru_RU.UTF-8" << QStringList{"LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8"} << QStringList{"--help"} << Help;
    QTest::newRow("after an ignored argument") << "C.UTF-8"     << None << QStringList{"-x", "--version"} << Version;
    QTest::newRow("the first of the two")      << "C.UTF-8"     << None << QStringList{"--help", "--version"} << Help;
  }

  void VersionAndHelpWithoutAWindow()
  {
    QFETCH(QString, Locale);
    QFETCH(QStringList, Changes);
    QFETCH(QStringList, Arguments);
    QFETCH(QString, Output);
    const TRun Run = RunProbe(QStringLiteral("none"), Locale, QString(),
                              QStringList{"-QT_QPA_PLATFORM", "-DISPLAY", "-WAYLAND_DISPLAY"} + Changes, Arguments);
    QCOMPARE(Run.Errors, QString());
    QCOMPARE(Run.Status, 0);
    QCOMPARE(Run.Output, Output);
  }

  // With the x87 check failing from the start it says so: the portable
  // arithmetic runs (where there is no x87 check it always does).
  void VersionNamesThePortableArithmeticWhereTheCheckFails()
  {
    const TRun Run = RunProbe(QStringLiteral("x87-check-fails"), QStringLiteral("C.UTF-8"), QString(),
                              {"-QT_QPA_PLATFORM", "-DISPLAY", "-WAYLAND_DISPLAY"}, {"--version"});
    QCOMPARE(Run.Errors, QString());
    QCOMPARE(Run.Status, 0);
    QCOMPARE(Run.Output, QStringLiteral("bread-transport " BREAD_VERSION " (portable arithmetic)\n"));
  }

  // Any other argument changes nothing: the window opens as without one.
  void OtherArgumentsAreIgnored()
  {
    const TRun Run = RunProbe(QStringLiteral("report"), QStringLiteral("C.UTF-8"), QString(), {},
                              {"--frobnicate", "-platform", "xcb", "task.txt", "-version"});
    QVERIFY2(Run.Status == 0, qPrintable(QStringLiteral("status %1: %2").arg(Run.Status).arg(Run.Errors)));
    QCOMPARE(Run.Said.value("main-form"), QStringLiteral("Form1"));
  }

  // Qt's own way is an abort, with advice to reinstall the program.
  void WithoutADisplayOneLineAndStatusOne_data()
  {
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QStringList>("Changes");
    QTest::addColumn<QString>("Line");
    const QString English = QStringLiteral("cannot open the window: there is no display.");
    const QString Russian = QStringLiteral("не удаётся открыть окно: нет дисплея.");
    const QStringList NoneNamed = {"-QT_QPA_PLATFORM", "-DISPLAY", "-WAYLAND_DISPLAY"};
    // The language needs no installed locale: only its name counts.
    QTest::newRow("none named")              << "C.UTF-8"     << NoneNamed << English;
    QTest::newRow("none named, Russian")     << "ru_RU.UTF-8" << NoneNamed << Russian;
    QTest::newRow("Russian LANG, C LC_ALL")  << "C.UTF-8"     << NoneNamed + QStringList{"LANG=ru_RU.UTF-8"} << English;
    QTest::newRow("Russian LC_MESSAGES")     << "C.UTF-8"     << NoneNamed + QStringList{"-LC_ALL", "LC_MESSAGES=ru_RU.UTF-8"} << Russian;
    QTest::newRow("empty LC_ALL, Russian LANG") << "C.UTF-8"  << NoneNamed + QStringList{"LC_ALL=", "LANG=ru_RU.UTF-8"} << Russian;
    QTest::newRow("empty LC_ALL, English LANG") << "ru_RU.UTF-8" << NoneNamed + QStringList{"LC_ALL=", "LANG=C.UTF-8"} << English;
    QTest::newRow("X asked for")             << "C.UTF-8"     << QStringList{"QT_QPA_PLATFORM=xcb", "-DISPLAY", "-WAYLAND_DISPLAY"} << English;
    QTest::newRow("Wayland, then X")         << "C.UTF-8"     << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "-DISPLAY", "-WAYLAND_DISPLAY"} << English;
    // Qt itself finds out: it tries the display and fails.
    const QStringList Unserved = {"-QT_QPA_PLATFORM", "DISPLAY=" + UnservedDisplay, "-WAYLAND_DISPLAY"};
    QTest::newRow("a display nobody serves")          << "C.UTF-8"     << Unserved << English;
    QTest::newRow("a display nobody serves, Russian") << "ru_RU.UTF-8" << Unserved << Russian;
  }

  void WithoutADisplayOneLineAndStatusOne()
  {
    QFETCH(QString, Locale);
    QFETCH(QStringList, Changes);
    QFETCH(QString, Line);
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + UnservedDisplay.mid(1)))
      QSKIP("an X server serves the display this test takes for unserved");
    const TRun Run = RunProbe(QStringLiteral("none"), Locale, QString(), Changes);
    QCOMPARE(Run.Errors, QStringLiteral("startup_probe: ") + Line + QLatin1Char('\n'));
    QCOMPARE(Run.Status, 1);
  }

  // An X server that wants a cookie the program does not hold.
  void ARefusingDisplayOneLineAndStatusOne_data()
  {
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QString>("Line");
    QTest::newRow("English") << "C.UTF-8" << QStringLiteral("cannot open the window: the display refused the connection.");
    QTest::newRow("Russian") << "ru_RU.UTF-8" << QStringLiteral("не удаётся открыть окно: дисплей отказал в подключении.");
  }

  void ARefusingDisplayOneLineAndStatusOne()
  {
    QFETCH(QString, Locale);
    QFETCH(QString, Line);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
      QSKIP("needs Xvfb and xauth (xvfb, xauth)");
    QTemporaryDir Folder;
    QVERIFY(Folder.isValid());
    const QString Cookies = Folder.filePath(QStringLiteral("server-cookies"));
    QCOMPARE(QProcess::execute(QStringLiteral("xauth"), {"-q", "-f", Cookies, "add", ":0", ".",
                                                         "0123456789abcdef0123456789abcdef"}),
             0);
    const TXServer Server(Cookies);
    QVERIFY2(!Server.Display.isEmpty(), "still waiting for Xvfb to name its display");
    const TRun Run = RunProbe(QStringLiteral("none"), Locale, QString(),
                              {"-QT_QPA_PLATFORM", "-WAYLAND_DISPLAY", "DISPLAY=" + Server.Display,
                               "XAUTHORITY=" + Folder.filePath(QStringLiteral("no-such-file"))});
    QCOMPARE(Run.Errors, QStringLiteral("startup_probe: ") + Line + QLatin1Char('\n'));
    QCOMPARE(Run.Status, 1);
  }

  // A Wayland display without Qt's Wayland plugin, whether this machine has
  // it or not: the probe runs from a folder whose qt.conf shows Qt every
  // plugin of this machine but the Wayland ones.
  void WaylandWithoutItsPlugin_data()
  {
    QTest::addColumn<QString>("Locale");
    QTest::addColumn<QStringList>("Changes");
    QTest::addColumn<QString>("Line");
    const QString English = QStringLiteral("cannot open the window: the display is Wayland's, and Qt's Wayland plugin "
                                           "(package qt6-wayland) is not installed.");
    const QString Russian = QStringLiteral("не удаётся открыть окно: дисплей Wayland, а модуль Qt для Wayland "
                                           "(пакет qt6-wayland) не установлен.");
    const QStringList Alone = {"-QT_QPA_PLATFORM", "-DISPLAY", "WAYLAND_DISPLAY=wayland-bread-test"};
    const QStringList Asked = {"QT_QPA_PLATFORM=wayland", "-DISPLAY", "WAYLAND_DISPLAY=wayland-bread-test"};
    QTest::newRow("WAYLAND_DISPLAY alone")              << "C.UTF-8"     << Alone << English;
    QTest::newRow("WAYLAND_DISPLAY alone, Russian")     << "ru_RU.UTF-8" << Alone << Russian;
    QTest::newRow("QT_QPA_PLATFORM=wayland")            << "C.UTF-8"     << Asked << English;
    QTest::newRow("QT_QPA_PLATFORM=wayland, Russian")   << "ru_RU.UTF-8" << Asked << Russian;
    QTest::newRow("another Wayland plugin asked for")    << "C.UTF-8"
        << QStringList{"QT_QPA_PLATFORM=wayland-egl", "-DISPLAY", "WAYLAND_DISPLAY=wayland-bread-test"} << English;
  }

  void WaylandWithoutItsPlugin()
  {
    QFETCH(QString, Locale);
    QFETCH(QStringList, Changes);
    QFETCH(QString, Line);
    const QString Program = ProbeWithoutWayland();
    QVERIFY2(!Program.isEmpty(), "could not make the probe's folder without Wayland");
    const TRun Run = RunProbe(QStringLiteral("none"), Locale, QString(), Changes + QStringList{"-QT_PLUGIN_PATH"}, {},
                              Program);
    QCOMPARE(Run.Errors, QStringLiteral("startup_probe: ") + Line + QLatin1Char('\n'));
    QCOMPARE(Run.Status, 1);
  }

  // Wayland asked for, no plugin for it, but an X display named too: the
  // window opens there. So it does when another of Qt's Wayland plugins is
  // asked for, and when both displays are named and nothing is asked for.
  void WaylandWithoutItsPluginFallsBackToX_data()
  {
    QTest::addColumn<QStringList>("Changes");  // besides DISPLAY, the X server's
    QTest::newRow("QT_QPA_PLATFORM=wayland") << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-bread-test"};
    QTest::newRow("QT_QPA_PLATFORM=wayland-egl")
        << QStringList{"QT_QPA_PLATFORM=wayland-egl", "WAYLAND_DISPLAY=wayland-bread-test"};
    QTest::newRow("both named, nothing asked for")
        << QStringList{"-QT_QPA_PLATFORM", "WAYLAND_DISPLAY=wayland-bread-test"};
  }

  void WaylandWithoutItsPluginFallsBackToX()
  {
    QFETCH(QStringList, Changes);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
      QSKIP("needs Xvfb (xvfb)");
    const QString Program = ProbeWithoutWayland();
    QVERIFY2(!Program.isEmpty(), "could not make the probe's folder without Wayland");
    const TXServer Server;
    QVERIFY2(!Server.Display.isEmpty(), "still waiting for Xvfb to name its display");
    const TRun Run = RunProbe(QStringLiteral("report"), QStringLiteral("C.UTF-8"), QString(),
                              Changes + QStringList{"DISPLAY=" + Server.Display, "-QT_PLUGIN_PATH"}, {}, Program);
    QVERIFY2(Run.Status == 0, qPrintable(QStringLiteral("status %1: %2").arg(Run.Status).arg(Run.Errors)));
    QCOMPARE(Run.Said.value("main-form"), QStringLiteral("Form1"));
  }

private:
  // The probe copied into a folder of its own, with a qt.conf that points
  // Qt at a plugin folder holding every plugin of this machine's Qt but the
  // Wayland platforms; its path, or "" when it could not be made.
  QString ProbeWithoutWayland()
  {
    if (!WithoutWayland.isValid())
      return QString();
    const QString Program = WithoutWayland.filePath(QStringLiteral("startup_probe"));
    if (QFile::exists(Program))
      return Program;
    const QDir Plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QDir Shown(WithoutWayland.path());
    if (!Shown.mkpath(QStringLiteral("plugins/platforms")))
      return QString();
    for (const QString& Kind : Plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (Kind != QLatin1String("platforms") &&
          !QFile::link(Plugins.filePath(Kind), Shown.filePath(QStringLiteral("plugins/") + Kind)))
        return QString();
    const QDir Platforms(Plugins.filePath(QStringLiteral("platforms")));
    for (const QString& Plugin : Platforms.entryList(QDir::Files))
      if (!Plugin.contains(QLatin1String("wayland")) &&
          !QFile::link(Platforms.filePath(Plugin), Shown.filePath(QStringLiteral("plugins/platforms/") + Plugin)))
        return QString();
    QFile Configuration(Shown.filePath(QStringLiteral("qt.conf")));
    if (!Configuration.open(QIODevice::WriteOnly) ||
        Configuration.write(("[Paths]\nPlugins=" + Shown.filePath(QStringLiteral("plugins")) + "\nTranslations=" +
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "\n")
                                .toUtf8()) < 0)
      return QString();
    Configuration.close();
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/startup_probe"), Program))
      return QString();
    return Program;
  }

  QTemporaryDir WithoutWayland;
  const QString UnservedDisplay = QStringLiteral(":4093");
};

QTEST_GUILESS_MAIN(TStartUpTest)

#include "StartUpTest.moc"
