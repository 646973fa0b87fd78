#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/ServerParameterDescriptor.h"

namespace Corvane
{
class ParameterTextConverter;
class ParameterStorageConverter;
class ModulatableIntParameterBase;
class ModulationSourceData;
class SoundingVoiceVector;

/** A descriptor whose values are ints; what the int means to the user comes from its text and
    storage converters. Values of any other kind count as int 0. */
class IntParameterDescriptor : public ServerParameterDescriptor
{
public:
    /** Makes a descriptor; a null text converter means plain integers, a null storage converter
        stores values as they are. Converters are not owned. */
    IntParameterDescriptor (const char* name,
                            const ParameterTextConverter* textConverter,
                            const ParameterStorageConverter* storageConverter);

    /** Replaces the value by its int clamped into the range. */
    void clipValue (Value& value) const override;
    /** True when the int lies in the range. */
    bool isValidValue (const Value& value) const override;
    /** The text converter's int for the text, clipped. */
    Value convertTextToValue (const std::string& text) const override;
    /** The text converter's text of the clipped value. */
    std::string convertValueToText (const Value& value) const override;
    /** The text converter's longest text. */
    std::int32_t getMaxTextLength() const override;
    /** The text converter's unit. */
    std::string getUnitText() const override;
    /** The stored form of the clipped value. */
    Value convertValueToStorage (const Value& value) const override;
    /** The clipped value of a stored form. */
    Value convertValueFromStorage (const Value& stored) const override;
    /** NUMERIC_INT unless a subclass says otherwise. */
    ParameterType getType() const override;

    /** The control position of the modulated int that a parameter has in one voice lane (no
        voices: its routings add nothing). */
    float getModulatedControlPosition (const ModulatableIntParameterBase& parameter,
                                       const SoundingVoiceVector* voices,
                                       std::int32_t lane) const;
    /** The same for any modulation data, such as a performance's channel values, whose knobs,
        macros and common modulators move the parameters outside a voice. */
    float getModulatedControlPosition (const ModulatableIntParameterBase& parameter,
                                       const ModulationSourceData& data,
                                       std::int32_t lane) const;
    /** The control position of one lane of the parameter moved by its routings' summed amounts. */
    virtual float getControlPositionWithAmounts (const ModulatableIntParameterBase& parameter,
                                                 const Float4& amounts,
                                                 std::int32_t lane) const;

    /** The converter that gives the texts. */
    const ParameterTextConverter& getTextConverter() const noexcept { return *textConverter; }
    /** The converter that gives the stored form. */
    const ParameterStorageConverter& getStorageConverter() const noexcept { return *storageConverter; }

protected:
    /** The int a value stands for, clamped into the range. */
    std::int32_t clampedInt (const Value& value) const;
    /** Points the descriptor at another text converter (null: plain integers). */
    void setTextConverter (const ParameterTextConverter* converter);
    /** Points the descriptor at another storage converter (null: values as they are). */
    void setStorageConverter (const ParameterStorageConverter* converter);

private:
    const ParameterTextConverter* textConverter;
    const ParameterStorageConverter* storageConverter;
};

} // namespace Corvane
