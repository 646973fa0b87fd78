/*
 * Walks a voice through a lane's steps: the sequence control works out positions, while this code
 * passes over steps that fail their probability draw and lets a solo step override the walk. The
 * progress is kept in the voice's record for the lane slot, not in the list. Starting and
 * advancing check probability; placing or restarting the position does not. The sequence control
 * must be linked before a walk begins, because its parameters and lane slot are read throughout.
 */
#include "Sequencing/SequenceControlledStepList.h"

#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Sequencing/SequenceControl.h"

#include <algorithm>

namespace Corvane
{
std::int32_t SequenceControlledStepList::getStepCount()
{
    auto* group = getStepGroup();
    return group != nullptr ? group->getNumChildren() : 0;
}

std::int32_t SequenceControlledStepList::getStepProbability (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane)
{
    auto* group = getStepGroup();
    auto* child = group != nullptr && step >= 0 && step < group->getNumChildren() ? group->getChild (step) : nullptr;

    if (auto* s = dynamic_cast<RhythmicStepGeneratorStepBase*> (child))
        return SequenceControl::modulated (s->getProbabilityParameter(), voices, lane);

    return 100;
}

std::int32_t SequenceControlledStepList::startVoiceSequence (const SoundingVoiceVector* voices, std::int32_t lane,
                                                             RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (control->getLaneSlot());

    // While the flag is set, a further call leaves the record alone, so the repeats are not
    // refilled and no second draw is made.
    if (record.started != 0)
        return record.step;

    record.repeatsLeft = SequencePositionRecord::repeatsFromCount (
        SequenceControl::modulated (control->getLoopRepeatCountParameter(), voices, lane));
    // A new note walks forward from its start, whatever direction the last one ended in.
    record.reverse = 0;

    std::int32_t start = 0, end = 0;
    auto play = control->getStartStep (voices, lane, params, &record.randomRow, false, &start, &end);
    auto position = start;

    if (getStepCount() >= 1)
    {
        const auto r = SequenceControl::drawProbability (params);

        if (! SequenceControl::sounds (getStepProbability (play, voices, lane), r))
        {
            // The retry walks on from the start step, not from where an earlier note ended.
            record.step = start;
            record.inLoop = 0;
            play = advanceToPlayableStep (voices, lane, params);
            // The walk has moved the record, so the position is read back; it can differ from the
            // step to sound when the order is random.
            position = record.step;
        }
    }

    // Comes after the probability walk, so a solo step is chosen whatever its probability.
    if (control->getSoloStepIndexParameter().getStoredInt() != -1)
        position = play = control->getSoloStep();

    record.step = position;
    record.inLoop = 0;
    // Start 0, end 0 and no repeats give 0, so the position stands still; with 2 repeats left the
    // same single step keeps running.
    record.running = (end != position || record.repeatsLeft != 0) ? 1 : 0;
    record.started = 1;
    return play;
}

std::int32_t SequenceControlledStepList::advanceToPlayableStep (const SoundingVoiceVector* voices, std::int32_t lane,
                                                                RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (control->getLaneSlot());

    if (control->getSoloStepIndexParameter().getStoredInt() != -1)
    {
        record.step = control->getSoloStep();
        return record.step;
    }

    std::int32_t step = record.step;

    // The limit keeps a sequence of silent steps from looping forever. After three failed tries
    // the last step reached is returned, even at probability 0.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        step = control->advanceStep (voices, lane, params, record, &record.randomRow);
        const auto p = getStepProbability (step, voices, lane);

        // A step at 0 uses up a try but draws no random number.
        if (p == 0)
            continue;

        if (SequenceControl::sounds (p, SequenceControl::drawProbability (params)))
            break;
    }

    return step;
}

std::int32_t SequenceControlledStepList::getLastStoredStep()
{
    // With a stored end of 5, a list of 8 steps gives 5 and a list of 4 gives 3. An empty list
    // gives a negative result, so callers check the count first.
    return std::min (control->getEndStepParameter().getStoredInt(), getStepCount() - 1);
}

void SequenceControlledStepList::setVoiceStep (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams& params,
                                               std::int32_t step)
{
    if (getStepCount() < 1)
        return;

    auto& record = params.getRecord (control->getLaneSlot());
    const auto last = getLastStoredStep();
    record.step = std::min (step, last);

    if (record.step == last)
        record.running = 0;
}

void SequenceControlledStepList::restartVoiceSequence (const SoundingVoiceVector* voices, std::int32_t lane,
                                                       RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (control->getLaneSlot());
    std::int32_t start = 0;
    // No random row is passed, and the started, reverse and running flags keep their values.
    control->getStartStep (voices, lane, params, nullptr, false, &start, nullptr);
    record.step = start;
    record.repeatsLeft = SequencePositionRecord::repeatsFromCount (
        SequenceControl::modulated (control->getLoopRepeatCountParameter(), voices, lane));
}
} // namespace Corvane
