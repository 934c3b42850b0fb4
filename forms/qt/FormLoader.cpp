/*
 * Fills an existing form from a Designer layout: Qt's loader builds the widget tree into it, then
 * a series of passes applies what that loader leaves out. The layout is held in memory because it
 * is parsed three times: by Qt, for the form's bounds and for the buddies. Form properties go
 * first so that controls inherit its font and palette, then come each control's properties, click
 * handlers, published fields and the buddy check. Loaded() runs last, when nothing can be rejected
 * any more. A problem found on the way throws an exception and ends the load.
 */
#include "forms/qt/FormLoader.h"
#include "text/Errors.h"
#include "forms/qt/Controls.h"
#include "forms/qt/Forms.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <QUiLoader>
#include <QVariant>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace {

// Starts the message with the form's object name, which createWidget has taken from the layout by
// the time the passes run: "Form1: Edit1: font height 0". Being noreturn, it may end a function
// that has to return a value, as NamedColor does.
[[noreturn]] void Fail(const TForm& Form, const QString& What)
{
  throw Exception((Form.objectName() + QStringLiteral(": ") + What).toStdString());
}

// Qt's loader, made to build into an existing form and to create our
// controls for the class names a layout uses.
class TFormLoader : public QUiLoader {
public:
  // Keeps a reference, so the form must outlive the loader. One loader serves one load, because
  // TopDone is not reset.
  explicit TFormLoader(TForm& Form) : Form(Form) {}

  QWidget* createWidget(const QString& ClassName, QWidget* Parent, const QString& Name) override
  {
    QWidget* Widget = nullptr;
    // The first widget asked for without a parent is the layout's top one. It becomes the caller's
    // form whatever class the layout gives it, so nothing is allocated for it and Qt's loader
    // returns the address of Form from load().
    if (!Parent && !TopDone) {
      TopDone = true;
      Widget = &Form;
    } else if (ClassName == QLatin1String("TLabel")) {
      Widget = new TLabel(Parent);
    } else if (ClassName == QLatin1String("TEdit")) {
      Widget = new TEdit(Parent);
    } else if (ClassName == QLatin1String("TMemo")) {
      Widget = new TMemo(Parent);
    } else if (ClassName == QLatin1String("TButton")) {
      Widget = new TButton(Parent);
    } else {
      // Other classes are left to Qt, which sets the object name itself.
      return QUiLoader::createWidget(ClassName, Parent, Name);
    }
    // Later passes find controls by this name: published fields, buddies and error messages depend
    // on it.
    Widget->setObjectName(Name);
    return Widget;
  }

private:
  TForm& Form;
  bool TopDone = false;
};

// Tells a property that is absent from one stored empty. An empty FontStyle is present and clears
// all four styles, while a missing one leaves the inherited style alone.
std::optional<QVariant> Stored(const QObject& Object, const char* Name)
{
  QVariant Value = Object.property(Name);
  if (!Value.isValid())
    return std::nullopt;
  return Value;
}

// The result is a fixed colour taken from the palette as it is now; a widget given it does not
// follow a later change of the system's colours.
QColor NamedColor(const TForm& Form, const QString& Name)
{
  const QPalette System = QGuiApplication::palette();
  if (Name == QLatin1String("clBtnFace"))
    return System.color(QPalette::Active, QPalette::Button);
  if (Name == QLatin1String("clBtnText"))
    return System.color(QPalette::Active, QPalette::ButtonText);
  if (Name == QLatin1String("clWindow"))
    return System.color(QPalette::Active, QPalette::Base);
  if (Name == QLatin1String("clWindowText"))
    return System.color(QPalette::Active, QPalette::WindowText);
  if (Name == QLatin1String("clBlack"))
    return Qt::black;
  if (Name == QLatin1String("clWhite"))
    return Qt::white;
  Fail(Form, QStringLiteral("unknown colour '%1'").arg(Name));
}

// Starts from the widget's current palette, so roles not listed keep their colours. Without a
// colour group, setColor covers active, inactive and disabled alike, so a disabled control shows
// the same colour.
void SetRoleColor(QWidget& Widget, std::initializer_list<QPalette::ColorRole> Roles, const QColor& Color)
{
  QPalette Palette = Widget.palette();
  for (QPalette::ColorRole Role : Roles)
    Palette.setColor(Role, Color);
  Widget.setPalette(Palette);
}

