/*
 * Supplies a layout as an XML string, a helper that returns a copy with one piece of text
 * exchanged, and a form whose members carry the names of the widgets in that string. Tests of the
 * reader take the text alone; tests that need a live form load it into TTestForm, whose published
 * table ties the names to the members and to the click handler. A widget renamed in the XML
 * therefore has to be renamed in the table too.
 */
#pragma once
// A small layout of every control class, the one the form library's tests
// change a little at a time, and the form class it is of.

#include "forms/FormLibrary.h"

#include <string>

inline const std::string BaseLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TTestForm</class>
 <widget class="QWidget" name="TestForm">
  <property name="geometry"><rect><x>100</x><y>50</y><width>400</width><height>300</height></rect></property>
  <property name="windowTitle"><string>Test form</string></property>
  <property name="Color" stdset="0"><string>clWindow</string></property>
  <property name="FontName" stdset="0"><string>MS Sans Serif</string></property>
  <property name="FontHeight" stdset="0"><number>-11</number></property>
  <property name="FontColor" stdset="0"><string>clWindowText</string></property>
  <property name="FontCharset" stdset="0"><string>DEFAULT_CHARSET</string></property>
  <property name="FontStyle" stdset="0"><string></string></property>
  <widget class="TLabel" name="Caption1">
   <property name="geometry"><rect><x>8</x><y>8</y><width>5</width><height>24</height></rect></property>
   <property name="text"><string>Подпись &amp; &lt;b&gt;</string></property>
   <property name="buddy"><cstring>Entry1</cstring></property>
   <property name="ParentFont" stdset="0"><bool>false</bool></property>
   <property name="FontName" stdset="0"><string>MS Sans Serif</string></property>
   <property name="FontHeight" stdset="0"><number>-21</number></property>
   <property name="FontColor" stdset="0"><string>clBlack</string></property>
   <property name="FontStyle" stdset="0"><string>fsBold,fsItalic</string></property>
  </widget>
  <widget class="TEdit" name="Entry1">
   <property name="geometry"><rect><x>8</x><y>40</y><width>33</width><height>21</height></rect></property>
   <property name="accessibleName"><string>Entry</string></property>
   <property name="ParentFont" stdset="0"><bool>true</bool></property>
   <property name="FontHeight" stdset="0"><number>-40</number></property>
  </widget>
  <widget class="TMemo" name="Note">
   <property name="geometry"><rect><x>8</x><y>70</y><width>200</width><height>100</height></rect></property>
   <property name="Lines" stdset="0"><stringlist><string>first </string><string>  second</string></stringlist></property>
   <property name="LinePitch" stdset="0"><number>20</number></property>
   <property name="TextTop" stdset="0"><number>5</number></property>
   <property name="ParentFont" stdset="0"><bool>false</bool></property>
   <property name="FontHeight" stdset="0"><number>24</number></property>
  </widget>
  <widget class="TButton" name="Go">
   <property name="geometry"><rect><x>250</x><y>40</y><width>75</width><height>25</height></rect></property>
   <property name="text"><string>Go</string></property>
   <property name="OnClick" stdset="0"><string>GoClick</string></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>TLabel</class><extends>QLabel</extends><header>forms/FormLibrary.h</header></customwidget>
 </customwidgets>
 <tabstops><tabstop>Go</tabstop><tabstop>Note</tabstop><tabstop>Entry1</tabstop></tabstops>
</ui>
)";

// BaseLayout with From replaced by To (once; From must be there).
inline std::string LayoutWith(const std::string& From, const std::string& To)
{
  std::string Layout = BaseLayout;
  // First match only: MS Sans Serif is stored for the form and again for Caption1, and replacing
  // it would change the form's alone.
  const std::size_t At = Layout.find(From);
  // Without this check replace would throw std::out_of_range at npos, while a test's table was
  // still being built.
  if (At == std::string::npos)
    return "the base layout has no " + From;
  return Layout.replace(At, From.size(), To);
}

class TTestForm : public TForm {
public:
  TLabel* Caption1 = nullptr;
  TEdit* Entry1 = nullptr;
  TMemo* Note = nullptr;
  TButton* Go = nullptr;
  void GoClick(TObject* Sender)
  {
    // Counted and stored before OnGo runs, so an OnGo that throws still leaves the click on
    // record.
    ++Clicks;
    LastSender = Sender;
    // Empty unless a test sets it, and calling an empty std::function would throw
    // std::bad_function_call.
    if (OnGo)
      OnGo();
  }

  int Clicks = 0;
  TObject* LastSender = nullptr;
  std::function<void()> OnGo;

  explicit TTestForm(TComponent* Owner) : TForm(Owner) {}

  const TPublishedTable& PublishedTable() const override
  {
    // Built on the first call and shared by every instance; being static, it outlives the call
    // that returns a reference to it.
    static const TPublishedTable Table{"TTestForm", {
        Published("Caption1", &TTestForm::Caption1),
        Published("Entry1", &TTestForm::Entry1),
        Published("Note", &TTestForm::Note),
        Published("Go", &TTestForm::Go),
        Published("GoClick", &TTestForm::GoClick),
    }};
    return Table;
  }
};
