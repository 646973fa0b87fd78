#pragma once

#include "Object/ServerObject.h"

namespace Corvane
{

/** A server object whose parameter children constrain each other: before a child's value
    changes the group may adjust it, and after it changed the group may move the others. The
    links can be suspended while several children are set at once. */
class LinkedValueGroup : public ServerObject
{
public:
    /** Makes a group with links enabled. */
    explicit LinkedValueGroup (const char* name);

    /** May change the value a child is about to take. */
    virtual void adjustLinkedValue (Object* child, Value& newValue) = 0;
    /** Reacts after a child's value changed. */
    virtual void linkedValueChanged (Object* child) = 0;

    /** Lets `adjustLinkedValue` change the value a child is about to take, while links are on.
        Children call it before the value is clipped and stored. */
    void adjustChildValue (Object* child, Value& newValue);
    /** Calls `linkedValueChanged` while links are on. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** True while the children constrain each other. */
    bool isLinkingEnabled() const noexcept { return linkingEnabled; }
    /** Turns the links on or off. */
    void setLinkingEnabled (bool shouldBeEnabled) noexcept { linkingEnabled = shouldBeEnabled; }

    /** Clears the links for its lifetime and turns them on again at its end, also on an
        exception (whatever they were before). */
    class ScopedLinkSuspension
    {
    public:
        /** Turns the group's links off. */
        explicit ScopedLinkSuspension (LinkedValueGroup& g) : group (g) { group.linkingEnabled = false; }
        /** Turns the group's links on. */
        ~ScopedLinkSuspension() { group.linkingEnabled = true; }
        ScopedLinkSuspension (const ScopedLinkSuspension&) = delete;
        ScopedLinkSuspension& operator= (const ScopedLinkSuspension&) = delete;

    private:
        LinkedValueGroup& group;
    };

private:
    bool linkingEnabled = true;
};

} // namespace Corvane