// The pixel size whose cell (ascent + descent) is the largest not above
// CellHeight: a positive stored height counts the leading in.
int PixelSizeForCell(QFont Font, int CellHeight)
{
  // Counts down from the cell height itself. For a cell of 24, if the font measures 28 at size 24
  // and 25 at 21, but 24 at 20, the result is 20. Font is a copy, so the caller's size is
  // untouched.
  for (int Size = CellHeight; Size > 1; --Size) {
    Font.setPixelSize(Size);
    if (QFontMetrics(Font).height() <= CellHeight)
      return Size;
  }
  // Reached when no size above 1 fits, or when CellHeight is 1; a pixel size must be above 0.
  return 1;
}

void ApplyStoredFont(const TForm& Form, QWidget& Widget)
{
  const auto Name = Stored(Widget, "FontName");
  const auto Height = Stored(Widget, "FontHeight");
  const auto Color = Stored(Widget, "FontColor");
  const auto Style = Stored(Widget, "FontStyle");
  if (!Name && !Height && !Color && !Style)
    return;

  // Starts from the font in effect, so parts the layout does not store keep their inherited value.
  QFont Font = Widget.font();
  if (Name)
    Font.setFamily(Name->toString());
  if (Height) {
    const int Pixels = Height->toInt();
    if (Pixels == 0)
      Fail(Form, QStringLiteral("%1: font height 0").arg(Widget.objectName()));
    // The family is already set here, since PixelSizeForCell measures with it. -21 gives 21 pixels
    // directly; 21 gives the largest size whose ascent and descent together fit into 21.
    Font.setPixelSize(Pixels < 0 ? -Pixels : PixelSizeForCell(Font, Pixels));
  }
  if (Style) {
    QString Text = Style->toString().trimmed();
    // Accepts the list with or without brackets: "[fsBold, fsItalic]" and "fsBold,fsItalic" give
    // the same font.
    if (Text.startsWith(QLatin1Char('[')) && Text.endsWith(QLatin1Char(']')))
      Text = Text.mid(1, Text.size() - 2);
    // A stored style is the complete set, so flags inherited from the form are cleared before the
    // named ones are set.
    Font.setBold(false);
    Font.setItalic(false);
    Font.setUnderline(false);
    Font.setStrikeOut(false);
    for (const QString& Part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QString Flag = Part.trimmed();
      if (Flag == QLatin1String("fsBold"))
        Font.setBold(true);
      else if (Flag == QLatin1String("fsItalic"))
        Font.setItalic(true);
      else if (Flag == QLatin1String("fsUnderline"))
        Font.setUnderline(true);
      else if (Flag == QLatin1String("fsStrikeOut"))
        Font.setStrikeOut(true);
      else if (!Flag.isEmpty())
        Fail(Form, QStringLiteral("%1: unknown font style '%2'").arg(Widget.objectName(), Flag));
    }
  }
  Widget.setFont(Font);
  // Sets the text role of labels, entries and buttons at once, so the kind of widget need not be
  // known here.
  if (Color)
    SetRoleColor(Widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText},
                 NamedColor(Form, Color->toString()));
}

// The top widget's "geometry", read from the layout itself: Qt's loader
// takes only its size, since a Designer form is placed by whoever shows it.
std::optional<QRect> StoredFormBounds(const QByteArray& Layout)
{
  // Malformed XML also ends the loop, as atEnd() is true after an error; the result is then empty.
  QXmlStreamReader Reader(Layout);
  int WidgetDepth = 0;
  bool InGeometry = false;
  QRect Bounds;
  while (!Reader.atEnd()) {
    switch (Reader.readNext()) {
    case QXmlStreamReader::StartElement: {
      const auto Name = Reader.name();
      if (Name == QLatin1String("widget")) {
        // The depth tells the top widget's geometry (depth 1) from that of the controls inside it.
        ++WidgetDepth;
      } else if (WidgetDepth == 1 && !InGeometry && Name == QLatin1String("property") &&
                 Reader.attributes().value(QLatin1String("name")) == QLatin1String("geometry")) {
        InGeometry = true;
      } else if (InGeometry && Name != QLatin1String("rect")) {
        // Reads past the element's end tag too, so the EndElement case sees only the ends of rect
        // and property here. Text that is no number counts as 0.
        const int Value = Reader.readElementText().trimmed().toInt();
        // The four values may come in any order: moving keeps the size, and setting a size keeps
        // the left and top.
        if (Name == QLatin1String("x"))
          Bounds.moveLeft(Value);
        else if (Name == QLatin1String("y"))
          Bounds.moveTop(Value);
        else if (Name == QLatin1String("width"))
          Bounds.setWidth(Value);
        else if (Name == QLatin1String("height"))
          Bounds.setHeight(Value);
      }
      break;
    }
    case QXmlStreamReader::EndElement:
      if (Reader.name() == QLatin1String("widget"))
        --WidgetDepth;
      else if (InGeometry && Reader.name() == QLatin1String("property"))
        return Bounds;
      break;
    default:
      break;
    }
  }
  return std::nullopt;
}

