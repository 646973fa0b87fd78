/*
 * Keeps a lane's start, end and loop points consistent while they are edited or loaded, and walks
 * position records through the steps between them. Edits pass through constrainStepIndex before
 * they are stored, and childValueChanged then pulls dependent loop points along. On the engine
 * side getStartStep gives a note its first step, advanceStep moves the caller's record on, and the
 * peek methods predict a step without moving the record. Records hold plain step positions;
 * mapRandomOrder translates them only on the way out. With note-on advance, one record shared by
 * the notes supplies the start, and handleNoteStart loads or moves it.
 */
#include "Sequencing/SequenceControl.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Sequencing/SequenceControlledStepList.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

SequenceControl::SequenceControl (const char* name, std::int32_t slot, bool fixedRange, bool loopOnlyControl)
    : StorableServerObject (name),
      startStep ("Start Step", *this, fixedRange),
      endStep ("End Step", *this, fixedRange),
      loopStartStep ("Loop Start Step", *this, fixedRange),
      loopEndStep ("Loop End Step", *this, fixedRange),
      laneSlot (slot),
      loopOnly (loopOnlyControl)
{
    addChild (&startStep);
    addChild (&endStep);
    addChild (&loopStartStep);
    addChild (&loopEndStep);
    addParameter (loopRepeatCount, "Loop Repeat Count", &W::sequenceLoopRepeat(), Value::makeInt (0), 1);
    addParameter (loopType, "Loop Type", &W::loopTypes(), Value::makeInt (forward), 1);
    addParameter (noteOnAdvanceParameter, "Note On Advance", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (randomization, "Randomization", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (soloStepIndex, "Solo Step Index", &W::soloStepIndex(), Value::makeInt (-1), 1);
}

// Master indices with a fixed range are skipped, so they never follow a step group. A null list
// passes a null group to the others.
void SequenceControl::setStepList (SequenceControlledStepList* list)
{
    stepList = list;
    auto* group = list != nullptr ? list->getStepGroup() : nullptr;

    for (auto* index : { &startStep, &endStep, &loopStartStep, &loopEndStep })
        if (! index->hasFixedRange())
            index->setList (group);
}

//==============================================================================
Value SequenceControl::constrainStepIndex (const SequenceControlStepIndex& index, const Value& proposed) const
{
    // While a message is being read, the siblings still hold a mixture of old and new values, so
    // nothing is checked until all four indices are in.
    if (reading || ! proposed.isInt())
        return proposed;

    auto v = proposed.toInt();
    const auto end = endStep.getStoredInt();

    if (v == -1)
        return proposed;

    // With the end at 7, a proposed start or loop start of 10 is stored as 7. The loop start is
    // not held below the loop end here; childValueChanged raises the loop end instead.
    if (&index == &startStep || &index == &loopStartStep)
    {
        if (end != -1)
            v = std::min (v, end);
    }
    else if (&index == &endStep)
    {
        if (const auto start = startStep.getStoredInt(); start != -1)
            v = std::max (v, start);
    }
    else if (&index == &loopEndStep)
    {
        if (end != -1)
            v = std::min (v, end);
        // This runs after the limit to the end, so if the two disagree the loop start wins.
        if (const auto loopStart = loopStartStep.getStoredInt(); loopStart != -1)
            v = std::max (v, loopStart);
    }

    return Value::makeInt (v);
}

void SequenceControl::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);

    // The shared record's repeats were loaded from the old settings, so it has to be reloaded.
    // This test stands before the early return below because direct changes must mark it too.
    if (child == &noteOnAdvanceParameter || child == &loopRepeatCount)
    {
        markResetPending();
        return;
    }

    // The corrections below are themselves direct changes, so they stop here instead of setting
    // off further corrections.
    if (changeType == ChangeType::direct || reading)
        return;

    if (child == &endStep)
    {
        // Lowering the end from 7 to 4 turns a loop over 2 to 6 into 2 to 4.
        const auto end = endStep.getStoredInt();
        for (auto* point : { &loopStartStep, &loopEndStep })
            if (end != -1 && point->getStoredInt() > end)
                point->setValue (Value::makeInt (end), ChangeType::direct);
    }
    else if (child == &loopStartStep)
    {
        // Moving the loop start to 5 while the loop ends at 3 gives a one-step loop on 5, not a
        // reversed range.
        const auto loopStart = loopStartStep.getStoredInt();
        if (loopEndStep.getStoredInt() < loopStart)
            loopEndStep.setValue (Value::makeInt (loopStart), ChangeType::direct);
    }
}

