#pragma once
// A stored layout (.ui) read on its own, without the program's loader: what
// the tests and the start-up yardstick compare with, or build from, so that
// the layout's positions, sizes and texts are written in Unit1.ui alone.

#include <QByteArray>
#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

struct TStoredWidget {
  QString Name;
  QString Class;       // TLabel, TEdit, ... (the form itself: QWidget)
  QRect Bounds;        // "geometry"; for the form, its outer bounds
  QString Text;        // "text", or the form's "windowTitle"
  QStringList Lines;   // a memo's "Lines"
  bool ParentFont = false;
  int FontHeight = 0;  // < 0: character height in pixels; 0: none stored
};

struct TStoredLayout {
  TStoredWidget Form;
  std::vector<TStoredWidget> Controls;  // in the order the layout creates them

  const TStoredWidget* Find(const QString& Name) const
  {
    const auto Found = std::find_if(Controls.begin(), Controls.end(),
                                    [&](const TStoredWidget& Widget) { return Widget.Name == Name; });
    return Found == Controls.end() ? nullptr : &*Found;
  }
};

namespace StoredLayoutDetail {

inline QRect ReadRect(QXmlStreamReader& Reader)
{
  QRect Rect;
  while (Reader.readNextStartElement()) {
    if (Reader.name() == QLatin1String("rect")) {
      while (Reader.readNextStartElement()) {
        const QStringView Name = Reader.name();
        const int Value = Reader.readElementText().trimmed().toInt();
        if (Name == QLatin1String("x"))
          Rect.moveLeft(Value);
        else if (Name == QLatin1String("y"))
          Rect.moveTop(Value);
        else if (Name == QLatin1String("width"))
          Rect.setWidth(Value);
        else if (Name == QLatin1String("height"))
          Rect.setHeight(Value);
      }
    } else {
      Reader.skipCurrentElement();
    }
  }
  return Rect;
}

// Reads the <property> the reader stands on into Widget.
inline void ReadProperty(QXmlStreamReader& Reader, TStoredWidget& Widget)
{
  const QString Name = Reader.attributes().value(QLatin1String("name")).toString();
  if (Name == QLatin1String("geometry")) {
    Widget.Bounds = ReadRect(Reader);
    return;
  }
  while (Reader.readNextStartElement()) {
    const QStringView Kind = Reader.name();
    if (Kind == QLatin1String("stringlist")) {
      while (Reader.readNextStartElement())
        Widget.Lines.append(Reader.readElementText());
    } else {
      const QString Value = Reader.readElementText();
      if (Name == QLatin1String("text") || Name == QLatin1String("windowTitle"))
        Widget.Text = Value;
      else if (Name == QLatin1String("ParentFont"))
        Widget.ParentFont = Value.trimmed() == QLatin1String("true");
      else if (Name == QLatin1String("FontHeight"))
        Widget.FontHeight = Value.trimmed().toInt();
    }
  }
}

inline TStoredWidget ReadWidget(QXmlStreamReader& Reader, std::vector<TStoredWidget>* Children)
{
  TStoredWidget Widget;
  Widget.Class = Reader.attributes().value(QLatin1String("class")).toString();
  Widget.Name = Reader.attributes().value(QLatin1String("name")).toString();
  while (Reader.readNextStartElement()) {
    if (Reader.name() == QLatin1String("property"))
      ReadProperty(Reader, Widget);
    else if (Reader.name() == QLatin1String("widget") && Children)
      Children->push_back(ReadWidget(Reader, nullptr));
    else
      Reader.skipCurrentElement();
  }
  return Widget;
}

} // namespace StoredLayoutDetail

// The form and its controls as the layout at Path stores them; nothing when
// it cannot be read.
inline std::optional<TStoredLayout> ReadStoredLayout(const QString& Path)
{
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    return std::nullopt;
  QXmlStreamReader Reader(&File);
  std::optional<TStoredLayout> Layout;
  if (!Reader.readNextStartElement() || Reader.name() != QLatin1String("ui"))
    return std::nullopt;
  while (Reader.readNextStartElement()) {
    if (Reader.name() == QLatin1String("widget") && !Layout) {
      Layout.emplace();
      Layout->Form = StoredLayoutDetail::ReadWidget(Reader, &Layout->Controls);
    } else {
      Reader.skipCurrentElement();
    }
  }
  if (Reader.hasError())
    return std::nullopt;
  return Layout;
}
