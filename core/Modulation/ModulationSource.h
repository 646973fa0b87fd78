#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <string>

namespace Corvane
{
class ModulationSourceData;
class ModulationSourceSelector;

/** A source of modulation: a name, its outputs and four voice-lane values per output.

    Stand-in: the operations macros and the performance need; the modulation core completes it. */
class ModulationSource
{
public:
    virtual ~ModulationSource() = default;

    /** The source's name. */
    virtual std::string getSourceName() const = 0;
    /** True for output 0 only. */
    virtual bool hasOutput (std::int32_t outputIndex) const { return outputIndex == 0; }
    /** The four lane values of an output. */
    virtual Float4 getSourceValue (const ModulationSourceData* data, std::int32_t outputIndex) const = 0;
    /** A selector now selects this source; nothing by default. */
    virtual void addSelector (ModulationSourceSelector& selector) { (void) selector; }
    /** A selector left this source; nothing by default. */
    virtual void removeSelector (ModulationSourceSelector& selector) { (void) selector; }
};
} // namespace Corvane
