#pragma once

// The patch side of the voice models that tests register: processed on the engine, finishing a
// voice once it is done, and chaining the start records it takes into the note's request.

#include "MIDI/MidiMessage.h"
#include "Performance/ProgramPatchBase.h"
#include "Voice/PatchRequest.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/VoiceStartInfoPool.h"

namespace CorvaneTest
{
using namespace Corvane;

/** A patch of a test voice model, with a random pan, whose voices finish once they are done. */
class TestPatchBase : public ProgramPatchBase
{
public:
    /** A patch of `model` for `program` (either may be null). */
    TestPatchBase (Program* program, VoiceModelBase* model) : ProgramPatchBase (program, model, true) {}

    /** A voice counts as finished once the patch finds it done. */
    bool isVoiceFinished (const Voice& voice, bool lenient) const override { return isVoiceDone (voice, lenient); }

protected:
    /** A record taken from `records` for `note`, costing `cycleCost` cycles, appended to `request`. */
    static VoiceStartInfo& addStart (const MidiMessage& note, std::int32_t cycleCost, PatchRequest& request, VoiceStartInfoPool& records)
    {
        auto& record = records.take();
        record.noteMessage = note;
        record.secondNoteMessage = note;
        record.cycleCost = cycleCost;
        if (request.last != nullptr)
            request.last->nextInRequest = &record;
        else
            request.first = &record;
        request.last = &record;
        ++request.recordCount;
        return record;
    }
};
} // namespace CorvaneTest
