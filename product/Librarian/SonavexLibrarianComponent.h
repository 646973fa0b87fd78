#pragma once

#include "common/Librarian/LibrarianComponent.h"

namespace Corvane::Sonavex
{
/** The product's LIBRARIAN page. */
class SonavexLibrarianComponent : public Common::LibrarianComponent
{
public:
    using LibrarianComponent::LibrarianComponent;
};
} // namespace Corvane::Sonavex
