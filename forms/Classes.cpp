/*
 * Keeps the owner tree, in which a component joins its owner's list when constructed and leaves it
 * when destroyed, and sends event handlers through one replaceable, process-wide dispatcher, with
 * the terminal as the last resort for errors.
 */
#include "forms/Classes.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

TComponent::TComponent(TComponent* Owner) : OwnerComponent(Owner)
{
  if (OwnerComponent)
    OwnerComponent->Owned.push_back(this);
}

TComponent::~TComponent()
{
  // Each owned component takes itself off the list as it goes.
  while (!Owned.empty())
    delete Owned.back();
  if (OwnerComponent) {
    auto& Siblings = OwnerComponent->Owned;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    // Runs after the erase, so the owner sees a list without this component. If the owner is
    // itself in ~TComponent, its override no longer applies and the empty base version runs.
    OwnerComponent->ComponentRemoved(this);
  }
}

void TComponent::ComponentRemoved(TComponent*) {}

namespace {

TEventDispatcher& CurrentDispatcher()
{
  static TEventDispatcher Dispatcher;
  return Dispatcher;
}

void ReportToTerminal(const char* What) noexcept
{
  try {
    std::cerr << "error in an event handler: " << What << '\n';
  } catch (...) {
  }
}

} // namespace

void DispatchEvent(TObject* Sender, const TNotifyEvent& Handler) noexcept
{
  if (!Handler)
    return;
  try {
    if (const TEventDispatcher& Dispatcher = CurrentDispatcher())
      Dispatcher(Sender, Handler);
    else
      Handler(Sender);
  } catch (const std::exception& Error) {
    ReportToTerminal(Error.what());
  } catch (...) {
    ReportToTerminal("unknown error");
  }
}

TEventDispatcher SetEventDispatcher(TEventDispatcher Dispatcher)
{
  return std::exchange(CurrentDispatcher(), std::move(Dispatcher));
}
