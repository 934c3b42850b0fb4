#pragma once
// The stored layout as tests/support/StoredLayout.h reads it, in Qt's types,
// from a file or a Qt resource: one reader for every backend's tests.

#include "tests/support/StoredLayout.h"

#include <QByteArray>
#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

struct TQtStoredWidget {
  QString Name;
  QString Class;       // TLabel, TEdit, ... (the form itself: QWidget)
  QRect Bounds;        // "geometry"; for the form, its outer bounds
  QString Text;        // "text", or the form's "windowTitle"
  QStringList Lines;   // a memo's "Lines"
  bool ParentFont = false;
  int FontHeight = 0;  // < 0: character height in pixels; 0: none stored
};

struct TQtStoredLayout {
  TQtStoredWidget Form;
  std::vector<TQtStoredWidget> Controls;  // in the order the layout creates them
  QStringList TabStops;                   // <tabstops>, in order

  const TQtStoredWidget* Find(const QString& Name) const
  {
    const auto Found = std::find_if(Controls.begin(), Controls.end(),
                                    [&](const TQtStoredWidget& Widget) { return Widget.Name == Name; });
    return Found == Controls.end() ? nullptr : &*Found;
  }
};

namespace StoredLayoutDetail {

inline TQtStoredWidget InQt(const TStoredWidget& Widget)
{
  TQtStoredWidget Shown;
  Shown.Name = QString::fromStdString(Widget.Name);
  Shown.Class = QString::fromStdString(Widget.Class);
  Shown.Bounds = QRect(Widget.Bounds.Left, Widget.Bounds.Top, Widget.Bounds.Width, Widget.Bounds.Height);
  Shown.Text = QString::fromStdString(Widget.Text);
  for (const std::string& Line : Widget.Lines)
    Shown.Lines.append(QString::fromStdString(Line));
  Shown.ParentFont = Widget.ParentFont;
  Shown.FontHeight = Widget.FontHeight;
  return Shown;
}

} // namespace StoredLayoutDetail

// The form and its controls as the layout at Path (a file, or a resource
// ":/...") stores them; nothing when it cannot be read.
inline std::optional<TQtStoredLayout> ReadQtStoredLayout(const QString& Path)
{
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    return std::nullopt;
  const std::optional<TStoredLayout> Layout = ReadStoredLayoutText(File.readAll().toStdString());
  if (!Layout)
    return std::nullopt;
  TQtStoredLayout Shown;
  Shown.Form = StoredLayoutDetail::InQt(Layout->Form);
  for (const TStoredWidget& Control : Layout->Controls)
    Shown.Controls.push_back(StoredLayoutDetail::InQt(Control));
  for (const std::string& Stop : Layout->TabStops)
    Shown.TabStops.append(QString::fromStdString(Stop));
  return Shown;
}
