#pragma once

#include "Parameter/ParameterDescriptor.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
/** A descriptor whose properties are plain fields copied from a descriptor message: the client's
    local copy of an instrument descriptor, and the target of a descriptor remapping. */
class ParameterDescriptorStorage : public ParameterDescriptor
{
public:
    /** An empty integer descriptor with the range 0..0. */
    ParameterDescriptorStorage();

    /** A copy of the stored minimum. */
    Value getMinValue() const override;
    /** A copy of the stored maximum. */
    Value getMaxValue() const override;
    /** The int of the stored minimum (0 when it is not an int). */
    std::int32_t getMinInt() const override;
    /** The int of the stored maximum (0 when it is not an int). */
    std::int32_t getMaxInt() const override;
    /** The stored allow-undo flag. */
    bool allowsUndo() const override;
    /** The stored kind. */
    ParameterType getType() const override;
    /** The stored can-modulate flag. */
    bool canModulate() const override;
    /** A STRING descriptor keeps the text; any other kind reads it as a decimal integer. */
    Value convertTextToValue (const std::string& text) const override;
    /** The value's own text form; the empty text for the null value. */
    std::string convertValueToText (const Value& value) const override;
    /** The stored maximum text length. */
    std::int32_t getMaxTextLength() const override;
    /** The stored unit text. */
    std::string getUnitText() const override;
    /** The number of stored value-group names. */
    std::int32_t getNumValueGroupNames() const override;
    /** The stored value-group name, or the empty text for an index outside the list. */
    const char* getValueGroupName (std::int32_t index) const override;

    /** Fills the fields from a message; keeps the stored taper unless the message carries one.
        Answers the number of value-group names. */
    virtual std::int32_t fromMessage (const ZubiProtocolMessage::ParameterDescriptor& message);

    /** The taper read from the last message that carried one (may be empty). Like the defaults,
        `getControlTaper` of a storage answers none; the owner decides whether to use this one. */
    std::shared_ptr<ParameterControlTaper> getStoredControlTaper() const { return controlTaper; }

private:
    std::string nameText;
    Value minValue;
    Value maxValue;
    bool modulatable = false;
    bool undoable = false;
    std::string unitText;
    ParameterType type = NUMERIC_INT;
    std::int32_t maxTextLength = 0;
    std::shared_ptr<ParameterControlTaper> controlTaper;
    std::vector<std::string> valueGroupNames;
};
} // namespace Corvane
