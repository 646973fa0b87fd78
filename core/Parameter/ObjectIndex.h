#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{

/** An int parameter holding the index of one child of another object, its list, that keeps
    pointing at the same child while the list changes. Its range is 0 … number of children − 1
    and it is its own descriptor ("Object Index"). Changes made in reaction to the list are not
    undoable: the list change that caused them is. */
class ObjectIndex : public IntParameter, public Object::Listener
{
public:
    /** Makes an index at 0 that follows `list` (may be null). The name is not copied. */
    ObjectIndex (const char* name, Object* list);
    /** Stops listening to the list. */
    ~ObjectIndex() override;

    /** Follows another list; the value is left as it is (except as `listChanged` does). */
    void setList (Object* newList);
    /** The list followed, or null. */
    Object* getList() const noexcept { return list; }
    /** Lets the index be modulated, with a new intensity descriptor for the current range. */
    void createModulationIntensityDescriptor();

    /** Called after `setList` changed the list; nothing by default. */
    virtual void listChanged() {}
    /** The lowest index: 0. */
    virtual std::int32_t getMinIndex() const { return 0; }
    /** The highest index: the last child's, but never below the lowest index. */
    virtual std::int32_t getMaxIndex() const;
    /** The integer text of the clipped index. */
    virtual std::string getIndexText (const Value& value) const;

    /** The descriptor's text for the value. */
    std::string getTextForValue (const Value& value) const override;

    /** Forgets a deleted list; the value stays. */
    void objectDeleted (Object* object) override;
    /** Moves the value past inserted children. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Moves the value back past removed children; a removed selection is clipped. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Follows the selected child to its new place. */
    void objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder) override;

protected:
    /** Tells descriptor listeners, refreshes the intensity range and the routings' images. */
    void reactToListChange();
    /** Sets the value as a reaction to the list (change type 2). */
    void setIndex (std::int32_t newIndex);
    /** The stored index. */
    std::int32_t getIndex() const noexcept { return getStoredInt(); }

    Object* list = nullptr;

private:
    /** The index's own descriptor: range and texts come from the index. */
    class IndexDescriptor : public BasicParameterDescriptor
    {
    public:
        /** The descriptor part of `owner`, named "Object Index". */
        explicit IndexDescriptor (ObjectIndex& owner);
        /** The index's lowest value. */
        std::int32_t getMinInt() const override;
        /** The index's highest value. */
        std::int32_t getMaxInt() const override;
        /** A decimal int (blanks, sign, "," separators allowed); other texts give the minimum. */
        Value convertTextToValue (const std::string& text) const override;
        /** The index's text. */
        std::string convertValueToText (const Value& value) const override;
        /** Recomputes the intensity range, when there is an intensity descriptor. */
        void refreshIntensity();
        /** Replaces the intensity descriptor by a new one for the current range. */
        void installIntensity();

    private:
        ObjectIndex& index;
    };

    IndexDescriptor descriptor;
};

} // namespace Corvane