//==============================================================================
void SequenceControl::writeToMessage (zpm::SequenceControlParams& message)
{
    startStep.writeToIntParameterMessage (*message.mutable_start_step());
    endStep.writeToIntParameterMessage (*message.mutable_end_step());
    loopStartStep.writeToIntParameterMessage (*message.mutable_loop_start_step());
    loopEndStep.writeToIntParameterMessage (*message.mutable_loop_end_step());
    loopRepeatCount.writeToIntParameterMessage (*message.mutable_loop_repeat_count());
    loopType.writeToIntParameterMessage (*message.mutable_loop_type());
    noteOnAdvanceParameter.writeToBoolParameterMessage (*message.mutable_note_on_advance());
    randomization.writeToBoolParameterMessage (*message.mutable_randomization());
}

void SequenceControl::readFromMessage (const zpm::SequenceControlParams& message)
{
    // The solo step is not part of the message, so without this the solo of the previous contents
    // would outlive the load.
    soloStepIndex.setValue (Value::makeInt (-1), ChangeType::direct);

    // The stored indices are read as they are: checked one by one against the values they
    // replace, a stored end below the old start would be raised and lost.
    reading = true;
    endStep.readFromIntParameterMessage (message.end_step());
    startStep.readFromIntParameterMessage (message.start_step());
    loopEndStep.readFromIntParameterMessage (message.loop_end_step());
    loopStartStep.readFromIntParameterMessage (message.loop_start_step());
    reading = false;

    const auto end = endStep.getStoredInt();
    for (auto* point : { &loopStartStep, &loopEndStep })
        if (point->getStoredInt() != -1 && point->getStoredInt() > end)
            point->setValue (Value::makeInt (end), ChangeType::direct);

    loopRepeatCount.readFromIntParameterMessage (message.loop_repeat_count());
    loopType.readFromIntParameterMessage (message.loop_type());
    noteOnAdvanceParameter.readFromBoolParameterMessage (message.note_on_advance());
    randomization.readFromBoolParameterMessage (message.randomization());
}

//==============================================================================
std::int32_t SequenceControl::getStepCount() const
{
    if (stepList != nullptr)
        return stepList->getStepCount();

    // Both ends count: a stored range of 0 to 63 gives 64 steps.
    return endStep.getStoredInt() - startStep.getStoredInt() + 1;
}

std::int32_t SequenceControl::getEndStep (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    // Only the upper side is limited. An index of -1 comes through as it is, so callers that need
    // a real step clamp at 0 themselves.
    return std::min (modulated (endStep, voices, lane), getStepCount() - 1);
}

std::int32_t SequenceControl::getLoopEndStep (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    return std::min (modulated (loopEndStep, voices, lane), getStepCount() - 1);
}

std::int32_t SequenceControl::getLoopStartStep (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    const auto n = getStepCount();
    if (n <= 1)
        return 0;

    return std::min ({ getLoopEndStep (voices, lane), n - 1, std::max (modulated (loopStartStep, voices, lane), 0) });
}

