#pragma once

#include "Object/ProductContext.h"
#include "Parameter/DynamicSizeObjectGroup.h"
#include "Performance/PerformanceSignalListSupport.h"
#include "Undo/ChildDeleteAction.h"

#include <string>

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

    /** A deletion that keeps, at its first perform, the value of every selector that selects one
        of the deleted signals, and sets those selectors back when it is undone. */
    class ChildSignalDeleteAction : public ChildDeleteAction
    {
    public:
        /** One selector's selection. */
        struct SignalSelectionRecord
        {
            ProductContext* product; ///< the selector's product context
            std::string path;        ///< its full path
            Value value;             ///< its value before the deletion
        };

        /** A deletion of count members of `list` from index. */
        ChildSignalDeleteAction (PerformanceSignalList& list, std::int32_t index, std::int32_t count)
            : ChildDeleteAction (list, index, count)
        {
        }

        /** Records the selections (once per undo), then deletes. */
        bool perform() override
        {
            if (selectionRecords.empty())
            {
                if (auto* parent = dynamic_cast<PerformanceSignalList*> (findParent()))
                {
                    for (std::int32_t i = index; i < index + count; ++i)
                    {
                        auto* signal = dynamic_cast<T*> (parent->getChild (i));

                        if (signal == nullptr)
                            continue;

                        for (auto* user : signal->getSignalUsers().get())
                        {
                            auto* userProduct = user->getProduct();
                            auto userPath = user->getFullPath();

                            if (findObject (userProduct, userPath) == user)
                                selectionRecords.push_back ({ userProduct, std::move (userPath), user->getValue() });
                        }
                    }
                }
            }

            return ChildDeleteAction::perform();
        }

        /** Recreates the members, then sets every recorded selector back (direct changes). */
        bool undo() override
        {
            auto* parent = findParent();

            if (parent == nullptr)
                return false;

            bool ok = false;
            parent->runWithEngineSafety ([&] { ok = ChildDeleteAction::undo(); });

            if (ok)
            {
                for (auto& record : selectionRecords)
                {
                    if (auto* user = findObject (record.product, record.path))
                        user->setValue (record.value, 2);
                    else
                        ok = false;
                }
            }

            selectionRecords.clear();
            return ok;
        }

        /** The kept selections. */
        const std::vector<SignalSelectionRecord>& getSelectionRecords() const noexcept { return selectionRecords; }

    private:
        std::vector<SignalSelectionRecord> selectionRecords;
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
