#include "forms/qt/Application.h"
#include "runtime/CommandLine.h"
#include "numbers/DecimalSeparator.h"
#include "forms/qt/Controls.h"
#include "forms/qt/Fonts.h"
#include "forms/qt/WindowLongWork.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextOption>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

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

std::string NoDisplayText()
{
  return RussianMessages() ? "не удаётся открыть окно: нет дисплея" : "cannot open the window: there is no display";
}

std::string RefusedDisplayText()
{
  return RussianMessages() ? "не удаётся открыть окно: дисплей отказал в подключении"
                           : "cannot open the window: the display refused the connection";
}

std::string NoWaylandPluginText()
{
  return RussianMessages() ? "не удаётся открыть окно: дисплей Wayland, а модуль Qt для Wayland "
                             "(пакет qt6-wayland) не установлен"
                           : "cannot open the window: the display is Wayland's, and Qt's Wayland plugin "
                             "(package qt6-wayland) is not installed";
}

bool Named(const char* Variable)
{
  const char* Value = std::getenv(Variable);
  return Value && *Value;
}

// The window systems of a QT_QPA_PLATFORM list, without their options.
std::vector<std::string_view> PlatformsOf(std::string_view List)
{
  std::vector<std::string_view> Platforms;
  while (!List.empty()) {
    const auto End = List.find(';');
    const std::string_view Platform = List.substr(0, End);
    Platforms.push_back(Platform.substr(0, Platform.find(':')));
    List = End == std::string_view::npos ? std::string_view() : List.substr(End + 1);
  }
  return Platforms;
}

// True when the window system Qt is asked for (QT_QPA_PLATFORM, a list, or
// X by default) needs a display and the environment names none.
bool DisplayMissing()
{
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY"))
    return false;
  const char* Platforms = std::getenv("QT_QPA_PLATFORM");
  for (const std::string_view Platform : PlatformsOf(Platforms ? Platforms : ""))
    if (!Platform.empty() && Platform != "xcb" && !Platform.starts_with("wayland"))
      return false;
  return true;
}

// The window systems to give Qt in place of what it would choose itself, or
// "" for its own choice. Left to itself Qt tries X alone unless told
// otherwise, though the one display named may be a Wayland display; and a
// Wayland asked for (as sway and Hyprland users ask in QT_QPA_PLATFORM)
// without Qt's Wayland plugin ends Qt, although X is at hand. So:
//   only WAYLAND_DISPLAY named, nothing asked for  -> "wayland"
//   Wayland asked for, not X, and DISPLAY named     -> the list, then "xcb"
std::string PlatformsToTry()
{
  const char* Asked = std::getenv("QT_QPA_PLATFORM");
  if (!Asked || !*Asked)
    return Named("WAYLAND_DISPLAY") && !Named("DISPLAY") ? "wayland" : "";
  bool Wayland = false;
  bool X = false;
  for (const std::string_view Platform : PlatformsOf(Asked)) {
    Wayland = Wayland || Platform.starts_with("wayland");
    X = X || Platform == "xcb";
  }
  return Wayland && !X && Named("DISPLAY") ? std::string(Asked).append(";xcb") : "";
}

// While it lives, what the process writes to its standard error (the file,
// not only std::cerr) goes to a file of its own: the X library writes an X
// server's refusal there itself, around Qt's message handler. Stop() puts
// standard error back and returns what was written meanwhile.
class TStandardErrorCapture {
public:
  TStandardErrorCapture()
  {
    std::fflush(stderr);
    Captured = std::tmpfile();
    if (!Captured)
      return;
    Saved = ::dup(STDERR_FILENO);
    if (Saved < 0 || ::dup2(::fileno(Captured), STDERR_FILENO) < 0) {
      if (Saved >= 0)
        ::close(Saved);
      Saved = -1;
      std::fclose(std::exchange(Captured, nullptr));
    }
  }
  ~TStandardErrorCapture() { PassOn(Stop()); }
  TStandardErrorCapture(const TStandardErrorCapture&) = delete;
  TStandardErrorCapture& operator=(const TStandardErrorCapture&) = delete;

  std::string Stop()
  {
    if (Saved < 0)
      return {};
    std::fflush(stderr);
    ::dup2(Saved, STDERR_FILENO);
    ::close(Saved);
    Saved = -1;
    std::string Text;
    std::rewind(Captured);
    char Buffer[4096];
    for (std::size_t Read; (Read = std::fread(Buffer, 1, sizeof Buffer, Captured)) > 0;)
      Text.append(Buffer, Read);
    std::fclose(std::exchange(Captured, nullptr));
    return Text;
  }

  static void PassOn(const std::string& Text)
  {
    if (!Text.empty()) {
      std::fwrite(Text.data(), 1, Text.size(), stderr);
      std::fflush(stderr);
    }
  }

private:
  std::FILE* Captured = nullptr;
  int Saved = -1;
};

