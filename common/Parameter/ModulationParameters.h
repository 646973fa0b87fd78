#pragma once

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
/** The connections of one modulation of a parameter: its "Source", "Intensity" and "Intensity Mod
    Source". A change of either source is reported to the modulated connection's listeners. */
class ModulationParameters : public ParameterConnection::Listener
{
public:
    /** Binds the three connections to the modulation's children (any may be null). */
    ModulationParameters (ParameterConnection* owner, ObjectReference<Object> sourceObject, ObjectReference<Object> intensityObject,
                          ObjectReference<Object> intensityModSourceObject);
    ~ModulationParameters() override;

    /** Tells the owner's listeners that a source changed. */
    void connectionValueChanged (ParameterConnection& changed) override;

    /** The modulation's source id. */
    ParameterConnection& getSource() noexcept { return source; }
    /** The modulation's intensity. */
    ParameterConnection& getIntensity() noexcept { return intensity; }
    /** The source that modulates the intensity. */
    ParameterConnection& getIntensityModSource() noexcept { return intensityModSource; }
    /** The modulated connection. */
    ParameterConnection* getOwner() const noexcept { return owner; }

private:
    ParameterConnection* owner;
    ParameterConnection source { false, true };
    ParameterConnection intensity { false, true };
    ParameterConnection intensityModSource { false, true };
};
} // namespace Corvane::Common
