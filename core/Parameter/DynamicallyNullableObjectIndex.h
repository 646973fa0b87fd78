#pragma once

#include "Parameter/NullableObjectIndex.h"

namespace Corvane
{

/** An object index that is −1 ("None") only while its list is empty. */
class DynamicallyNullableObjectIndex : public NullableObjectIndex
{
public:
    /** Makes an index that selects the first child when the list has children, else −1. */
    DynamicallyNullableObjectIndex (const char* name, Object* list);
    /** −1 while the list is empty (or missing), else 0. */
    std::int32_t getMinIndex() const override { return nullable ? -1 : 0; }
    /** Refreshes the nullable state and clips the value into the new range. */
    void listChanged() override;
    /** Selects the first child when the list was empty. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Selects "None" when the list became empty. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;

private:
    bool listIsEmpty() const { return list == nullptr || list->getNumChildren() == 0; }

    bool nullable = false;
};

} // namespace Corvane
