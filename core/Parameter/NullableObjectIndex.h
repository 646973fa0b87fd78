#pragma once

#include "Parameter/ObjectIndex.h"

namespace Corvane
{

/** An object index that may also be −1, shown as "None". */
class NullableObjectIndex : public ObjectIndex
{
public:
    /** Makes an index at −1 that follows `list`. */
    NullableObjectIndex (const char* name, Object* list);
    /** −1. */
    std::int32_t getMinIndex() const override { return -1; }
    /** "None" for −1, else the integer text. */
    std::string getIndexText (const Value& value) const override;
};

} // namespace Corvane
