/*
 * Builds an envelope from a start level and a row of stage records, and moves it to and from its
 * stored message. The constructor attaches the parameters as children and applies the defaults;
 * the modulator-level read and write pick the `eg` case and pass it to the message-level pair. A
 * stage is known only by its position, so both directions walk the records in the same order.
 */
#include "Modulation/EG/GeneralEG.h"

#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>

namespace Corvane
{
GeneralEG::GeneralEG (ModulationContext* context, std::int32_t tickCount, bool triggerAtNoteOnChild, const char* name, bool bipolarLevels,
                      bool releaseLevelChild)
    : StorableServerObject (name, context, tickCount, bipolarLevels, triggerAtNoteOnChild), withReleaseLevel (releaseLevelChild)
{
    addChild (&startLevel);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        addChild (&records[i].time);
        addChild (&records[i].curve);
        // The last stage's level becomes a child only on request; writing and reading repeat this
        // test so that storage matches the children.
        if (i < 3 || withReleaseLevel)
            addChild (&records[i].level);
    }
    resetToDefaults();
}

void GeneralEG::resetToDefaults()
{
    EGBase::resetToDefaults();
    resetParameter (records[0].level, 100);
    resetParameter (records[1].level, 0);
    resetParameter (records[2].level, 0);
    resetParameter (records[3].level, 0);
}

void GeneralEG::writeToMessage (ZubiProtocolMessage::EG& message)
{
    startLevel.writeToFloatParameterMessage (*message.mutable_start_level_signed_percent());
    // Stages are appended below, so a reused message would otherwise keep its old ones in front.
    message.clear_stage();
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        auto& stage = *message.add_stage();
        records[i].time.writeToFloatParameterMessage (*stage.mutable_time_seconds());
        records[i].curve.writeToFloatParameterMessage (*stage.mutable_curve());
        if (i < 3 || withReleaseLevel)
            records[i].level.writeToFloatParameterMessage (*stage.mutable_level_signed_percent());
    }
    getTrigger().writeToMessage (*message.mutable_trigger());
}

void GeneralEG::readFromMessage (const ZubiProtocolMessage::EG& message)
{
    resetToDefaults();
    startLevel.readFromFloatParameterMessage (message.start_level_signed_percent());
    // Stages past the fourth are ignored. With two stored stages, records 0 and 1 are read and 2
    // and 3 go to the zeroing loop.
    const auto stored = static_cast<std::size_t> (std::min (message.stage_size(), 4));
    for (std::size_t i = 0; i < stored; ++i)
    {
        const auto& stage = message.stage (static_cast<int> (i));
        records[i].time.readFromFloatParameterMessage (stage.time_seconds());
        records[i].curve.readFromFloatParameterMessage (stage.curve());
        if (i < 3 || withReleaseLevel)
            records[i].level.readFromFloatParameterMessage (stage.level_signed_percent());
    }
    for (std::size_t i = stored; i < records.size(); ++i)
    {
        resetParameter (records[i].time, 0);
        resetParameter (records[i].curve, 0);
        // Needed although a reset came first: that reset leaves the first level at 100, which an
        // absent stage must not keep.
        resetParameter (records[i].level, 0);
    }
    getTrigger().readFromMessage (message.trigger());
}

void GeneralEG::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_eg()); }

void GeneralEG::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.eg()); }
} // namespace Corvane