// Works in plain steps up to the last line. mapRandomOrder and redraw call this with a null row to
// learn the unmapped start, which also keeps the two methods from calling each other endlessly.
std::int32_t SequenceControl::getStartStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                            std::int32_t* row, bool ignoreNoteOnAdvance, std::int32_t* outStart, std::int32_t* outEnd)
{
    const auto n = getStepCount();

    if (n <= 1)
    {
        if (outStart != nullptr)
            *outStart = 0;
        if (outEnd != nullptr)
            *outEnd = 0;
        return 0;
    }

    auto s = std::clamp (modulated (startStep, voices, lane), 0, n - 1);
    const auto e = std::min (getEndStep (voices, lane), n - 1);

    if (outEnd != nullptr)
        *outEnd = e;

    // The shared record replaces the start parameter here. Its step may date from before the end
    // was modulated downwards, hence the clamp that follows.
    if (! ignoreNoteOnAdvance && modulated (noteOnAdvanceParameter, voices, lane) != 0)
        s = noteOnAdvance.step;

    auto start = std::max (std::min (s, e), 0);

    // A note that is to loop must not begin behind its loop, where it would never enter it: start
    // 6 with a loop end of 3 begins at 3.
    if (modulated (loopRepeatCount, voices, lane) != 0)
        if (const auto loopEnd = getLoopEndStep (voices, lane); loopEnd < start)
            start = loopEnd;

    if (outStart != nullptr)
        *outStart = start;

    return row != nullptr ? mapRandomOrder (start, voices, lane, params, row) : start;
}

// Gives a new loop pass a new random order by refilling the row already borrowed. Without a row
// there is nothing to refill; mapRandomOrder is the one that borrows.
void SequenceControl::redraw (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                              std::int32_t* row, std::int32_t end)
{
    if (row == nullptr || *row == -1 || params.pool == nullptr)
        return;

    std::int32_t first = 0;
    getStartStep (voices, lane, params, nullptr, false, &first, nullptr);
    params.pool->fillRow (params.randomState, *row, first, end);
}

