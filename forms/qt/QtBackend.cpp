#include "forms/qt/QtBackend.h"
#include "forms/Application.h"
#include "forms/qt/QtFonts.h"
#include "forms/qt/QtPeers.h"
#include "numbers/DecimalSeparator.h"
#include "startup/DisplayCheck.h"
#include "text/Errors.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

namespace {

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

// Qt's messages while QApplication is made (startup/DisplayCheck.h tells
// them apart). The display's failures end in qFatal and an abort, after
// Qt's advice to reinstall the program; those become our one line and
// status 1. Every other message goes on to the previous handler once the
// application is made, or at once when Qt is about to abort for another
// reason. What the libraries write to standard error meanwhile is held too.
struct TStartHook {
  struct TMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
  };
  QtMessageHandler Previous = nullptr;  // Qt's own handler, when none was installed
  std::vector<TMessage> Held;
  TStandardErrorCapture* Written = nullptr;
  TStartMessages Messages;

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

TStartHook* StartHook = nullptr;

void HoldStartMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  TStartHook& Hook = *StartHook;
  const QByteArray Category = Context.category ? QByteArray(Context.category) : QByteArray();
  Hook.Messages.Note(Category.toStdString(), Text.toStdString());
  if (Type != QtFatalMsg) {
    Hook.Held.push_back({Type, Category, Text});
    return;
  }
  const std::string Written = Hook.Written ? Hook.Written->Stop() : std::string();
  if (const auto Why = Hook.Messages.DisplayFailure(Written)) {
    // Nothing of ours has started; Qt must not go on, and cannot unwind.
    std::cerr << Application->Title() << ": " << ErrorDisplayText(*Why) << std::endl;
    std::_Exit(1);
  }
  TStandardErrorCapture::PassOn(Written);
  Hook.PassOnHeld();
  Hook.PassOn(Type, Category.constData(), Text);
}

// Qt's start, its messages held meanwhile (TStartHook).
std::unique_ptr<QApplication> StartQt(int& ArgumentCount, char** Arguments)
{
  TStartHook Hook;
  StartHook = &Hook;
  Hook.Previous = qInstallMessageHandler(HoldStartMessage);
  std::unique_ptr<QApplication> Started;
  {
    TStandardErrorCapture Written;
    Hook.Written = &Written;
    Started = std::make_unique<QApplication>(ArgumentCount, Arguments);
    Hook.Written = nullptr;
  }
  qInstallMessageHandler(Hook.Previous);
  StartHook = nullptr;
  Hook.PassOnHeld();
  return Started;
}

// Installed on the application while long work runs: every input event
// dies here. A close of the window is no input: it still reaches the
// window and closes it (TForm::CloseRequested asks the work to stop).
class TInputGate : public QObject {
public:
  bool eventFilter(QObject*, QEvent* Event) override
  {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
    }
  }
};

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

QWidget* ParentWidget(TFormPeer& Form) { return dynamic_cast<QWidget*>(&Form); }

} // namespace

struct TQtBackend::TQt {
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
};

TQtBackend::TQtBackend() = default;
TQtBackend::~TQtBackend() = default;

std::string TQtBackend::DefaultTitle() const { return ExecutablePath().filename().string(); }

bool TQtBackend::Started() const { return QtState != nullptr; }

void TQtBackend::Start()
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
  RegisterPeerAccessibility();
  if (QFile::exists(QStringLiteral(":/icons/MAINICON.svg")))
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.svg")));
  QtState = std::move(State);
}

bool TQtBackend::RunEventLoop()
{
  QApplication::exec();
  return true;
}

void TQtBackend::Quit() { QCoreApplication::quit(); }

void TQtBackend::Stop()
{
  if (!QtState)
    return;
  InputGate.reset();
  QCoreApplication::removeTranslator(QtState->Translator.get());
  QtState.reset();
}

TBackend::TLayoutText TQtBackend::FindLayout(const std::string& FormClass) const
{
  TLayoutText Found{":/forms/" + FormClass + ".ui", std::nullopt};
  QFile File(QString::fromStdString(Found.Where));
  if (File.open(QIODevice::ReadOnly))
    Found.Text = File.readAll().toStdString();
  return Found;
}

