#pragma once

#include <boost/intrusive_ptr.hpp>

namespace Corvane
{
class Object;

/** Adds one reference to the object (its `addReference`); the hook of `ObjectReference`. */
void intrusive_ptr_add_ref (Object* object);

/** Releases one reference of the object (its `releaseReference`); the hook of `ObjectReference`. */
void intrusive_ptr_release (Object* object);

/** A counted pointer to an object. Server objects ignore the count (their parents own them);
    remote proxies count references and delete themselves at zero. */
template <typename ObjectType>
using ObjectReference = boost::intrusive_ptr<ObjectType>;
} // namespace Corvane
