#include "platform/qt/Classes.h"

#include <algorithm>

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
    OwnerComponent->ComponentRemoved(this);
  }
}

void TComponent::ComponentRemoved(TComponent*) {}
