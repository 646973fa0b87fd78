#pragma once

#include "Parameter/IntParameter.h"

namespace Corvane
{
class ModulationSource;

/** A parameter that selects a modulation source by its internal id (0: Off). The selected source
    hears of it through `addSelector` and `removeSelector`, so that macros can follow their moves.

    Stand-in: selection bookkeeping only; the modulation core completes the routings with it. */
class ModulationSourceSelector : public IntParameter
{
public:
    ~ModulationSourceSelector() override;

    /** Stores the id, leaving the old source and joining the new one found in the context. */
    void storeValue (const Value& newValue) override;
    /** Finds the selected source again without changing the id. */
    void refresh();
    /** The selected source id. */
    std::int32_t getSourceId() const noexcept { return value; }
    /** The source selected now, or null. */
    ModulationSource* getSelectedSource() const noexcept { return selected; }
    /** Forgets the source without telling it (the source is going away). */
    void forgetSource() noexcept { selected = nullptr; }

private:
    void select (std::int32_t sourceId);

    ModulationSource* selected = nullptr;
};
} // namespace Corvane
