#pragma once

#include "Parameter/DynamicSizeObjectGroupBase.h"

namespace ZubiProtocolMessage
{
class ModulationList;
class IntParameter;
class BoolParameter;
class FloatParameter;
class StringParameter;
class UuidParameter;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class ModulationBase;

/** An object that has a value: its descriptor gives the value's range, text and stored form,
    and its children are the modulation routings aimed at it (at most 31). Descriptors are not
    owned. Parameters are built in two steps: construction, then `initialise` by the owner. */
class ParameterBase : public DynamicSizeObjectGroupBase
{
public:
    /** The largest number of routings. */
    static constexpr std::int32_t maxNumRoutings = 31;

    /** Makes a parameter without name or descriptor. */
    ParameterBase();
    /** Tells the listeners, detaches them and deletes the routings. */
    ~ParameterBase() override;

    /** Sets name (not copied), descriptor (null: the dummy descriptor), initial value (stored as
        given, without notification or undo) and enabled flag (1 means enabled). */
    void initialise (const char* name, ParameterDescriptor* descriptor, const Value& initial, std::int32_t enabled);
    /** Replaces the descriptor, pulls the value into its range and tells the routings. */
    void setParameterDescriptor (ParameterDescriptor* descriptor);

    /** "Modulation". */
    const char* getChildTypeName() const override;
    /** The descriptor; never null. */
    ParameterDescriptor* getParameterDescriptor() const override;
    /** Copies value and routings from a source that has a descriptor; nothing otherwise. */
    void copyStateFrom (ServerObject& source) override;
    /** None when the descriptor cannot modulate; otherwise up to the free routing slots. */
    std::int32_t getNumCreatableChildren (std::int32_t requested) const override;
    /** 31. */
    std::int32_t getMaxNumChildren() const override;
    /** A new routing aimed at this parameter, named after the index. */
    ServerObject* createChild (std::int32_t index) override;

    /** The routing at an index, or null. */
    ModulationBase* getRouting (std::int32_t index) const;

    /** Appends one entry per routing (nothing when the descriptor cannot modulate). */
    void writeModulations (ZubiProtocolMessage::ModulationList& list) const;
    /** Makes the routings match the list (at most 31; nothing when the descriptor cannot modulate). */
    void readModulations (const ZubiProtocolMessage::ModulationList& list);

    /** Writes the stored form as an int, then the routings. */
    void writeToIntParameterMessage (ZubiProtocolMessage::IntParameter& message) const;
    /** Writes the stored form as a bool, then the routings. */
    void writeToBoolParameterMessage (ZubiProtocolMessage::BoolParameter& message) const;
    /** Writes the stored form as a float, then the routings. */
    void writeToFloatParameterMessage (ZubiProtocolMessage::FloatParameter& message) const;
    /** Writes the stored form as a text. */
    void writeToStringParameterMessage (ZubiProtocolMessage::StringParameter& message) const;
    /** Writes the stored form as 16 UUID bytes (the null UUID when it is no UUID). */
    void writeToUuidParameterMessage (ZubiProtocolMessage::UuidParameter& message) const;
    /** Reads the value and the routings. */
    void readFromIntParameterMessage (const ZubiProtocolMessage::IntParameter& message);
    /** Reads the value and the routings. */
    void readFromBoolParameterMessage (const ZubiProtocolMessage::BoolParameter& message);
    /** Reads the value and the routings. */
    void readFromFloatParameterMessage (const ZubiProtocolMessage::FloatParameter& message);
    /** Reads the value. */
    void readFromStringParameterMessage (const ZubiProtocolMessage::StringParameter& message);
    /** Reads the value; any length other than 16 bytes reads as the null UUID. */
    void readFromUuidParameterMessage (const ZubiProtocolMessage::UuidParameter& message);

private:
    ParameterDescriptor* descriptor;
};

} // namespace Corvane
