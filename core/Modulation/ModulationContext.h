#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class ModulationSource;
class ServerObject;

/** The modulation scope of one owner (performance, program, track, patch, or the voices of a
    patch): resolves the source ids it owns, and passes the others outward to its parent. The
    parent is read by engine threads at every tick, so it is replaced on the engine thread.

    Stand-in in part: the source and target descriptors and the modulation matrix that complete
    the context come with the routings and the matrix. */
class ModulationContext
{
public:
    /** The highest source id offered by a context that does not say otherwise. */
    static constexpr std::int32_t defaultLastSourceId = 958;

    /** A context of `owner`, inside `parent` (null at the root). */
    ModulationContext (ServerObject& owner, ModulationContext* parent);
    virtual ~ModulationContext();

    /** The object that owns the context. */
    virtual ServerObject& getOwner() const;
    /** The object whose subtree holds the context's modulation targets. */
    virtual ServerObject& getRootObject() const = 0;
    /** True for the per-voice context of a patch; false here. */
    virtual bool isVoiceContext() const;
    /** The highest source id offered to selectors in this context; 958 here. */
    virtual std::int32_t getLastSourceId() const;
    /** The source this context itself owns for an id, or null; null here. */
    virtual ModulationSource* findOwnSource (std::int32_t id) const;

    /** The enclosing context, or null. */
    ModulationContext* getParent() const noexcept { return parent.load (std::memory_order_acquire); }
    /** Replaces the parent on the engine thread (through the owner's synchronous call queue when
        the owner belongs to a product). */
    void setParent (ModulationContext* newParent);

    /** The first context from `context` outward that owns the id; null when none does. */
    static ModulationContext* findContextOwningSource (ModulationContext* context, std::int32_t id);

    ModulationContext (const ModulationContext&) = delete;
    ModulationContext& operator= (const ModulationContext&) = delete;

private:
    ServerObject& owner;
    std::atomic<ModulationContext*> parent;
};

/** The source of an id seen from a context: the process-wide sources for 0..3 and 309, the
    channel sources for 4..255, otherwise the first context from `context` outward that owns the
    id. Null when nothing answers (or the context is null). */
ModulationSource* findModulationSource (const ModulationContext* context, std::int32_t id);

} // namespace Corvane
