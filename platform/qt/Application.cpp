#include "platform/qt/Application.h"
#include "platform/DecimalSeparator.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/WindowLongWork.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <clocale>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// The running program's file, as the system knows it.
std::filesystem::path ExecutablePath()
{
  std::error_code Error;
  std::filesystem::path Path = std::filesystem::read_symlink("/proc/self/exe", Error);
  return Error ? std::filesystem::path("bread-transport") : Path;
}

// Watches the whole application for the announcement that the regional
// settings changed (sent to the application object and to each window).
class TRegionalSettingsWatch : public QObject {
public:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::LocaleChange &&
        (Watched == QCoreApplication::instance() || Watched->isWindowType() ||
         (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow())))
      ReadRegionalDecimalSeparator();
    return false;
  }
};

} // namespace

struct TApplication::TQt {
  // Qt keeps references to these for the application's whole life.
  std::string ProgramPath = ExecutablePath().string();
  int ArgumentCount = 1;
  char* Arguments[2] = {ProgramPath.data(), nullptr};
  std::unique_ptr<QApplication> Application;
  std::unique_ptr<QTranslator> Translator;
  std::unique_ptr<TRegionalSettingsWatch> RegionalSettings;
  TLongWorkRunner PreviousRunner;
  TEventDispatcher PreviousDispatcher;
};

TApplication::TApplication() : TComponent(nullptr), TitleText(ExecutablePath().filename().string()) {}

// The application object lives until the process ends; by then Shutdown has
// stopped Qt (Run does that), and nothing of Qt may run during exit.
TApplication::~TApplication() = default;

bool TApplication::Initialized() const noexcept { return QtState != nullptr; }

void TApplication::Initialize()
{
  if (QtState)
    return;
  auto State = std::make_unique<TQt>();
  State->Application = std::make_unique<QApplication>(State->ArgumentCount, State->Arguments);
  // The id of the menu entry and the AppStream data (resources/CMakeLists.txt).
  QGuiApplication::setDesktopFileName(QStringLiteral(BREAD_APPLICATION_ID));
  // Qt has set the C library's locale from the environment. No conversion of
  // ours reads it, and none of a library's shall start to: numbers in C
  // functions stay written with a full stop.
  std::setlocale(LC_NUMERIC, "C");

  State->Translator = std::make_unique<QTranslator>();
  if (State->Translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(State->Translator.get());

  ReadRegionalDecimalSeparator();
  State->RegionalSettings = std::make_unique<TRegionalSettingsWatch>();
  State->Application->installEventFilter(State->RegionalSettings.get());

  RegisterFormFonts();
  if (QFile::exists(QStringLiteral(":/icons/MAINICON.svg")))
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.svg")));

  State->PreviousDispatcher = SetEventDispatcher(
      [this](TObject* Sender, const TNotifyEvent& Handler) { Dispatch(Sender, Handler); });
  State->PreviousRunner = SetLongWorkRunner([this](const TLongWork& Work) { RunLongWorkBesideWindow(Work, Main); });
  QtState = std::move(State);
}

namespace {

// A modal window is up, and Sender is not in it.
bool BlockedByModalWindow(TObject* Sender)
{
  QWidget* Modal = QApplication::activeModalWidget();
  if (!Modal)
    return false;
  auto* Control = dynamic_cast<QWidget*>(Sender);
  return !Control || Control->window() != Modal;
}

} // namespace

// The one gate of every command, whichever way it was asked for: a mouse
// click, Space, a screen reader's press, a call of Click. While a command
// runs (its long work and its error box included) or a modal window is up
// over the control, the event is dropped. Mouse and keyboard seldom get this
// far then (the long work runner eats input, and a modal window blocks the
// windows beneath it); but an accessibility action, or a click from a timer,
// comes as an ordinary event of whatever event loop is running, the long
// work's or the box's, and would otherwise start a second command inside
// the first: a nested solve on the window's thread, or a box upon a box.
// One command at a time also means that a handler cannot click a button of
// its own: it calls the other handler's work directly.
void TApplication::Dispatch(TObject* Sender, const TNotifyEvent& Handler) noexcept
{
  if (InCommand || BlockedByModalWindow(Sender))
    return;
  InCommand = true;
  try {
    Handler(Sender);
  } catch (...) {
    HandleException(Sender);
  }
  InCommand = false;
}

void TApplication::FormCreated(TForm* Form)
{
  if (!Main) {
    Main = Form;
    MainComponent = Form;
  }
}

void TApplication::ComponentRemoved(TComponent* Component)
{
  if (Component == MainComponent) {
    Main = nullptr;
    MainComponent = nullptr;
  }
}

void TApplication::Run()
{
  if (!QtState)
    Initialize();
  if (Main) {
    Main->show();
    QApplication::exec();
  }
  Shutdown();
}

void TApplication::Shutdown()
{
  if (!QtState)
    return;
  while (!Components().empty())
    delete Components().back();
  SetLongWorkRunner(std::move(QtState->PreviousRunner));
  SetEventDispatcher(std::move(QtState->PreviousDispatcher));
  QCoreApplication::removeTranslator(QtState->Translator.get());
  QtState.reset();
}

void TApplication::SetTitle(std::string Title) { TitleText = std::move(Title); }

void TApplication::HandleException(TObject*) noexcept
{
  try {
    try {
      throw;
    } catch (const EAbort&) {
      // silent by design
    } catch (const Exception& Error) {
      ShowException(Error);
    } catch (const std::exception& Error) {
      ShowException(Exception(Error.what()));
    } catch (...) {
      ShowException(Exception("Unknown error"));
    }
  } catch (...) {
    // The display itself failed (out of memory, say): there is no one left
    // to tell but the terminal.
    std::cerr << TitleText << ": an error could not be shown\n";
  }
}

void TApplication::ShowException(const Exception& Error)
{
  const std::string Text = ErrorDisplayText(Error);
  if (!QtState) {
    std::cerr << TitleText << ": " << Text << '\n';
    return;
  }
  QWidget* Parent = QApplication::activeWindow();
  if (!Parent)
    Parent = Main;
  QMessageBox Box(QMessageBox::Critical, QString::fromStdString(TitleText), QString::fromStdString(Text),
                  QMessageBox::Ok, Parent);
  // A message quotes what the user typed; "<b>" typed is "<b>" shown.
  Box.setTextFormat(Qt::PlainText);
  Box.exec();
}

namespace {
TApplication& TheApplication()
{
  // Never destroyed: its forms and Qt are gone by the time the process ends.
  static TApplication* const Instance = new TApplication;
  return *Instance;
}
} // namespace

TApplication* const Application = &TheApplication();
