#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of one modulation processor of a patch: its input, its type and the settings of
    every processor type. A type change replaces the processor object on the instrument, so the
    section binds again when "Type" changes and when the processor list changes. */
class ModProcessorParameterModel : public ParameterModelSection, public ParameterConnection::Listener
{
public:
    /** The processor named name below parent, whose modulation source is modulationSourceId. */
    ModProcessorParameterModel (ParameterModelSection* parent, const juce::String& name, int modulationSourceId);
    /** Stops listening to "Type". */
    ~ModProcessorParameterModel() override;

    /** A new "Type" value: the section binds again. */
    void connectionValueChanged (ParameterConnection& connection) override;
    /** The subsections' host parameters, then the processors' settings. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The processor's modulation source id. */
    int getModulationSourceId() const noexcept { return modulationSourceId; }

private:
    int modulationSourceId;
    ConnectionTable table;
    ObjectGroupListener processors { this };
};
} // namespace Corvane::Common
