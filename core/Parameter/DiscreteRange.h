#pragma once

#include "Parameter/LinkedValueGroup.h"
#include "Parameter/LinkedValueObject.h"

namespace ZubiProtocolMessage
{
class DiscreteRange;
class FloatDiscreteRange;
} // namespace ZubiProtocolMessage

namespace Corvane
{

/** A bottom and a top sharing one descriptor; the bottom is held at the top and the top at the
    bottom, neither pushes the other. */
class DiscreteRange : public LinkedValueGroup
{
public:
    /** Makes a range without children; `initialise` adds them. */
    explicit DiscreteRange (const char* name);
    /** Detaches the children before they die. */
    ~DiscreteRange() override;

    /** Adds min (at the descriptor's minimum) and max (at its maximum), both enabled. */
    void initialise (const char* minName, const char* maxName, ParameterDescriptor* descriptor);

    /** Sets min and max to the descriptor's ends and deletes their routings, links suspended. */
    virtual void resetRange();
    /** Reads min and max from float parameters; a missing end is reset. */
    virtual void readFromFloatRangeMessage (const ZubiProtocolMessage::FloatDiscreteRange& message);
    /** Reads min and max; a missing end is reset. */
    virtual void readFromRangeMessage (const ZubiProtocolMessage::DiscreteRange& message);
    /** Writes min and max. */
    void writeToMessage (ZubiProtocolMessage::DiscreteRange& message) const;

    /** Keeps min at or below max and max at or above min. */
    void adjustLinkedValue (Object* child, Value& newValue) override;
    /** Nothing. */
    void linkedValueChanged (Object* child) override;

    /** The bottom. */
    LinkedValueObject& getMin() noexcept { return min; }
    /** The top. */
    LinkedValueObject& getMax() noexcept { return max; }
    /** The bottom. */
    const LinkedValueObject& getMin() const noexcept { return min; }
    /** The top. */
    const LinkedValueObject& getMax() const noexcept { return max; }

protected:
    /** Sets a parameter to an int and deletes its routings (change type 2). */
    static void resetParameter (ParameterBase& parameter, std::int32_t value);

    LinkedValueObject min;
    LinkedValueObject max;
};

} // namespace Corvane
