/*
 * Holds a scale's name and its current pitch implementation, and converts both to and from the
 * stored message. Setters build a complete implementation first and then publish it through
 * install() with an atomic exchange. Pitch lookups load that pointer without a lock, so a
 * published implementation is no longer changed here.
 */
#include "Performance/Scale.h"

#include "Database/SoundDatabase.pb.h"

#include <cstdint>

namespace Corvane
{
Scale::Scale (ProductContext* owner) : StorableServerObject ("Scale"), product (owner) {}

const std::int32_t* Scale::getDatabaseDataTypes() const
{
    static constexpr std::int32_t types[] = { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE, 0 };
    return types;
}

// Deletes just the current implementation; the replaced ones go with the retired list. No voice
// may still be reading.
Scale::~Scale() { delete implementation.load(); }

void Scale::install (std::unique_ptr<ScaleImplementationBase> newImplementation)
{
    // Voices read the implementation without a lock; a replaced one is kept until the scale goes.
    if (auto* previous = implementation.exchange (newImplementation.release(), std::memory_order_acq_rel))
        retired.emplace_back (previous);
}

void Scale::setOctaveOffsets (const std::array<float, 12>& offsets)
{
    auto octave = std::make_unique<OctaveScale>();
    octave->pitch = offsets;
    install (std::move (octave));
}

float Scale::getPitchOffset (int key, int baseKey) const noexcept
{
    // Loaded once, so the null test and the call use the same implementation even if another is
    // installed in between.
    const auto* scale = getImplementation();
    return scale != nullptr ? scale->getPitchOffset (static_cast<std::uint8_t> (key), static_cast<std::uint8_t> (baseKey)) : 0.0f;
}

void Scale::writeToMessage (ZubiProtocolMessage::Scale& message)
{
    message.set_name (scaleName);
    if (const auto* scale = getImplementation())
        scale->writeToMessage (message);
}

void Scale::readFromMessage (const ZubiProtocolMessage::Scale& message)
{
    scaleName = message.name();

    std::unique_ptr<ScaleImplementationBase> next;
    switch (message.scale_type_case())
    {
        case ZubiProtocolMessage::Scale::kOctave: next = std::make_unique<OctaveScale>(); break;
        case ZubiProtocolMessage::Scale::kOctaveWithKeyOffsets: next = std::make_unique<OctaveScaleWithKeyOffsets>(); break;
        case ZubiProtocolMessage::Scale::kArbitrary: next = std::make_unique<ArbitraryScale>(); break;
        // With no known case the name is already replaced, but the earlier implementation stays in
        // use.
        default: return;
    }

    // Filling comes before installing, as voices can read the arrays from the moment of the
    // exchange.
    next->readFromMessage (message);
    install (std::move (next));
}
} // namespace Corvane
