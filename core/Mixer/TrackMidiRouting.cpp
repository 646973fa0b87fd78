/*
 * Packs a track's channel, zone and transpose parameters into one atomic word that is rewritten
 * whenever one of them notifies. Watching stores the pointers under the mutex, registers as
 * listener and publishes; change callbacks publish again, and deletion callbacks drop the pointer.
 * The mutex guards those pointers and orders the writers, while readers load the word alone.
 */
#include "Mixer/TrackMidiRouting.h"

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"

#include <algorithm>
#include <limits>

namespace Corvane
{
static_assert (std::atomic<TrackMidiRouting::Values>::is_always_lock_free, "the engine reads the values without a lock");

namespace
{
// Saturates instead of wrapping: 300 becomes 127 as int8, and -5 becomes 0 as uint8.
template <typename Narrow>
Narrow narrowed (std::int32_t value) noexcept
{
    return static_cast<Narrow> (std::clamp<std::int32_t> (value, std::numeric_limits<Narrow>::min(), std::numeric_limits<Narrow>::max()));
}
} // namespace

TrackMidiRouting::~TrackMidiRouting() { stopWatching(); }

void TrackMidiRouting::watch (BoolParameter& useGlobal, IntParameter& inputChannel, IntParameter& keyMin, IntParameter& keyMax,
                              IntParameter& velocityMin, IntParameter& velocityMax)
{
    {
        const std::lock_guard<std::mutex> lock (writing);
        useGlobalChannel = &useGlobal;
        ints = { &inputChannel, &keyMin, &keyMax, &velocityMin, &velocityMax };
    }
    useGlobal.addListener (this);
    for (auto* parameter : ints)
        parameter->addListener (this);
    // Listening begins before this read, so a change made in between is either read here or
    // publishes again itself.
    publish();
}

void TrackMidiRouting::watchTranspose (IntParameter& steps, std::int32_t stepSemitones)
{
    {
        const std::lock_guard<std::mutex> lock (writing);
        transposeSteps = &steps;
        semitonesPerStep = stepSemitones;
    }
    steps.addListener (this);
    // Publishes nothing while the six parameters of watch are missing; the publish in watch then
    // picks up the steps.
    publish();
}

void TrackMidiRouting::stopWatching()
{
    std::array<Object*, 7> watched {};
    {
        const std::lock_guard<std::mutex> lock (writing);
        watched = { useGlobalChannel, ints[0], ints[1], ints[2], ints[3], ints[4], transposeSteps };
        useGlobalChannel = nullptr;
        ints = {};
        transposeSteps = nullptr;
    }
    // Runs outside the lock; a publish that comes in now finds null pointers and returns.
    for (auto* object : watched)
        if (object != nullptr)
            object->removeListener (this);
}

void TrackMidiRouting::objectValueChanged (Object*, std::int32_t) { publish(); }

void TrackMidiRouting::objectDeleted (Object* object)
{
    const std::lock_guard<std::mutex> lock (writing);
    if (object == useGlobalChannel)
        useGlobalChannel = nullptr;
    for (auto*& parameter : ints)
        if (object == parameter)
            parameter = nullptr;
    if (object == transposeSteps)
        transposeSteps = nullptr;
}

void TrackMidiRouting::publish()
{
    // Every value is read again: the last one to publish has seen every change stored before it.
    const std::lock_guard<std::mutex> lock (writing);
    // An incomplete set leaves the last published word in place.
    if (useGlobalChannel == nullptr || std::find (ints.begin(), ints.end(), nullptr) != ints.end())
        return; // not watching, or the track is going
    Values values;
    values.useGlobalChannel = useGlobalChannel->getStoredInt() != 0 ? 1 : 0;
    values.inputChannel = narrowed<std::int8_t> (ints[0]->getStoredInt());
    values.keyMin = narrowed<std::uint8_t> (ints[1]->getStoredInt());
    values.keyMax = narrowed<std::uint8_t> (ints[2]->getStoredInt());
    values.velocityMin = narrowed<std::uint8_t> (ints[3]->getStoredInt());
    values.velocityMax = narrowed<std::uint8_t> (ints[4]->getStoredInt());
    // The product is clamped after multiplying: -2 steps of 12 semitones give -24. Without steps
    // the transpose is 0.
    if (transposeSteps != nullptr)
        values.transpose = narrowed<std::int16_t> (transposeSteps->getStoredInt() * semitonesPerStep);
    published.store (values, std::memory_order_release);
}
} // namespace Corvane
