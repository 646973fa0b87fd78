#pragma once

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
/** A setting of the editor with no instrument parameter: the value 0..highest is held here. */
class LocalNumericParameterConnection : public ParameterConnection
{
public:
    /** A connection named name holding value (not clamped), 0..highest, shown with unitText. */
    LocalNumericParameterConnection (const juce::String& name, int highest, int value, const juce::String& unitText);

    juce::String getUnitText() override;
    /** The item-text hook's text, else the decimal index (with the unit when asked). */
    juce::String getItemText (int index, bool withUnit) override;
    /** Sets the leading decimal integer of the text (0 when there is none). */
    void setText (const juce::String& text) override;
    bool isEnabled() override;
    int getIndex() override;
    /** Stores the index clamped to the range and reports it in the next update. */
    void setIndex (int index) override;
    bool isValidIndex (int index) override;
    float getNormalisedValue() override;
    void setNormalisedValue (float position) override;
    /** Nothing: local values have no undo. */
    void beginUndoTransaction (const juce::String& name) override;
    int getNumModulations() override;
    /** Attaches the host parameter and gives it the current position at once. */
    void attachHostParameter (juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter) override;
    /** A host change is taken in the next update (unless it is the connection's own push). */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void handleAsyncUpdate() override;

private:
    int localValue = 0;
    bool localEnabled = true;
    std::atomic<bool> hostValuePending { false };
};
} // namespace Corvane::Common
