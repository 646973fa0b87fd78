#pragma once

#include "Mixer/RoutedSelectorSnapshot.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Performance/PerformanceSignalListSupport.h"
#include "Undo/ChildDeleteAction.h"

namespace Corvane
{
/** A performance's list of mixer signals (buses or tracks) that selector parameters elsewhere
    refer to: listeners hear of every change so that the selectors follow, and deleting members
    is undoable together with the selections that pointed at them. T is `Bus` or `DynamicTrack`. */
template <typename T>
class PerformanceSignalList : public DynamicSizeObjectGroup<T, 0>, public PerformanceSignalListSupport
{
    using Group = DynamicSizeObjectGroup<T, 0>;

public:
    using Group::Group;

    /** Deletes the members without undo while the list is still whole. */
    ~PerformanceSignalList() override { this->removeChildren (0, this->getNumChildren(), true); }

    /** A deletion that keeps, while its snapshot is empty (the first perform, or a redo after an
        undo), the value of every selector that selects one of the deleted signals, and sets those
        selectors back when it is undone. */
    class ChildSignalDeleteAction : public ChildDeleteAction
    {
    public:
        /** A deletion of count members of `list` from index. */
        ChildSignalDeleteAction (PerformanceSignalList& list, std::int32_t index, std::int32_t count)
            : ChildDeleteAction (list, index, count)
        {
        }

        /** Records the selections (once per undo), then deletes. */
        bool perform() override
        {
            if (snapshot.isEmpty())
            {
                if (auto* parent = dynamic_cast<PerformanceSignalList*> (findParent()))
                {
                    for (std::int32_t i = index; i < index + count; ++i)
                        if (auto* signal = dynamic_cast<T*> (parent->getChild (i)))
                            for (auto* selector : signal->getSignalUsers().get())
                                snapshot.record (*selector);
                }
            }

            return ChildDeleteAction::perform();
        }

        /** Recreates the members, then sets every recorded selector back (direct changes); true
            only when both succeed. */
        bool undo() override
        {
            auto* parent = findParent();

            if (parent == nullptr)
                return false;

            bool ok = false;
            parent->runWithEngineSafety ([&] { ok = ChildDeleteAction::undo(); });
            ok = ok && snapshot.restoreAll();
            snapshot.clear();
            return ok;
        }

        /** The kept selections. */
        const RoutedSelectorSnapshot& getSnapshot() const noexcept { return snapshot; }

    private:
        RoutedSelectorSnapshot snapshot;
    };

    /** Renames, then tells the listeners. */
    void childrenAdded (std::int32_t index, std::int32_t count) override
    {
        Group::childrenAdded (index, count);
        callSignalListeners ([=] (PerformanceSignalListListener& l) { l.signalsAdded (index, count); });
    }

    /** Tells the listeners. */
    void childrenAboutToBeRemoved (std::int32_t index, std::int32_t count) override
    {
        Group::childrenAboutToBeRemoved (index, count);
        callSignalListeners ([=] (PerformanceSignalListListener& l) { l.signalsAboutToBeRemoved (index, count); });
    }

    /** Renames, then tells the listeners. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override
    {
        Group::childrenRemoved (index, count);
        callSignalListeners ([=] (PerformanceSignalListListener& l) { l.signalsRemoved (index, count); });
    }

    /** Renames, then tells the listeners. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override
    {
        Group::childrenRearranged (newOrder);
        callSignalListeners ([&] (PerformanceSignalListListener& l) { l.signalsRearranged (newOrder); });
    }

    /** A deletion that keeps the selections of the deleted signals. */
    std::unique_ptr<ChildDeleteAction> createChildDeleteAction (std::int32_t index, std::int32_t count) override
    {
        return std::make_unique<ChildSignalDeleteAction> (*this, index, count);
    }
};
} // namespace Corvane
