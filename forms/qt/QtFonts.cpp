#include "forms/qt/QtFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace {

// PT Sans at the layouts' pixel heights keeps every caption within a few
// pixels of its stored width; the face fontconfig offers by default (DejaVu
// Sans) is a fifth wider, which wraps the statement and runs the captions
// into their result labels.
const QString StoredFace = QStringLiteral("MS Sans Serif");
const QString CarriedFontFile = QStringLiteral(":/fonts/PTSans-Regular.ttf");
const QString CarriedFace = QStringLiteral("PT Sans");

} // namespace

void RegisterFormFonts()
{
  // The resource sits in a static library; without this call the linker may
  // drop its registration since nothing refers to it by name.
  Q_INIT_RESOURCE(fonts);

  QString Face = CarriedFace;
  const int Id = QFontDatabase::addApplicationFont(CarriedFontFile);
  if (Id >= 0) {
    const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
    if (!Families.isEmpty())
      Face = Families.first();
  }
  // Qt consults a substitute only for a face the machine lacks. Linux has no
  // "MS Sans Serif" unless someone installs one by hand; that one would win.
  QFont::removeSubstitutions(StoredFace);
  QFont::insertSubstitution(StoredFace, Face);
}
