#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/Performance/ArpeggiatorParameterModel.h"

namespace Corvane::Common
{
/** The section of one layer of a performance: on and off, volume, octave and tune, MIDI
    reception, key and velocity zones with their fade ranges, and the layer's arpeggiator. */
class LayerParameterModel : public ParameterModelSection
{
public:
    /** The layer section named name (for example "A:") for layerIndex. */
    LayerParameterModel (ParameterModelSection* parent, int layerIndex, const juce::String& name);

    /** The layer's program section. */
    virtual ParameterModelSection* getProgramModel() = 0;

    /** Stores the layer's index; true. Every section below the layer answers with it. */
    bool getLayerIndex (int& index) override;
    /** The subsections' host parameters, then enable, volume, octave and tune. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The layer's index. */
    int getLayerIndex() const noexcept { return layerIndex; }
    /** The layer's on/off switch. */
    ParameterConnection& getEnableConnection() noexcept { return table["Enable"]; }
    /** The layer's arpeggiator. */
    ArpeggiatorParameterModel& getArpeggiatorModel() noexcept { return arpeggiator; }

    /** Items 0 to 15 of "MIDI Channel" stand for the same raw channels. */
    static const juce::Array<int>& midiChannelValues();

private:
    ConnectionTable table;
    ArpeggiatorParameterModel arpeggiator { this };
    int layerIndex;
};
} // namespace Corvane::Common