struct TStoredBuddy {
  QString Label;
  QString Buddy;
};

// The "buddy" of each control, read from the layout itself: a buddy that
// Qt's loader could not tie it leaves untied without a warning, and a
// screen reader would miss that caption.
std::vector<TStoredBuddy> StoredBuddies(const QByteArray& Layout)
{
  QXmlStreamReader Reader(Layout);
  std::vector<QString> Widgets;   // the names of the widgets the reader is in
  std::vector<bool> InWidget;     // per open element: is its parent a widget
  std::vector<TStoredBuddy> Buddies;
  while (!Reader.atEnd()) {
    switch (Reader.readNext()) {
    case QXmlStreamReader::StartElement: {
      const auto Name = Reader.name();
      // The last entry belongs to the innermost open element, which is the parent of the one
      // starting now. A "buddy" property counts only directly under a widget, not under a layout
      // or an item.
      const bool ChildOfWidget = !InWidget.empty() && InWidget.back();
      if (Name == QLatin1String("widget")) {
        Widgets.push_back(Reader.attributes().value(QLatin1String("name")).toString());
        InWidget.push_back(true);
      } else if (ChildOfWidget && Name == QLatin1String("property") &&
                 Reader.attributes().value(QLatin1String("name")) == QLatin1String("buddy")) {
        QString Buddy;
        // This loop consumes the property's own end tag, so nothing is pushed on InWidget for it;
        // a push would never be matched by a pop.
        while (Reader.readNextStartElement())  // <cstring> as Designer writes it, or <string>
          Buddy = Reader.readElementText().trimmed();
        Buddies.push_back({Widgets.back(), Buddy});
      } else {
        InWidget.push_back(false);
      }
      break;
    }
    case QXmlStreamReader::EndElement:
      if (Reader.name() == QLatin1String("widget"))
        Widgets.pop_back();
      InWidget.pop_back();
      break;
    default:
      break;
    }
  }
  return Buddies;
}

// Must run after Qt's loader, which ties the buddies. It compares what the layout asks for with
// what the labels really point to.
void CheckBuddies(const TForm& Form, const QByteArray& Layout)
{
  for (const TStoredBuddy& Stored : StoredBuddies(Layout)) {
    if (Stored.Buddy.isEmpty())  // as good as none
      continue;
    // Looks for labels only, and only below the form, so a buddy stored on an entry or on the form
    // itself ends in the error.
    const auto* Label = Form.findChild<QLabel*>(Stored.Label);
    if (!Label)
      Fail(Form, QStringLiteral("%1 has a buddy, which only a label can have").arg(Stored.Label));
    if (!Label->buddy() || Label->buddy()->objectName() != Stored.Buddy)
      Fail(Form, QStringLiteral("%1.buddy names '%2', which is not a control of the form").arg(Stored.Label, Stored.Buddy));
  }
}

// Runs before the controls are treated: they inherit this font and palette, and ApplyStoredFont
// builds on what they inherited. Without a stored geometry the bounds Qt's loader left are used.
void ApplyFormProperties(TForm& Form, const QByteArray& Layout)
{
  // The stored geometry is the window's outer bounds (TForm::SetBounds).
  const QRect Bounds = StoredFormBounds(Layout).value_or(Form.geometry());
  Form.SetBounds(Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height());
  if (const auto Color = Stored(Form, "Color"))
    SetRoleColor(Form, {QPalette::Window}, NamedColor(Form, Color->toString()));
  ApplyStoredFont(Form, Form);
}

// Called for every widget below the form, including ones Qt makes for itself, such as a memo's
// viewport; those carry none of these properties and pass through unchanged. A missing ParentFont
// counts as false.
void ApplyControlProperties(const TForm& Form, QWidget& Widget)
{
  const auto ParentFont = Stored(Widget, "ParentFont");
  if (!ParentFont || !ParentFont->toBool())
    ApplyStoredFont(Form, Widget);

  if (auto* Label = dynamic_cast<TLabel*>(&Widget)) {
    if (const auto AutoSize = Stored(Widget, "AutoSize"))
      Label->SetAutoSize(AutoSize->toBool());
  }
  if (auto* Memo = dynamic_cast<TMemo*>(&Widget)) {
    if (const auto Lines = Stored(Widget, "Lines")) {
      std::vector<std::string> Text;
      for (const QString& Line : Lines->toStringList())
        Text.push_back(Line.toStdString());
      Memo->SetLines(Text);
    }
    if (const auto Pitch = Stored(Widget, "LinePitch"))
      Memo->SetLinePitch(Pitch->toInt());
    // Either coordinate may be stored alone; the other keeps the memo's present value.
    const auto Left = Stored(Widget, "TextLeft");
    const auto Top = Stored(Widget, "TextTop");
    if (Left || Top)
      Memo->SetTextOrigin(Left ? Left->toInt() : Memo->TextLeft(), Top ? Top->toInt() : Memo->TextTop());
  }
}