// Qt's messages while QApplication is made. A display that is named but
// cannot be reached, or a Wayland display without Qt's plugin for it, ends in
// qFatal and an abort, after Qt's advice to reinstall the program; those
// cases become our one line and status 1. Every other message goes on to the
// previous handler once the application is made, or at once when Qt is about
// to abort for another reason. What the libraries write to standard error
// meanwhile is held too (TStandardErrorCapture), and told apart: an X server
// that is there but refuses the connection says why; one that is not there
// says nothing.
struct TStartMessages {
  struct TMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
  };
  QtMessageHandler Previous = nullptr;  // Qt's own handler, when none was installed
  std::vector<TMessage> Held;
  TStandardErrorCapture* Written = nullptr;
  bool DisplayUnreachable = false;
  bool WaylandPluginMissing = false;

  void PassOn(QtMsgType Type, const char* Category, const QString& Text) const
  {
    Previous(Type, QMessageLogContext(nullptr, 0, nullptr, Category), Text);
  }

  void PassOnHeld()
  {
    for (const TMessage& Message : std::exchange(Held, {}))
      PassOn(Message.Type, Message.Category.constData(), Message.Text);
  }
};

TStartMessages* StartMessages = nullptr;

void HoldStartMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  TStartMessages& Messages = *StartMessages;
  const QByteArray Category = Context.category ? QByteArray(Context.category) : QByteArray();
  if ((Category == "qt.qpa.xcb" && Text.contains(QLatin1String("could not connect to display"))) ||
      (Category == "qt.qpa.wayland" && Text.contains(QLatin1String("Failed to create wl_display"))))
    Messages.DisplayUnreachable = true;
  if (Category == "qt.qpa.plugin" && Text.contains(QLatin1String("Could not find the Qt platform plugin \"wayland")))
    Messages.WaylandPluginMissing = true;
  if (Type != QtFatalMsg) {
    Messages.Held.push_back({Type, Category, Text});
    return;
  }
  const std::string Written = Messages.Written ? Messages.Written->Stop() : std::string();
  if (Messages.DisplayUnreachable || Messages.WaylandPluginMissing) {
    // Nothing of ours has started; Qt must not go on, and cannot unwind.
    // A refusal is the one thing the X library writes here by itself.
    const std::string Why = Messages.DisplayUnreachable ? (Written.empty() ? NoDisplayText() : RefusedDisplayText())
                                                        : NoWaylandPluginText();
    std::cerr << Application->Title() << ": " << ErrorDisplayText(Why) << std::endl;
    std::_Exit(1);
  }
  TStandardErrorCapture::PassOn(Written);
  Messages.PassOnHeld();
  Messages.PassOn(Type, Category.constData(), Text);
}

// Qt's start, its messages held meanwhile (TStartMessages).
std::unique_ptr<QApplication> StartQt(int& ArgumentCount, char** Arguments)
{
  TStartMessages Messages;
  StartMessages = &Messages;
  Messages.Previous = qInstallMessageHandler(HoldStartMessage);
  std::unique_ptr<QApplication> Started;
  {
    TStandardErrorCapture Written;
    Messages.Written = &Written;
    Started = std::make_unique<QApplication>(ArgumentCount, Arguments);
    Messages.Written = nullptr;
  }
  qInstallMessageHandler(Messages.Previous);
  StartMessages = nullptr;
  Messages.PassOnHeld();
  return Started;
}

} // namespace

struct TApplication::TQt {
  // Qt keeps references to these for the application's whole life: the
  // program's path, and "-platform" with the window systems to try when
  // PlatformsToTry names them (Qt takes that pair out of the count).
  std::string ProgramPath = ExecutablePath().string();
  std::string PlatformOption = "-platform";
  std::string Platforms = PlatformsToTry();
  int ArgumentCount = Platforms.empty() ? 1 : 3;
  char* Arguments[4] = {ProgramPath.data(), Platforms.empty() ? nullptr : PlatformOption.data(),
                        Platforms.empty() ? nullptr : Platforms.data(), nullptr};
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
  // Without a display Qt would abort with advice to reinstall the program.
  if (DisplayMissing())
    throw Exception(NoDisplayText());
  auto State = std::make_unique<TQt>();
  State->Application = StartQt(State->ArgumentCount, State->Arguments);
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
  RegisterFormAccessibility();
  RegisterControlAccessibility();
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
  if (!ShowHandledError([this](const Exception& Error) { ShowException(Error); }))
    std::cerr << TitleText << ": an error could not be shown\n";  // the terminal is all that is left
}

namespace {

// Every message reads left to right. Qt would take the paragraph's direction
// from its first strong letter, even when that letter stands inside the
// isolation marks around a quoted Hebrew or Arabic text: "'5א' is not a
// valid integer value." would come out right-aligned and back to front. The
// box's label lays its (selectable) text out in a text document of its own,
// made with the text; the document is given the direction, the text stays
// as it is.
void KeepLeftToRight(QMessageBox& Box)
{
  auto* Label = Box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!Label)
    return;
  for (QTextDocument* Document : Label->findChildren<QTextDocument*>()) {
    QTextOption Option = Document->defaultTextOption();
    Option.setTextDirection(Qt::LeftToRight);
    Document->setDefaultTextOption(Option);
  }
}

} // namespace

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
  KeepLeftToRight(Box);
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
