#pragma once

#include "Object/ServerObject.h"

namespace Corvane
{

/** A server object whose children are all of one kind and are created and deleted while the
    system runs. Children are named after their index ("0" to "2999", then ">2999"); names are
    reset whenever the children move. Children created here are owned and deleted by the group. */
class DynamicSizeObjectGroupBase : public ServerObject
{
public:
    /** Makes an empty group; the name text must outlive it. */
    explicit DynamicSizeObjectGroupBase (const char* name = "");
    /** Deletes the children. */
    ~DynamicSizeObjectGroupBase() override;

    /** How many of `requested` children may be created now. */
    virtual std::int32_t getNumCreatableChildren (std::int32_t requested) const;
    /** The largest number of children; 0 means unlimited. */
    virtual std::int32_t getMaxNumChildren() const;
    /** Makes the child that will sit at `index`, named after it; the caller owns it until inserted. */
    virtual ServerObject* createChild (std::int32_t index) = 0;

    /** True. */
    bool hasDynamicChildren() const override;
    /** True while one more child may be created. */
    bool canCreateChild() const override;
    /** Renames the children after the new ones. */
    void childrenAdded (std::int32_t index, std::int32_t count) override;
    /** Renames the children from the gap on. */
    void childrenRemoved (std::int32_t index, std::int32_t count) override;
    /** Renames all children. */
    void childrenRearranged (const std::vector<std::int32_t>& newOrder) override;
    /** Takes the source's number of children, then copies each child from the one of the same name. */
    void copyStateFrom (ServerObject& source) override;
    /** Creates up to `count` children at `index`; answers how many were created. */
    std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count) override;

    /** Gives every child from `index` on the name of its index. */
    void renameChildrenFrom (std::int32_t index);

    /** The name of the child at an index: its decimal text up to 2999, ">2999" from 3000 on. */
    static const char* getChildNameForIndex (std::int32_t index);
};

} // namespace Corvane
