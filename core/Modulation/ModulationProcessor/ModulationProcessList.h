#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"

namespace Corvane
{
class ModulationContext;

/** A processor's "Processors": up to five chain positions, named by their index. */
class ModulationProcessList : public DynamicSizeObjectGroupBase
{
public:
    /** The most positions a chain holds. */
    static constexpr std::int32_t maxNumProcesses = 5;

    /** An empty chain whose positions resolve selectors in `context` and count `tickCount`. */
    ModulationProcessList (ModulationContext* context, std::int32_t tickCount);

    /** 5. */
    std::int32_t getMaxNumChildren() const override;
    /** A new Off position named after its index. */
    ServerObject* createChild (std::int32_t index) override;
    /** "ModulationProcess". */
    const char* getChildTypeName() const override;

private:
    ModulationContext* const context;
    const std::int32_t tickCount;
};
} // namespace Corvane