// Bounds are read afresh on each call because modulation can move them between steps. The position
// is first brought back into the loop if needed, then one branch picks the next step, and finally
// the record is updated. A cleared running flag accompanies the last step.
std::int32_t SequenceControl::advanceStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                           SequencePositionRecord& record, std::int32_t* row)
{
    const auto n = getStepCount();

    if (n <= 1)
    {
        // Even a single step uses up repeats: from 2 left, the first call leaves 1 and keeps
        // running, the second leaves 0 and stops. The INT_MIN test prevents signed overflow in a
        // record that is advanced for very long.
        if (record.repeatsLeft > INT_MIN)
            --record.repeatsLeft;
        if (record.repeatsLeft <= 0)
            record.running = record.inLoop = 0;
        record.step = 0;
        return 0;
    }

    // Returns before anything is changed, so the record stays on step 3 for as long as these
    // conditions hold. peekUnmapped has the same exception.
    if (params.generatorKind == 1 && record.repeatsLeft <= 0 && record.step == 3)
        return 3;

    // After these clamps 0 <= ls <= le <= e holds, and the branches below rely on it.
    const auto modulatedEnd = getEndStep (voices, lane);
    const auto e = std::max (std::min (modulatedEnd, n - 1), 0);
    const auto le = std::max (std::min (getLoopEndStep (voices, lane), e), 0);
    const auto ls = std::max (getLoopStartStep (voices, lane), 0);
    const auto s = std::min (std::max (modulated (startStep, voices, lane), 0), modulatedEnd);
    const auto t = modulated (loopType, voices, lane);
    const bool bouncing = t == backwardForward || t == backward;

    auto p = record.step;

    // The record was in the loop, but modulation may have moved the loop away from it. The
    // position is set to a loop edge so that the matching edge branch below handles it. For
    // example, at step 7 with a forward loop now over 2 to 5, p becomes 5 and wraps to 2 if
    // repeats remain.
    if (record.inLoop != 0)
    {
        if (p > le)
        {
            if (bouncing)
            {
                record.reverse = 1;
                p = ls;
            }
            else
            {
                p = le;
            }
        }
        else if (p >= ls)
        {
            if (record.repeatsLeft == 0)
                record.inLoop = 0;
        }
        else if (t == backwardForward)
        {
            p = le;
            record.reverse = 0;
        }
        else if (t == backward)
        {
            p = ls;
            record.reverse = 1;
        }
        else
        {
            p = le;
        }
    }

    // Pins a step to the end. Reaching the end stops the record only when no repeats are left;
    // otherwise the loop may still lead back.
    const auto endTest = [&record, e] (std::int32_t step)
    {
        if (step >= e)
        {
            step = e;
            if (record.repeatsLeft <= 0)
                record.running = 0;
        }
        return step;
    };

    auto step = p;
    bool pastLoop = false;

    // The end lies behind the loop and has been reached, so no loop edge can take the walk back.
    if (p >= e && e > le)
    {
        step = e;
        record.running = 0;
        pastLoop = true;
    }
    else if (p == ls && record.reverse != 0)
    {
        if (record.repeatsLeft > 0)
        {
            // The backward type jumps to the loop end, counting a repeat and redrawing the order.
            // The other types turn round here without counting, since they count at the loop end.
            record.inLoop = 1;
            if (t == backward)
            {
                --record.repeatsLeft;
                redraw (voices, lane, params, row, e);
                step = le;
            }
            else
            {
                record.reverse = 0;
                // The edge step has just played, so the walk resumes one further on. The limit to
                // le keeps a one-step loop on its step.
                step = t == backwardForward ? std::min (ls + 1, le) : ls;
            }
        }
        else
        {
            // The repeats are used up. With a loop over 2 to 5, the backward type leaves directly
            // to 6, while backwardForward climbs once more from 3 and leaves after 5.
            record.inLoop = record.reverse = 0;
            step = t == backward ? le + 1 : t == backwardForward ? std::min (ls + 1, le) : p;
            if (step >= e)
            {
                step = e;
                record.running = 0;
            }
        }
    }
    else if (p == le)
    {
        // A forward loop over 2 to 5 with 2 repeats left goes from 5 to 2 twice, leaving 0, and
        // the third time goes on to 6. So the loop sounds once more than the number of repeats.
        if (record.repeatsLeft > 0 || record.reverse != 0)
        {
            record.inLoop = 1;
            if (record.repeatsLeft > INT_MIN)
                --record.repeatsLeft;
            // The backward type has its order redrawn at the loop start instead, where its jump
            // begins a new pass.
            if (t != backward)
                redraw (voices, lane, params, row, e);
            if (bouncing)
            {
                step = std::max (p - 1, ls);
                record.reverse = 1;
            }
            else
            {
                record.reverse = 0;
                step = std::min (ls, le);
            }
            step = endTest (step);
        }
        else
        {
            step = endTest (p + 1);
        }
    }
    else if (p > ls && p < le)
    {
        record.inLoop = 1;
        // Going down needs no end test, as p - 1 lies below le and therefore below the end.
        step = record.reverse != 0 ? p - 1 : endTest (p + 1);
    }
    else
    {
        step = endTest (p + 1);
    }

    // Entering the loop from outside is noticed here, so the next call knows to correct the
    // position if the loop moves.
    if (! pastLoop && step >= ls && step <= le && record.running != 0)
        record.inLoop = 1;

    // A position left too low by modulation is lifted to the earlier of start and loop start.
    step = std::max (step, std::min (ls, s));
    // The unmapped step is stored. Storing the mapped one would make the next call continue from a
    // random place.
    record.step = step;
    return row != nullptr ? mapRandomOrder (step, voices, lane, params, row) : step;
}

