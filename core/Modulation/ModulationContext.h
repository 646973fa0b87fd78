#pragma once

#include "Modulation/ModulationSourceParameterDescriptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class ModulationMatrix;
class ModulationSource;
class ModulationTargetParameterDescriptor;
class ServerObject;

/** The modulation scope of one owner (performance, program, track, patch, or the voices of a
    patch): resolves the source ids it owns, and passes the others outward to its parent. The
    parent is read by engine threads at every tick, so it is replaced on the engine thread.

    It carries the descriptor of the sources it offers, five descriptors filtered by kind and the
    descriptor of the targets in its scope. It also owns the context's "Modulation Matrix", which
    its owner places among its children. */
class ModulationContext
{
public:
    /** The highest source id offered by a context that does not say otherwise. */
    static constexpr std::int32_t defaultLastSourceId = 958;

    /** The number of source kinds, and so of filtered descriptors. */
    static constexpr std::int32_t numKinds = 5;

    /** A context of `owner`, inside `parent` (null at the root); its source descriptor is named
        `sourceDescriptorName`, the filtered ones add the kind's name, and the target descriptor
        is named `targetDescriptorName`. */
    ModulationContext (ServerObject& owner, ModulationContext* parent, const std::string& sourceDescriptorName,
                       const std::string& targetDescriptorName);
    /** As above, the target descriptor named after the source one with "Source" turned into
        "Target" ("Modulation Source Track" gives "Modulation Target Track"). */
    ModulationContext (ServerObject& owner, ModulationContext* parent, const std::string& sourceDescriptorName);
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

    /** The descriptor of every source offered here. */
    ModulationSourceParameterDescriptor& getSourceDescriptor() const noexcept { return *sourceDescriptor; }
    /** The descriptor of the sources of one kind (0..4). */
    ModulationSourceParameterDescriptor& getFilteredSourceDescriptor (std::int32_t kind) const { return *filteredDescriptors.at (static_cast<std::size_t> (kind)); }
    /** The descriptor of the targets in this context's scope. */
    ModulationTargetParameterDescriptor& getTargetDescriptor() const noexcept { return *targetDescriptor; }
    /** The context's modulation matrix. */
    ModulationMatrix& getModulationMatrix() const noexcept { return *matrix; }
    /** Tells the source descriptors' listeners (clients, inner contexts) that the sources changed. */
    void notifySourcesChanged();
    /** Removes every row of the matrix (change type 2); owners call it before they are read anew. */
    void clearModulationMatrix();
    /** Clears the matrix, then lists every routing aimed into this context again, in tree order.
        A read clears the matrix first but keeps the routings it reads in place, whose rows must
        come back; built-in and process-input rows are their owners' to list. */
    void rebuildRoutingRows();

    /** The first context from `context` outward that owns the id; null when none does. */
    static ModulationContext* findContextOwningSource (ModulationContext* context, std::int32_t id);

    ModulationContext (const ModulationContext&) = delete;
    ModulationContext& operator= (const ModulationContext&) = delete;

private:
    void listenToParent();

    ServerObject& owner;
    std::atomic<ModulationContext*> parent;
    std::unique_ptr<ModulationSourceParameterDescriptor> sourceDescriptor;
    std::unique_ptr<ModulationTargetParameterDescriptor> targetDescriptor;
    std::array<std::unique_ptr<ModulationSourceParameterDescriptor>, numKinds> filteredDescriptors;
    std::unique_ptr<ModulationMatrix> matrix;
};

/** The source of an id seen from a context: the process-wide sources for 0..3 and 309, the
    channel sources for 4..255, otherwise the first context from `context` outward that owns the
    id. Null when nothing answers (or the context is null). */
ModulationSource* findModulationSource (const ModulationContext* context, std::int32_t id);

} // namespace Corvane
