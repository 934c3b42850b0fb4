// The entries stand out from what they lie on in any palette: measured from
// the window as it is drawn (a grab of Form1, as main() makes it), the frame
// round each entry against the statement's background (the quantity
// entries, over its blanks) or the window's (the cost entries), in Fusion
// under a light, a dark and a one-shade palette set here.

#include "tests/support/WindowBehaviour.h"
#include "tests/ui/window/Form1TestSupport.h"

#include <QImage>
#include <QMap>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace {

double Luminance(QRgb Pixel)
{
  const auto Linear = [](int Channel) {
    const double Value = Channel / 255.0;
    return Value <= 0.04045 ? Value / 12.92 : std::pow((Value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Linear(qRed(Pixel)) + 0.7152 * Linear(qGreen(Pixel)) + 0.0722 * Linear(qBlue(Pixel));
}

// WCAG's contrast ratio: 1 (none) to 21 (black on white).
double Contrast(QRgb One, QRgb Other)
{
  const double A = Luminance(One);
  const double B = Luminance(Other);
  return (std::max(A, B) + 0.05) / (std::min(A, B) + 0.05);
}

// The colour most pixels of Pixels have.
QRgb Commonest(const QList<QRgb>& Pixels)
{
  QMap<QRgb, int> Counts;
  for (const QRgb Pixel : Pixels)
    ++Counts[Pixel];
  QRgb Best = 0;
  int Most = -1;
  for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
    if (It.value() > Most) {
      Most = It.value();
      Best = It.key();
    }
  return Best;
}

QList<QRgb> Area(const QImage& Shot, const QRect& Rect)
{
  QList<QRgb> Pixels;
  for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y)
    for (int X = Rect.left(); X <= Rect.right(); ++X)
      Pixels.append(Shot.pixel(X, Y) | 0xFF000000u);
  return Pixels;
}

// The outermost ring of pixels of Rect.
QList<QRgb> Ring(const QImage& Shot, const QRect& Rect)
{
  QList<QRgb> Pixels;
  for (int X = Rect.left(); X <= Rect.right(); ++X)
    Pixels << (Shot.pixel(X, Rect.top()) | 0xFF000000u) << (Shot.pixel(X, Rect.bottom()) | 0xFF000000u);
  for (int Y = Rect.top() + 1; Y < Rect.bottom(); ++Y)
    Pixels << (Shot.pixel(Rect.left(), Y) | 0xFF000000u) << (Shot.pixel(Rect.right(), Y) | 0xFF000000u);
  return Pixels;
}

QPalette Dark()
{
  QPalette Palette;
  const QColor Window(53, 53, 53);
  const QColor Base(42, 42, 42);
  for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    Palette.setColor(Group, QPalette::Window, Window);
    Palette.setColor(Group, QPalette::WindowText, Qt::white);
    Palette.setColor(Group, QPalette::Base, Base);
    Palette.setColor(Group, QPalette::AlternateBase, Window);
    Palette.setColor(Group, QPalette::Text, Qt::white);
    Palette.setColor(Group, QPalette::Button, Window);
    Palette.setColor(Group, QPalette::ButtonText, Qt::white);
    Palette.setColor(Group, QPalette::Light, Window.lighter(150));
    Palette.setColor(Group, QPalette::Midlight, Window.lighter(125));
    Palette.setColor(Group, QPalette::Mid, Window.darker(120));
    Palette.setColor(Group, QPalette::Dark, Window.darker(150));
    Palette.setColor(Group, QPalette::Shadow, Qt::black);
  }
  return Palette;
}

// A palette whose text is the shade of its ground: no colour of its own
// stands out.
QPalette OneShade()
{
  QPalette Palette(QColor(128, 128, 128));
  for (const QPalette::ColorRole Role : {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText})
    Palette.setColor(Role, QColor(128, 128, 128));
  return Palette;
}

} // namespace

class TBlankFrameTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase()
  {
    Application->SetTitle(Behaviour().Title);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }

  void cleanup()
  {
    FreeForm1();
    QApplication::setPalette(QApplication::style()->standardPalette());
  }

  void EveryEntryFramedAgainstItsGround_data()
  {
    QTest::addColumn<QPalette>("Palette");
    QTest::newRow("light (Fusion's own)") << QApplication::style()->standardPalette();
    QTest::newRow("dark") << Dark();
    QTest::newRow("one shade") << OneShade();
  }

  void EveryEntryFramedAgainstItsGround()
  {
    QFETCH(QPalette, Palette);
    QApplication::setPalette(Palette);
    CREATE_AND_SHOW_FORM1();
    const QImage Shot = QtPeer(Form1)->grab().toImage();
    const double Ratio = Shot.devicePixelRatio();
    const auto InShot = [Ratio](const QRect& Rect) {
      return QRect(int(std::lround(Rect.x() * Ratio)), int(std::lround(Rect.y() * Ratio)),
                   int(std::lround(Rect.width() * Ratio)), int(std::lround(Rect.height() * Ratio)));
    };
    TQtMemo* Memo = QtPeer(Form1->Memo1);
    const QRect Statement(Memo->viewport()->mapTo(QtPeer(Form1), QPoint(0, 0)), Memo->viewport()->size());
    const QRgb StatementGround = Commonest(Area(Shot, InShot(Statement)));
    const QRgb WindowGround = Commonest(Area(Shot, Shot.rect()));
    for (TQtEdit* Entry : QtPeer(Form1)->findChildren<TQtEdit*>()) {
      const bool OverStatement = Statement.contains(Entry->geometry());
      const QRgb Ground = OverStatement ? StatementGround : WindowGround;
      const QRgb Frame = Commonest(Ring(Shot, InShot(Entry->geometry())));
      const double Ratio = Contrast(Frame, Ground);
      qInfo("%s over the %s: frame #%06x on #%06x, contrast %.2f:1", qPrintable(Entry->objectName()),
            OverStatement ? "statement" : "window", Frame & 0xFFFFFFu, Ground & 0xFFFFFFu, Ratio);
      // WCAG's least for the edge of a control.
      QVERIFY2(Ratio >= 3.0, qPrintable(Entry->objectName()));
    }
  }
};

int main(int ArgumentCount, char** Arguments) { return RunQtTests<TBlankFrameTest>(ArgumentCount, Arguments); }

#include "BlankFrameTest.moc"
