#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"

namespace Corvane
{

/** A ready-made group of children of type T (made from their name), at most N of them (0: unlimited). */
template <typename T, int N>
class DynamicSizeObjectGroup : public DynamicSizeObjectGroupBase
{
public:
    using DynamicSizeObjectGroupBase::DynamicSizeObjectGroupBase;

    /** N. */
    std::int32_t getMaxNumChildren() const override { return N; }
    /** A new T named after the index. */
    ServerObject* createChild (std::int32_t index) override { return new T (getChildNameForIndex (index)); }
};

} // namespace Corvane
