#include "Parameter/NullableObjectIndex.h"

namespace Corvane
{
NullableObjectIndex::NullableObjectIndex (const char* name, Object* listToFollow) : ObjectIndex (name, listToFollow)
{
    setIndex (-1);
}

std::string NullableObjectIndex::getIndexText (const Value& value) const
{
    if (value.isInt() && value.toInt() == -1)
        return "None";

    return ObjectIndex::getIndexText (value);
}

} // namespace Corvane
