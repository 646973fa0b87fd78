#pragma once

#include "common/Librarian/LibrarianComponent.h"

namespace Corvane::Common
{
class SetListWindowManager;
}

namespace Corvane::Sonavex
{
/** The product's LIBRARIAN page: the librarian list of the connected instrument, its wave-sequence
    lanes named with "WSeq". */
class SonavexLibrarianComponent : public Common::LibrarianComponent
{
public:
    /** The page of `context`, opening set-list editors through `windowManager`. */
    SonavexLibrarianComponent (Common::ApplicationContext& context, Common::SetListWindowManager& windowManager);
};
} // namespace Corvane::Sonavex
