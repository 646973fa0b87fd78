#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class DynamicModulationProcess;
class ModulationContext;
class ModulationProcessBase;

/** A processor's "Processors": up to five chain positions, named by their index. It keeps the
    chain's running order, which the engine reads instead of walking the positions every tick. */
class ModulationProcessList : public DynamicSizeObjectGroupBase
{
public:
    /** The most positions a chain holds. */
    static constexpr std::int32_t maxNumProcesses = 5;

    /** One position: its process, its index (the slot of its state) and its type. */
    struct Step
    {
        /** The position, asked whether it is bypassed or an edit holds it. */
        DynamicModulationProcess* position = nullptr;
        /** The position's process. */
        ModulationProcessBase* process = nullptr;
        /** The position's index. */
        std::int32_t index = 0;
        /** The process type. */
        std::int32_t type = 0;
    };
    /** The positions that have a process, in order. */
    struct Chain
    {
        /** The steps. */
        std::array<Step, maxNumProcesses> steps {};
        /** How many steps there are. */
        std::int32_t size = 0;
    };

    /** An empty chain whose positions resolve selectors in `context` and count `tickCount`. */
    ModulationProcessList (ModulationContext* context, std::int32_t tickCount);

    /** 5. */
    std::int32_t getMaxNumChildren() const override;
    /** A new Off position named after its index. */
    ServerObject* createChild (std::int32_t index) override;
    /** "ModulationProcess". */
    const char* getChildTypeName() const override;

    /** The running order, for the engine. */
    const Chain& getChain() const noexcept { return chain; }
    /** Rebuilds the running order from the positions after a position's process changed, and
        hands it to the engine. */
    void positionChanged();

    /** Also rebuilds the running order. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** Hands the engine a running order without the positions about to go, before they are deleted. */
    void childrenAboutToBeRemoved (std::int32_t index, std::int32_t count) override;
    /** Also rebuilds the running order, with the positions' new indices. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;
    /** Also rebuilds the running order. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;

private:
    void updateChain (std::int32_t firstLeaving, std::int32_t numLeaving);

    ModulationContext* const context;
    const std::int32_t tickCount;
    Chain chain;
};
} // namespace Corvane
