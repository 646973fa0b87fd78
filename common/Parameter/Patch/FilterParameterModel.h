#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of a patch's voice filter: type, cutoff with the intensities of its fixed
    modulations by the filter LFO, envelope and key track and the velocity amount on the
    envelope's, resonance and drive, and the multi filter's preset, modes, crossfade and manual
    levels. Every connection exists whatever the type; those the current filter object lacks stay
    unbound until a type that has them is chosen. */
class FilterParameterModel : public ParameterModelSection
{
public:
    /** The section "Filter" below parent, for the filter LFO's, envelope's and key track's source ids. */
    FilterParameterModel (ParameterModelSection* parent, int lfoSourceId, int envelopeSourceId, int keyTrackSourceId);

    /** The subsections' host parameters, then the filter's. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The name of a "Filter Type" item; "n/a" past the last, empty below 0. */
    static juce::String filterTypeText (ParameterConnection* connection, int index, bool withUnit);
    /** A cutoff index in hundredths: "+13.80", "0.00", "-0.50", with a blank and the unit when asked. */
    static juce::String cutoffText (ParameterConnection* connection, int index, bool withUnit);
    /** The texts of the multi filter's 22 routings. */
    static const juce::StringArray& getMultiFilterRoutingNames();

private:
    int sourceIds[3];
    ConnectionTable table;
    ObjectGroupListener envelopeModulations { this };
};
} // namespace Corvane::Common
