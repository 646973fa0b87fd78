#pragma once

#include <algorithm>
#include <typeinfo>

#include "Modulation/ModulationContext.h"
#include "Object/SubratePauser.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Performance/AssignableMacroParameterModulation.h"

namespace Corvane
{
/** A list of at most MaxCount macros; the macro at position p is the modulation source
    FirstSourceId + p, and the selectors that use a macro follow it when it moves and fall back
    to Off when it goes. Performances hold one of 12 from 256, programs one of 32 from 277. */
template <typename T, int MaxCount, int FirstSourceId>
class AssignableMacroParameterModulationList : public DynamicSizeObjectGroup<T, MaxCount>
{
    using Group = DynamicSizeObjectGroup<T, MaxCount>;

public:
    /** The source id of the macro at position 0. */
    static constexpr std::int32_t firstSourceId = FirstSourceId;

    /** An empty list; the group's arguments are passed on. */
    template <typename... Args>
    explicit AssignableMacroParameterModulationList (Args&&... args) : Group (std::forward<Args> (args)...)
    {
        this->addListener (&updater);
    }

    /** Stops following the names, then deletes the macros without undo. */
    ~AssignableMacroParameterModulationList() override
    {
        updater.stop();
        this->removeChildren (0, this->getNumChildren(), true);
    }

    /** A macro named after its position with the default name of that position. */
    ServerObject* createChild (std::int32_t index) override
    {
        auto* macro = new T (Group::getChildNameForIndex (index), nullptr);
        macro->setDefaultName (index);
        return macro;
    }

    /** "AssignableMacroModifier". */
    const char* getChildTypeName() const override { return "AssignableMacroModifier"; }

    /** The macro at a position, or null. */
    T* getMacro (std::int32_t index) const
    {
        // The engine asks for every macro each sub-rate tick: the list makes its own children, so
        // an exact type check almost always answers without the dearer dynamic_cast.
        auto* child = this->getChild (index);
        if (child != nullptr && typeid (*child) == typeid (T))
            return static_cast<T*> (child);
        return dynamic_cast<T*> (child);
    }

    /** Moves the selectors of the macros behind the new ones, then renames. */
    void childrenAdded (std::int32_t index, std::int32_t count) override
    {
        moveFrom (index + count, index);
        Group::childrenAdded (index, count);
    }

    /** Sets the selectors of the macros about to go to Off. */
    void childrenAboutToBeRemoved (std::int32_t index, std::int32_t count) override
    {
        for (auto i = index; i < index + count; ++i)
            if (auto* macro = getMacro (i))
                macro->detachSelectors();

        Group::childrenAboutToBeRemoved (index, count);
    }

    /** Moves the selectors of the macros behind the gap, then renames. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override
    {
        moveFrom (index, index + count);
        Group::childrenRemoved (index, count);
    }

    /** Moves the selectors of every macro whose position changed, then renames. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override
    {
        // Entry i is the new position of the macro that was at i.
        for (std::int32_t i = 0; i < static_cast<std::int32_t> (newOrder.size()); ++i)
            if (newOrder[static_cast<std::size_t> (i)] != i)
                moveMacro (newOrder[static_cast<std::size_t> (i)], i);

        Group::childrenRearranged (newOrder);
    }

    /** Every macro's value of this sub-rate period, from `first` on, for the voice lanes. */
    void updateSubRate (std::int32_t first = 0, const SoundingVoiceVector* voices = nullptr)
    {
        if (pauser.isPaused())
            return;

        for (std::int32_t i = std::max (first, 0); i < this->getNumChildren(); ++i)
            if (auto* macro = getMacro (i))
                macro->updateSubRate (voices);
    }

    /** Runs the function with the list paused while the engine processes it. */
    void runWithEngineSafety (const std::function<void()>& function) override { pauser.runWithEngineSafety (function); }
    /** True while paused, else the parent's answer. */
    bool canApplyDirectly() const override { return pauser.canApplyDirectly(); }

private:
    // Source menus name macros by their "Name": a renamed, added, removed or moved macro changes
    // what the context's source descriptors offer.
    class SourceDescriptorUpdater : public Object::Listener
    {
    public:
        explicit SourceDescriptorUpdater (AssignableMacroParameterModulationList& owner) : list (owner) {}

        void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override
        {
            if (parent == &list)
                for (auto i = index; i < index + count; ++i)
                    if (auto* macro = list.getMacro (i))
                        macro->getNameParameter().addListener (this);
            refresh();
        }
        void objectValueChanged (Object*, std::int32_t) override { refresh(); }
        void objectChildChanged (Object*, std::int32_t, Object*) override { refresh(); }
        void objectChildRemoved (Object*, std::int32_t, std::int32_t) override { refresh(); }
        void objectChildRearranged (Object*, const std::vector<std::int32_t>&) override { refresh(); }

        /** Stops listening to the list and to every macro's name. */
        void stop()
        {
            list.removeListener (this);
            for (std::int32_t i = 0; i < list.getNumChildren(); ++i)
                if (auto* macro = list.getMacro (i))
                    macro->getNameParameter().removeListener (this);
        }

    private:
        void refresh()
        {
            if (auto* context = list.getModulationContext())
                context->notifySourcesChanged();
        }

        AssignableMacroParameterModulationList& list;
    };

    // Macros from `from` on moved by (from - oldFrom) positions.
    void moveFrom (std::int32_t from, std::int32_t oldFrom)
    {
        for (auto i = from; i < this->getNumChildren(); ++i)
            moveMacro (i, oldFrom + (i - from));
    }

    // A macro that carried the default name of its old position takes that of the new one; a
    // name the user gave stays.
    void moveMacro (std::int32_t position, std::int32_t oldPosition)
    {
        if (auto* macro = getMacro (position))
        {
            macro->moveSelectors (FirstSourceId, position);

            if (macro->hasDefaultName (oldPosition))
                macro->setDefaultName (position);
        }
    }

    SubratePauser<AssignableMacroParameterModulationList> pauser { *this };
    SourceDescriptorUpdater updater { *this };
};
} // namespace Corvane
