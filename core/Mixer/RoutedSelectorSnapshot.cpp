/*
 * Looks selectors up by full path in their product's object directory, both to record a value and
 * to put it back, so no entry points at a selector. The entry does keep a plain product pointer,
 * which must still be valid at restore.
 */
#include "Mixer/RoutedSelectorSnapshot.h"

#include "Mixer/MixerSignalSelector.h"
#include "Object/ObjectDirectory.h"
#include "Object/ProductContext.h"

namespace Corvane
{
namespace
{
ServerObject* findSelector (ProductContext* product, const std::string& path)
{
    auto* directory = product != nullptr ? product->getObjectServer() : nullptr;

    if (directory == nullptr)
        return nullptr;

    // The reference is given back at once: the entry keeps the path, not the object.
    auto found = directory->findObjectByPath (path);
    return dynamic_cast<ServerObject*> (found.get());
}
} // namespace

void RoutedSelectorSnapshot::record (MixerSignalSelector& selector)
{
    auto* product = selector.getProduct();
    auto path = selector.getFullPath();

    // A selector that its own path does not lead back to is skipped.
    if (findSelector (product, path) == &selector)
        entries.push_back ({ product, std::move (path), selector.getValue() });
}

bool RoutedSelectorSnapshot::restore (const Entry& entry)
{
    auto* selector = findSelector (entry.product, entry.path);

    if (selector == nullptr)
        return false;

    selector->setValue (entry.value, ChangeType::direct);
    return true;
}

bool RoutedSelectorSnapshot::restoreAll() const
{
    bool all = true;

    // restore stands left of && so that it still runs after an earlier entry has failed.
    for (const auto& entry : entries)
        all = restore (entry) && all;

    return all;
}
} // namespace Corvane
