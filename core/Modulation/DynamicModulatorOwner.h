#pragma once

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulatorOwnerKind.h"
#include "Object/Object.h"

#include <string>

namespace Corvane
{
/** An owner of modulators: a modulation context with a "Modulators" list whose holders it offers
    as sources under its block of ids. The owner places the list (and the context's "Modulation
    Matrix") among its children; performances, programs, tracks and patches own a
    `CommonModulatorList`, the voices of a patch a `VoiceModulatorList`. */
template <typename List>
class DynamicModulatorOwner : public ModulationContext
{
public:
    /** The context of an owner of the kind given, in `parent` (null at the root), with an empty
        list. */
    DynamicModulatorOwner (ServerObject& owner, ModulationContext* parent, const ModulatorOwnerKind& kind)
        : ModulationContext (owner, parent, kind.sourceDescriptorName, kind.targetDescriptorName),
          modulators (this, kind.firstId, kind.lastId - kind.firstId + 1, kind.displayPrefix), updater (*this)
    {
        modulators.addListener (&updater);
    }

    /** The context of `owner` in `parent`, with an empty list owning the ids `firstId` ..
        `lastId` and naming its holders after `prefix`. */
    DynamicModulatorOwner (ServerObject& owner, ModulationContext* parent, const std::string& sourceDescriptorName, std::int32_t firstId,
                           std::int32_t lastId, const char* prefix)
        : ModulationContext (owner, parent, sourceDescriptorName), modulators (this, firstId, lastId - firstId + 1, prefix), updater (*this)
    {
        modulators.addListener (&updater);
    }

    /** Deletes the holders before the list and the context go. */
    ~DynamicModulatorOwner() override
    {
        modulators.removeListener (&updater);
        if (const auto n = modulators.getNumChildren(); n > 0)
            modulators.deleteChildren (0, n, ChangeType::direct);
    }

    /** The last id of the list's block. */
    std::int32_t getLastSourceId() const override { return modulators.getFirstId() + modulators.getIdCount() - 1; }
    /** The holder that offers the id, or null. */
    ModulationSource* findOwnSource (std::int32_t id) const override { return modulators.findHolderForId (id); }

    /** "Modulators". */
    List& getModulators() const noexcept { return modulators; }

private:
    // Renaming, retyping, adding, removing or moving holders changes the sources offered.
    class SourceDescriptorUpdater : public Object::Listener
    {
    public:
        explicit SourceDescriptorUpdater (DynamicModulatorOwner& ownerContext) : context (ownerContext) {}

        void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override
        {
            if (parent == &context.modulators)
                for (auto i = index; i < index + count; ++i)
                    if (auto* holder = context.modulators.getHolder (i))
                    {
                        holder->getNameParameter().addListener (this);
                        holder->getTypeParameter().addListener (this);
                    }
            context.notifySourcesChanged();
        }
        void objectValueChanged (Object*, std::int32_t) override { context.notifySourcesChanged(); }
        void objectChildChanged (Object*, std::int32_t, Object*) override { context.notifySourcesChanged(); }
        void objectChildRemoved (Object*, std::int32_t, std::int32_t) override { context.notifySourcesChanged(); }
        void objectChildRearranged (Object*, const std::vector<std::int32_t>&) override { context.notifySourcesChanged(); }

    private:
        DynamicModulatorOwner& context;
    };

    mutable List modulators;
    SourceDescriptorUpdater updater;
};
} // namespace Corvane
