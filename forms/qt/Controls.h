#pragma once
// The controls a stored layout may hold. Each is the Qt widget it looks like,
// plus the part a form unit talks to (captions and texts as UTF-8 strings,
// handlers as TNotifyEvent):
//
//   TLabel  : QLabel       Caption; sizes its width to the caption
//   TEdit   : QLineEdit    Text; one line of up to 32,767 characters
//   TMemo   : QTextEdit    Lines; word wrap, Enter breaks a line, Tab leaves
//   TButton : QPushButton  OnClick; never the default button
//
// The Qt class names TLabel, TEdit, TMemo and TButton are the custom widget
// classes a layout names; the loader (FormLoader.h) creates these classes for
// them, so the layout stays editable in Qt Designer as promoted widgets.

#include "forms/Classes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <string>
#include <vector>

class TControl : public TComponent {
public:
  TControl() : TComponent(nullptr) {}

  // Runs once the whole layout has been read, as a form finishes loading.
  virtual void Loaded() {}
};

class TLabel : public QLabel, public TControl {
  Q_OBJECT

public:
  explicit TLabel(QWidget* Parent = nullptr);

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  // On: left and top stay, the width follows the caption in the label's
  // font. An empty caption measures as one space, so an empty label keeps a
  // visible sliver rather than vanishing to nothing.
  bool AutoSize() const noexcept { return AutoSizeOn; }
  void SetAutoSize(bool On);

  void Loaded() override;

signals:
  // SetCaption has shown a caption other than the one before.
  void CaptionChanged();

protected:
  void changeEvent(QEvent* Event) override;

private:
  void AdjustBounds();
  bool AutoSizeOn = true;
};

class TEdit : public QLineEdit, public TControl {
  Q_OBJECT

public:
  // The most characters (UTF-16 units, as Qt counts them) an entry holds.
  static constexpr int EditMaxLength = 32767;

  explicit TEdit(QWidget* Parent = nullptr);

  std::string Text() const;
  void SetText(const std::string& Text);
};

class TMemo : public QTextEdit, public TControl {
  Q_OBJECT

public:
  explicit TMemo(QWidget* Parent = nullptr);

  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);

  // The distance between the tops of two lines, in pixels; 0 takes the
  // font's own line spacing. The layout stores it because it places entries
  // over the text line by line.
  int LinePitch() const noexcept { return LinePitchPixels; }
  void SetLinePitch(int Pixels);

  // Where the text starts, in pixels from the memo's outer left and top
  // edges (its frame included).
  int TextLeft() const noexcept { return TextLeftPixels; }
  int TextTop() const noexcept { return TextTopPixels; }
  void SetTextOrigin(int Left, int Top);

  // The top of line Index (0-based, counted in paragraphs as Lines gives
  // them) in the memo's own coordinates, as laid out now.
  int LineTop(int Index) const;

protected:
  bool event(QEvent* Event) override;

private:
  void ApplyTextFormat();
  int LinePitchPixels = 0;
  int TextLeftPixels = 3;
  int TextTopPixels = 2;
};

class TButton : public QPushButton, public TControl {
  Q_OBJECT

public:
  explicit TButton(QWidget* Parent = nullptr);

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  TNotifyEvent OnClick;

  // What a click does, however it was asked for (mouse, Space, a call):
  // hands OnClick to DispatchEvent with this button as the Sender.
  void Click();
};

// What screen readers reach of the controls that Qt's own would not give as
// a click gives it (a press of a TButton). Qt keeps a factory once, however
// often it is installed, and forgets them all when its application object
// goes: installed with each start of Qt.
void RegisterControlAccessibility();
