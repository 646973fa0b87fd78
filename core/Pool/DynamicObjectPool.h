#pragma once

#include "Pool/DynamicObjectPoolBase.h"

#include <string>

namespace Corvane
{
/** A pool whose objects are new instances of T, constructed from their name. */
template <typename T>
class DynamicObjectPool : public DynamicObjectPoolBase
{
public:
    using DynamicObjectPoolBase::DynamicObjectPoolBase;

    /** A new T named getObjectName(). */
    PoolObject* createObject() override { return new T (getObjectName()); }

    /** The name given to new objects. */
    virtual std::string getObjectName() const { return "Pool Object"; }
};
} // namespace Corvane
