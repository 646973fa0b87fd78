#pragma once

#include "Object/ServerObject.h"
#include "Parameter/ObjectAlias.h"
#include "Parameter/Value.h"
#include "Undo/ValueChangeAction.h"

#include <memory>
#include <string>

namespace Corvane
{
class Modulation;
class ModulationBase;
class ModulationContext;
class ModulationSourceSelector;

/** The rows of one modulation context: one for every routing aimed at a target in its scope,
    for every built-in routing of its voice components and for every source input of its
    modulation processes. The matrix owns only the rows; routings stay children of their targets.
    Rows are named by their index. */
class ModulationMatrix : public ServerObject, public Object::Listener
{
public:
    /** One row: its "Modulation Target" selector holds the id of the row's target. */
    class Row : public ServerObject
    {
    public:
        /** The target of a row; a user's change moves the routing to the new target. */
        class TargetSelector : public ObjectIdParameter
        {
        public:
            /** Moves a routing from one target to another, and back on undo. */
            class TargetChangeAction : public ValueChangeAction
            {
            public:
                /** The move of the selector's routing to `newTarget`. */
                TargetChangeAction (TargetSelector& selector, ServerObject& newTarget, const Value& newValue);
                /** Creates the routing in the new target and deletes the old one; false when a
                    target or the routing is gone. */
                bool perform() override;
                /** Recreates the routing in the old target and deletes the moved one. */
                bool undo() override;
                /** Never merged. */
                std::unique_ptr<UndoableAction> createCoalescedAction (UndoableAction& next) override;

            private:
                // Inserts a routing at `index` of `to` with the settings given, then deletes `from`'s
                // routing at `fromIndex`; true when the routing was created.
                static bool move (ServerObject& to, std::int32_t index, ServerObject& from, std::int32_t fromIndex,
                                  std::int32_t source, const Value& intensity, std::int32_t intensitySource, const Value& notes);
                // The notes of a routing that has them; empty otherwise.
                static Value notesOf (const ModulationBase& routing);

                std::string oldTargetPath;
                std::int32_t oldIndex = -1;
                Value capturedIntensity;
                Value capturedNotes;
                std::string newTargetPath;
                std::int32_t newIndex = -1;
            };

            /** A selector of `target` offering the targets of `context`; enabled or not. */
            TargetSelector (Row& row, ServerObject& target, ModulationContext& context, bool enabled);
            /** The row the selector belongs to. */
            Row& getRow() const noexcept { return row; }
            /** A disabled selector ignores a user's change: only a user routing's row moves its routing. */
            void setValue (const Value& newValue, std::int32_t changeType) override;
            /** A target change for a user routing's row; null (nothing happens) when the new target
                takes no more routings; a plain value change for a row without a user routing. */
            std::unique_ptr<ValueChangeAction> createValueChangeAction (const Value& newValue) override;

        private:
            Row& row;
        };

        /** A row of the matrix for `target` in `context`. */
        Row (ModulationMatrix& matrix, ServerObject& target, ModulationContext& context, bool targetEnabled);
        /** The routing the row stands for, or null. */
        virtual ModulationBase* getModulation() const { return nullptr; }
        /** The "Modulation Target" selector. */
        TargetSelector& getTargetSelector() noexcept { return targetSelector; }

    protected:
        /** The object the alias stands for went: clears the alias and deletes the row. */
        void leaveMatrix (ObjectAlias& alias);

        /** The matrix the row is in. */
        ModulationMatrix& matrix;
        /** "Modulation Target". */
        TargetSelector targetSelector;
    };

    /** A row of a routing: "Modulation Target", then "Modulation", an alias of the routing. Used
        as it is for the built-in routings of voice components. */
    class RowModulation : public Row, public Object::Listener
    {
    public:
        /** A row of `routing`, aimed at `target` in `context`. */
        RowModulation (ModulationMatrix& matrix, ModulationBase& routing, ServerObject& target, ModulationContext& context, bool targetEnabled);
        /** Stops listening to the routing while it lives. */
        ~RowModulation() override;
        /** The routing while it lives. */
        ModulationBase* getModulation() const override { return routing; }
        /** The routing went: the alias is cleared and the row leaves the matrix. */
        void objectDeleted (Object* object) override;

    protected:
        /** The routing, null once it is gone. */
        ModulationBase* routing;
        /** "Modulation". */
        ObjectAlias alias;
    };

    /** The row of a user routing: its target can be changed, and the targets offered follow the
        scope of the routing's sources. */
    class RowDynamic : public RowModulation
    {
    public:
        /** A row of the user routing `routing`. */
        RowDynamic (ModulationMatrix& matrix, Modulation& routing);
        /** Stops listening to the selectors while they live. */
        ~RowDynamic() override;
        /** Forgets a selector that goes; the routing going ends the row. */
        void objectDeleted (Object* object) override;
        /** A source change offers the targets of the routing's new scope. */
        void objectValueChanged (Object* object, std::int32_t changeType) override;

    private:
        ModulationSourceSelector* source;
        ModulationSourceSelector* intensitySource;
    };

    /** The row of a process input: "Modulation Target", then "Modulation" with one child
        "Source", an alias of the input's selector. */
    class RowSource : public Row, public Object::Listener
    {
    public:
        /** A row of the input `selector` in `context`. */
        RowSource (ModulationMatrix& matrix, ModulationSourceSelector& selector, ModulationContext& context);
        /** Stops listening to the selector while it lives. */
        ~RowSource() override;
        /** The selector went: the alias is cleared and the row leaves the matrix. */
        void objectDeleted (Object* object) override;

    private:
        ModulationSourceSelector* selector;
        ServerObject group { "Modulation" };
        ObjectAlias alias;
    };

    /** An empty matrix with the name. */
    explicit ModulationMatrix (const char* name = "Modulation Matrix");
    /** Removes every row (change type 2). */
    ~ModulationMatrix() override;

    /** Appends a row, named by its index. */
    void addRow (Row* row);
    /** Deletes the row (change type 2) and renames the rows after it. */
    void removeRow (Row* row);
    /** Appends the row of a user routing. */
    void addRoutingRow (Modulation& routing);
    /** Appends the row of a built-in routing of a voice component. */
    void addBuiltInRoutingRow (ModulationBase& routing, ServerObject& target, ModulationContext& context);
    /** Appends the row of a process input. */
    void addSourceRow (ModulationSourceSelector& selector, ModulationContext& context);
    /** The row at an index, or null. */
    Row* getRow (std::int32_t index) const;
};

} // namespace Corvane
