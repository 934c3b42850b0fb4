#pragma once
// The roots of the class tree a form unit sees.
//
//   TObject        anything that can be the Sender of an event
//   └─ TComponent  has an Owner; an owner frees what it owns when it goes
//
// Controls are TComponents without an owner: the window they sit in frees
// them, as Qt frees the children of a widget.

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
