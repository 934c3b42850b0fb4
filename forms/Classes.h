#pragma once
// The roots of the class tree a form unit sees, and the way events reach
// their handlers. Standard C++ only: the bottom layer of every window backend.
//
//   TObject        anything that can be the Sender of an event
//   └─ TComponent  has an Owner; an owner frees what it owns when it goes
//
// Controls are TComponents without an owner: the window they sit in frees
// them, as a toolkit frees the children of a window.

#include <functional>
#include <vector>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler: the control that raised the event is the Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A control never calls its handler itself: it hands it to DispatchEvent,
// which runs it through the dispatcher in force. That is the one place where
// an error raised by a handler ends (it must not travel on into the toolkit's
// event loop), and the one place that may hold a handler back. The application
// installs its own dispatcher when it starts (it shows the error in a box);
// before that the error's message goes to the standard error stream.
using TEventDispatcher = std::function<void(TObject* Sender, const TNotifyEvent& Handler)>;

// Runs Handler for an event that Sender raised. Never throws.
void DispatchEvent(TObject* Sender, const TNotifyEvent& Handler) noexcept;

// Installs Dispatcher (an empty one restores the default) and returns the
// one it replaces.
TEventDispatcher SetEventDispatcher(TEventDispatcher Dispatcher);

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;  // frees the owned components, newest first

  TComponent* Owner() const noexcept { return OwnerComponent; }
  const std::vector<TComponent*>& Components() const noexcept { return Owned; }

protected:
  // Told when an owned component leaves, before it is gone as a TComponent.
  virtual void ComponentRemoved(TComponent* Component);

private:
  TComponent* OwnerComponent;
  std::vector<TComponent*> Owned;
};