// Predicts from position p using the record's direction and repeats, but counts nothing and does
// not move a position that modulation has left outside the loop.
std::int32_t SequenceControl::peekUnmapped (std::int32_t p, const SoundingVoiceVector* voices, std::int32_t lane,
                                            const RhythmicStepGeneratorSubRateParams& params, const SequencePositionRecord& record) const
{
    const auto n = getStepCount();
    if (n <= 1)
        return 0;
    if (params.generatorKind == 1 && record.repeatsLeft <= 0 && p == 3)
        return 3;

    const auto e = std::min (getEndStep (voices, lane), n - 1);
    const auto le = std::min (getLoopEndStep (voices, lane), e);
    if (p >= e && e > le)
        return e;

    const auto ls = std::clamp (modulated (loopStartStep, voices, lane), 0, n - 1);
    const auto t = modulated (loopType, voices, lane);

    if (p == ls && record.reverse != 0)
    {
        if (t == backwardForward)
            return std::min (p + 1, e);
        // For a loop over 2 to 5 this gives 5 while repeats remain and otherwise 6, or the end if
        // that is lower.
        if (t == backward)
            return record.repeatsLeft > 0 ? le : std::min (le + 1, e);
        return p;
    }

    if (p == le)
    {
        if (record.repeatsLeft <= 0)
            return std::min (p + 1, e);
        if (t == backwardForward || t == backward)
            return std::max (p - 1, ls);
        return std::min (ls, le);
    }

    if (p > le || p <= ls)
        return std::min (p + 1, e);

    // Here ls < p < le, so neither direction can leave the loop and no limit is needed.
    return record.reverse != 0 ? p - 1 : p + 1;
}

std::int32_t SequenceControl::peekNextStep (std::int32_t current, const SoundingVoiceVector* voices, std::int32_t lane,
                                            RhythmicStepGeneratorSubRateParams& params, std::int32_t* row, const SequencePositionRecord& record)
{
    const auto next = peekUnmapped (current, voices, lane, params, record);
    return row != nullptr ? mapRandomOrder (next, voices, lane, params, row) : next;
}

std::int32_t SequenceControl::peekStepAfterStart (const SoundingVoiceVector* voices, std::int32_t lane,
                                                  RhythmicStepGeneratorSubRateParams& params, std::int32_t* row)
{
    const auto n = getStepCount();
    if (n <= 1)
        return 0;

    const auto start = std::clamp (modulated (startStep, voices, lane), 0, n - 1);
    const auto e = std::min (getEndStep (voices, lane), n - 1);
    auto next = start + 1;

    // With note-on advance the shared record holds the current position, so the prediction starts
    // from its step and not from the start parameter.
    if (modulated (noteOnAdvanceParameter, voices, lane) != 0)
        next = peekUnmapped (noteOnAdvance.step, voices, lane, params, noteOnAdvance);
    else if (modulated (loopRepeatCount, voices, lane) != 0 && start == getLoopEndStep (voices, lane))
        next = start;

    const auto step = std::min (e, next);
    return row != nullptr ? mapRandomOrder (step, voices, lane, params, row) : step;
}

std::int32_t SequenceControl::mapRandomOrder (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane,
                                              RhythmicStepGeneratorSubRateParams& params, std::int32_t* row)
{
    // While a linked block runs, its row for this lane slot is used, so both follow the same
    // order. The caller's own row is neither borrowed nor refilled.
    if (params.linked != nullptr && params.linked->running != 0)
        return params.pool != nullptr ? params.pool->lookupStep (params.linked->getRecord (laneSlot).randomRow, step) : step;

    if (row == nullptr || modulated (randomization, voices, lane) == 0)
        return step;

    std::int32_t s = 0;
    // Note-on advance is ignored so that the row covers the whole range from start to end, not
    // just the part from the shared record's step onwards.
    getStartStep (voices, lane, params, nullptr, true, &s, nullptr);
    const auto e = getEndStep (voices, lane);

    if (step < s || step > e || params.pool == nullptr)
        return step;

    if (*row == -1)
    {
        *row = params.pool->acquireRow (params.randomState, s, e);
        // No row could be borrowed, so the steps play in plain order; the next call tries again
        // because the row is still -1.
        if (*row == -1)
            return step;
    }
    else if (params.pool->getFirstStep (*row) != s || params.pool->getLastStep (*row) != e)
    {
        // A row is valid only for the range it was drawn for: one drawn for 0 to 7 is refilled
        // when modulation lowers the end to 5.
        params.pool->fillRow (params.randomState, *row, s, e);
    }

    return params.pool->lookupStep (*row, step);
}

