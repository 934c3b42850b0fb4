#include "forms/qt/Forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

// ---- TForm -----------------------------------------------------------------

TForm::TForm(TComponent* Owner) : QWidget(nullptr), TComponent(Owner) {}

TForm::~TForm() = default;

std::string TForm::Caption() const { return windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& Caption) { setWindowTitle(QString::fromStdString(Caption)); }

void TForm::SetBounds(int Left, int Top, int Width, int Height)
{
  StoredBounds = QRect(Left, Top, Width, Height);
  // For a window, move() places the frame's corner. The frame's size is
  // known only once a window manager has framed the window; until then the
  // client area takes the whole size (as it keeps it where there is no
  // window manager: offscreen, or a bare X server).
  move(Left, Top);
  resize(Width, Height);
  FrameFitPending = true;
  FitFrameToBounds();
}

void TForm::FitFrameToBounds()
{
  if (!FrameFitPending || !isVisible())
    return;
  const QRect Frame = frameGeometry();
  const QRect Client = geometry();
  if (Frame.size() == Client.size())
    return;  // not framed yet, or never
  FrameFitPending = false;
  resize(StoredBounds.width() - (Frame.width() - Client.width()),
         StoredBounds.height() - (Frame.height() - Client.height()));
}

bool TForm::event(QEvent* Event)
{
  switch (Event->type()) {
  case QEvent::Show:
  case QEvent::Move:  // a window manager moves the window as it frames it
    FitFrameToBounds();
    break;
  default:
    break;
  }
  return QWidget::event(Event);
}

namespace {
QAccessibleInterface* FormAccessibility(const QString& ClassName, QObject* Object)
{
  if (ClassName != QLatin1String("TForm"))
    return nullptr;
  auto* Form = qobject_cast<TForm*>(Object);
  return Form ? new QAccessibleWidget(Form, QAccessible::Window) : nullptr;
}
} // namespace

// Qt keeps a factory once, however often it is installed, and forgets them
// all when its application object goes.
void RegisterFormAccessibility() { QAccessible::installFactory(FormAccessibility); }
