#pragma once
// Forms: top-level windows whose controls come from a stored layout. A form
// class says what its layout may name (TPublishedTable); the loader
// (FormLoader.h) reads the layout into it, the application (Application.h)
// makes it.

#include "forms/Classes.h"
#include "forms/PublishedTable.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class TForm;

// What a form class lets its stored layout name (forms/PublishedTable.h);
// its class names the layout: ":/forms/<Class>.ui". The loader hands each
// control over as the QObject Qt's own loader made.
using TPublishedTable = TPublishedTableOf<TForm, QObject>;

// A top-level window whose controls come from its stored layout. Its bounds
// in the layout are outer bounds: the frame's top left corner goes to Left,
// Top and, once a window manager has told the frame's size, the frame spans
// Width x Height. Resizing the window moves no control.
class TForm : public QWidget, public TComponent {
  Q_OBJECT

public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  void SetBounds(int Left, int Top, int Width, int Height);
  QRect OuterBounds() const noexcept { return StoredBounds; }

  // What the form's stored layout may name.
  virtual const TPublishedTable& PublishedTable() const = 0;

protected:
  bool event(QEvent* Event) override;

private:
  void FitFrameToBounds();
  QRect StoredBounds;
  bool FrameFitPending = false;
};

// Makes assistive technology see a form as what it is, a window (a frame
// named by its caption), not as the anonymous panel Qt takes a plain widget
// for. The application installs it as it starts Qt.
void RegisterFormAccessibility();