// Reads rows as they stand and, unlike mapRandomOrder, never borrows or refills one, so reporting
// a position cannot alter what is played.
std::int32_t SequenceControl::mapReportedStep (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane, std::int32_t row,
                                               const RhythmicStepGeneratorSubRateParams& params) const
{
    if (modulated (randomization, voices, lane) == 0 || params.pool == nullptr)
        return step;

    if (params.linked != nullptr && params.linked->running != 0)
        return params.pool->lookupStep (params.linked->getRecord (laneSlot).randomRow, step);

    return params.pool->lookupStep (row, step);
}

void SequenceControl::handleNoteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    if (resetPending.load() != 0)
    {
        // The mark is kept, so the next note without a linked block does the reload.
        if (params.linked != nullptr)
            return;

        std::int32_t start = 0;
        getStartStep (voices, lane, params, nullptr, true, &start, nullptr);
        noteOnAdvance.step = start;
        noteOnAdvance.repeatsLeft = SequencePositionRecord::repeatsFromCount (modulated (loopRepeatCount, voices, lane));
        noteOnAdvance.reverse = 0;
        resetPending.store (0);
        // The loading note uses the start itself; advancing now would skip it.
        return;
    }

    // The null row keeps the shared record free of random mapping and redraws. Linked notes leave
    // the record where it is.
    if (params.linked == nullptr)
        advanceStep (voices, lane, params, noteOnAdvance, nullptr);

    // Marked now, reloaded at the next note: with start 0, end 3, a loop over the same steps and
    // no repeats, successive notes give 0, 1, 2, 3, 0.
    if (noteOnAdvance.step >= getEndStep (voices, lane) && noteOnAdvance.repeatsLeft <= 0)
        resetPending.store (1);
}

std::int32_t SequenceControl::getSoloStep() const
{
    // A solo step of 9 in a list of 6 steps gives 5, while -1 for no solo stays -1.
    return std::min (soloStepIndex.getStoredInt(), getStepCount() - 1);
}

bool SequenceControl::checkLoopPass (std::int32_t step, std::int32_t passCount, const SequencePositionRecord& record) noexcept
{
    // Widened to 64 bits because repeatsLeft can go down to INT_MIN, where a 32-bit subtraction
    // would overflow.
    const auto behind = static_cast<std::int64_t> (passCount) - record.repeatsLeft;

    // With passCount 3 and 2 repeats left, the record is one pass on. Going forward at step 4, it
    // has passed step 3 but not step 5; in reverse the comparison is turned round. A difference of
    // 0 or less is always false here.
    if (record.inLoop != 0 && record.running != 0 && behind < 2)
        return behind > 0 && (record.reverse != 0 ? step >= record.step : record.step >= step);

    return true;
}

// Each call moves the block's random state on. In sounds(), a probability of 50 accepts draws up
// to 5000, and 100 accepts even the highest draw of 10000.
std::int32_t SequenceControl::drawProbability (RhythmicStepGeneratorSubRateParams& params) noexcept
{
    const auto x = RandomStepOrderPool::nextRandom (params.randomState);
    const float scaled = RandomStepOrderPool::toUnipolar2 (x) * 4999.9f;
    return static_cast<std::int32_t> (std::lround (static_cast<double> (scaled)));
}
} // namespace Corvane