// A stored OnClick must sit on a TButton and name a table entry that has a method. A name
// published only as a field is refused like an unknown one.
void BindEvents(TForm& Form, const TPublishedTable& Table, QWidget& Widget)
{
  auto* Button = dynamic_cast<TButton*>(&Widget);
  const auto Handler = Stored(Widget, "OnClick");
  if (!Handler)
    return;
  const QString Name = Handler->toString();
  const TPublishedTable::TEntry* Entry = Table.Find(Name.toStdString());
  if (!Button)
    Fail(Form, QStringLiteral("%1 has no OnClick event").arg(Widget.objectName()));
  if (!Entry || !Entry->BindMethod)
    Fail(Form, QStringLiteral("%1.OnClick names '%2', which is not a published handler").arg(Widget.objectName(), Name));
  Button->OnClick = Entry->BindMethod(Form);
}

// Works from the table, not from the layout: each published field needs its control, while a
// control without a field is allowed. BindField returns false when the control is of another
// class.
void BindFields(TForm& Form, const TPublishedTable& Table)
{
  for (const TPublishedTable::TEntry& Entry : Table.Entries()) {
    if (!Entry.BindField)
      continue;
    const QString Name = QString::fromStdString(Entry.Name);
    QObject* Control = Form.findChild<QObject*>(Name);
    if (!Control)
      Fail(Form, QStringLiteral("the layout has no component %1").arg(Name));
    if (!Entry.BindField(Form, Control))
      Fail(Form, QStringLiteral("%1 is a %2, not the class of its field").arg(Name, QLatin1String(Control->metaObject()->className())));
  }
}

} // namespace

// PublishedTable() is virtual and pure in TForm, so this cannot be called from TForm's own
// constructor.
void LoadFormLayout(TForm& Form)
{
  LoadFormLayout(Form, QStringLiteral(":/forms/%1.ui").arg(QString::fromStdString(Form.PublishedTable().ClassName())));
}

void LoadFormLayout(TForm& Form, const QString& Path)
{
  const TPublishedTable& Table = Form.PublishedTable();
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    throw Exception("Layout " + Path.toStdString() + " not found");

  // Buffer reads this array in place, and the bounds and buddies are parsed from it later, so it
  // must stay alive and unchanged.
  QByteArray Layout = File.readAll();
  QBuffer Buffer(&Layout);
  Buffer.open(QIODevice::ReadOnly);

  // QUiLoader loads every Designer plugin it finds as it is constructed (on
  // Debian that pulls in Qt Quick and its libraries: some 6 MiB and a tenth
  // of the start-up). Layouts here use no plugins, so let it find none.
  const QStringList PluginDirectories = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
  TFormLoader Loader(Form);
  // The library paths belong to the whole process, so they are restored before the layout is
  // loaded.
  QCoreApplication::setLibraryPaths(PluginDirectories);
  // The null parent is what makes createWidget take the form as the top widget. A layout that
  // cannot be parsed yields a null pointer, caught by the comparison below.
  QWidget* Top = Loader.load(&Buffer, nullptr);
  if (Top != &Form)
    throw Exception("Layout " + Path.toStdString() + " could not be read: " + Loader.errorString().toStdString());

  ApplyFormProperties(Form, Layout);
  // Taken once, so the passes below visit the same widgets in the same order.
  const QList<QWidget*> Children = Form.findChildren<QWidget*>();
  for (QWidget* Child : Children)
    ApplyControlProperties(Form, *Child);
  for (QWidget* Child : Children)
    BindEvents(Form, Table, *Child);
  BindFields(Form, Table);
  CheckBuddies(Form, Layout);
  // TControl is no base of QWidget, so this cast goes across the object and gives null for plain
  // Qt widgets, which are skipped.
  for (QWidget* Child : Children)
    if (auto* Control = dynamic_cast<TControl*>(Child))
      Control->Loaded();
}