void TQtBackend::ShowErrorBox(const std::string& Title, const std::string& Text, TForm* Owner,
                              std::function<void()> Closed)
{
  QWidget* Parent = QApplication::activeWindow();
  if (!Parent && Owner)
    Parent = QtWidget(*Owner);
  QMessageBox Box(QMessageBox::Critical, QString::fromStdString(Title), QString::fromStdString(Text),
                  QMessageBox::Ok, Parent);
  // A message quotes what the user typed; "<b>" typed is "<b>" shown.
  Box.setTextFormat(Qt::PlainText);
  KeepLeftToRight(Box);
  Box.exec();
  if (Closed)
    Closed();
}

// A modal window is up, and Sender is not in it.
bool TQtBackend::ModalElsewhere(TObject* Sender) const
{
  QWidget* Modal = QApplication::activeModalWidget();
  if (!Modal)
    return false;
  const auto* Control = dynamic_cast<const TControl*>(Sender);
  QWidget* Widget = Control ? QtWidget(*Control) : nullptr;
  return !Widget || Widget->window() != Modal;
}

std::unique_ptr<TFormPeer> TQtBackend::CreatePeer(TForm& Form) { return std::make_unique<TQtForm>(Form); }

std::unique_ptr<TLabelPeer> TQtBackend::CreatePeer(TLabel& Control, TFormPeer& Form)
{
  return std::make_unique<TQtLabel>(Control, ParentWidget(Form));
}

std::unique_ptr<TEditPeer> TQtBackend::CreatePeer(TEdit& Control, TFormPeer& Form)
{
  return std::make_unique<TQtEdit>(Control, ParentWidget(Form));
}

std::unique_ptr<TMemoPeer> TQtBackend::CreatePeer(TMemo& Control, TFormPeer& Form)
{
  return std::make_unique<TQtMemo>(Control, ParentWidget(Form));
}

std::unique_ptr<TButtonPeer> TQtBackend::CreatePeer(TButton& Control, TFormPeer& Form)
{
  return std::make_unique<TQtButton>(Control, ParentWidget(Form));
}

bool TQtBackend::CanPumpEvents() const
{
  const QCoreApplication* const App = QCoreApplication::instance();
  return App && QThread::currentThread() == App->thread();
}

// A local event loop, left with 1 when woken or at Until; left with 0 only
// when the application quits (QCoreApplication::exit ends every loop).
TPumpResult TQtBackend::PumpEvents(const std::atomic<bool>& Done,
                                   std::optional<std::chrono::steady_clock::time_point> Until)
{
  QEventLoop Loop;
  QTimer Deadline;
  if (Until) {
    const auto Left = std::chrono::ceil<std::chrono::milliseconds>(*Until - std::chrono::steady_clock::now());
    Deadline.setSingleShot(true);
    QObject::connect(&Deadline, &QTimer::timeout, &Loop, [&Loop] { Loop.exit(1); });
    Deadline.start(std::max<std::chrono::milliseconds>(Left, std::chrono::milliseconds(0)));
  }
  if (Done)
    return TPumpResult::Returned;
  QEventLoop* const Outer = std::exchange(Pump, &Loop);
  const int Ended = Loop.exec();
  Pump = Outer;
  return Ended == 0 ? TPumpResult::Quit : TPumpResult::Returned;
}

void TQtBackend::WakeEvents()
{
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this] {
        if (Pump)
          Pump->exit(1);
      },
      Qt::QueuedConnection);
}

void TQtBackend::HoldInput(bool Held)
{
  if (Held && !InputGate) {
    InputGate = std::make_unique<TInputGate>();
    qApp->installEventFilter(InputGate.get());
  } else if (!Held && InputGate) {
    qApp->removeEventFilter(InputGate.get());
    InputGate.reset();
  }
}

void TQtBackend::ShowBusy(bool Busy)
{
  if (Busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TQtBackend::Post(std::function<void()> Task)
{
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Task), Qt::QueuedConnection);
}
