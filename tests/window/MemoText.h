#pragma once
// Where the statement's text stands in the window, from the memo's own text
// layout mapped into the form: what the layout measurements and the screen
// tests compare the quantity entries with.

#include "forms/qt/QtPeers.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextLine>

#include <optional>

// A stretch of the memo's text in form coordinates (logical pixels).
struct TTextSpan {
  double Left = 0;
  double Right = 0;
  double Top = 0; // of the line box
  double Baseline = 0;
};

inline TTextSpan MemoSpan(const TQtMemo& Memo, const QWidget& Form, int LineIndex, int From, int Length)
{
  const QTextBlock Block = Memo.document()->findBlockByNumber(LineIndex);
  const QTextLayout* Layout = Block.layout();
  const QTextLine Line = Layout->lineForTextPosition(From);
  // Document coordinates to the viewport's, then to the form's.
  const QPointF Scroll(Memo.horizontalScrollBar()->value(), Memo.verticalScrollBar()->value());
  const QPointF Origin = Layout->position() - Scroll;
  const QPoint Viewport = Memo.viewport()->mapTo(&Form, QPoint(0, 0));
  TTextSpan Result;
  Result.Left = Viewport.x() + Origin.x() + Line.cursorToX(From);
  Result.Right = Viewport.x() + Origin.x() + Line.cursorToX(From + Length);
  Result.Top = Viewport.y() + Origin.y() + Line.y();
  Result.Baseline = Result.Top + Line.ascent();
  return Result;
}

// The quantity entries and the runs of spaces they cover: after Before on
// the statement's line Line (1-based), Spaces of them.
struct TBlank {
  const char* Entry;
  int Line;
  const char* Before;
  int Spaces;
};
inline constexpr TBlank StatementBlanks[] = {
    {"Edit3", 3, "вывозят", 13},
    {"Edit4", 3, "второго -", 9},
    {"Edit2", 4, "школу -", 10},
    {"Edit1", 5, "вторую -", 9},
};

// How far Entry (in form coordinates) lies inside its run, each side, and
// over the band where the run's lower-case letters would stand (x-height to
// baseline): all four at least 0 when it covers the blank. Nothing when the
// statement's line no longer holds the run.
struct TCover {
  double Left = 0;
  double Right = 0;
  double Above = 0;
  double Below = 0;
};
inline std::optional<TCover> EntryCover(const TQtMemo& Memo, const QWidget& Form, const QRect& Entry,
                                        const TBlank& Blank)
{
  const QString Text = Memo.document()->findBlockByNumber(Blank.Line - 1).text();
  const QString Before = QString::fromUtf8(Blank.Before);
  const int At = static_cast<int>(Text.indexOf(Before));
  if (At < 0)
    return std::nullopt;
  const int From = At + static_cast<int>(Before.size());
  if (Text.mid(From, Blank.Spaces) != QString(Blank.Spaces, QLatin1Char(' ')))
    return std::nullopt;
  const TTextSpan Run = MemoSpan(Memo, Form, Blank.Line - 1, From, Blank.Spaces);
  const double XHeight = QFontMetricsF(Memo.font(), &Memo).xHeight();
  return TCover{Entry.x() - Run.Left, Run.Right - (Entry.x() + Entry.width()), (Run.Baseline - XHeight) - Entry.y(),
                (Entry.y() + Entry.height()) - Run.Baseline};
}
