#include "RandomizeAction.h"

#include <utility>

namespace Corvane::TestInstrument
{
void RandomizeAction::addPerformed (std::unique_ptr<ValueChangeAction> change)
{
    changes.push_back (std::move (change));
}

bool RandomizeAction::perform()
{
    if (std::exchange (performed, false))
        return true;

    for (auto& change : changes)
        if (! change->perform())
            return false;

    return true;
}

bool RandomizeAction::undo()
{
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        if (! (*change)->undo())
            return false;

    return true;
}
} // namespace Corvane::TestInstrument
