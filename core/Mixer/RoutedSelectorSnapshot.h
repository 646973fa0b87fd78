#pragma once

#include "Parameter/Value.h"

#include <string>
#include <vector>

namespace Corvane
{
class MixerSignalSelector;
class ProductContext;

/** The selections of the selectors that pointed at deleted buses or retyped tracks, kept by
    path so that an undo can put them back even though the selectors were rebuilt meanwhile. */
class RoutedSelectorSnapshot
{
public:
    /** One kept selection. */
    struct Entry
    {
        ProductContext* product; ///< the selector's product context
        std::string path;        ///< the selector's full path
        Value value;             ///< its value when it was recorded
    };

    /** Keeps the selector's value when its path finds it through its product's object directory. */
    void record (MixerSignalSelector& selector);
    /** Sets the kept value (direct change) when the path still finds a selector; false otherwise. */
    static bool restore (const Entry& entry);
    /** Restores every entry in order; true only when every path was found. */
    bool restoreAll() const;

    /** True when nothing is kept. */
    bool isEmpty() const noexcept { return entries.empty(); }
    /** Forgets every entry. */
    void clear() noexcept { entries.clear(); }
    /** The entries in recording order. */
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

private:
    std::vector<Entry> entries;
};
} // namespace Corvane
