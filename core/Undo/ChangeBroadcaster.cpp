#include "Undo/ChangeBroadcaster.h"

#include "Undo/ChangeListener.h"

#include <algorithm>

namespace Corvane
{
void ChangeBroadcaster::addChangeListener (ChangeListener* listener)
{
    if (listener != nullptr && std::find (changeListeners.begin(), changeListeners.end(), listener) == changeListeners.end())
        changeListeners.push_back (listener);
}

void ChangeBroadcaster::removeChangeListener (ChangeListener* listener)
{
    changeListeners.erase (std::remove (changeListeners.begin(), changeListeners.end(), listener), changeListeners.end());
}

void ChangeBroadcaster::sendChangeMessage()
{
    // Indexed, so a listener may remove itself (or add another) while being told.
    for (std::size_t i = 0; i < changeListeners.size(); ++i)
        changeListeners[i]->broadcasterChanged (*this);
}
} // namespace Corvane
