#include "Catalogue/Mixer/EffectTypeList.h"

#include <array>
#include <stdexcept>

namespace Corvane
{
namespace
{
/** "Off" alone: what the descriptor reads while no algorithm registry exists. */
class OffOnlyList : public EffectTypeList
{
public:
    std::int32_t getNumAlgorithms() const override { return 1; }
    bool isHidden (std::int32_t index) const override { return check (index), false; }
    const char* getNameOf (std::int32_t index) const override { return check (index), nameOfType (0); }
    Uuid getIdentifierOf (std::int32_t index) const override { return check (index), makeIdentifier (0); }
    std::int32_t findIndexById (const Uuid&) const override { return 0; }

private:
    static void check (std::int32_t index)
    {
        if (index != 0)
            throw std::out_of_range ("invalid vector subscript");
    }
};

const OffOnlyList offOnly;

// Indices without a type of their own read "Unknown".
constexpr std::array<const char*, 100> typeNames {
        "Off",
        "Reversible Looper",
        "Vinyl Break",
        "Analog Record",
        "Auto Fade Modulation",
        "Auto-Pan",
        "Auto-Pan Delay",
        "Auto Reverse",
        "Bass Amp",
        "Bi-Phase Modulation",
        "Black Chorus/Flanger",
        "Black Phase",
        "Channel Mixer",
        "Modern Chorus",
        "Modern Compressor",
        "TQ-9 Vibrato/Chorus",
        "Decimator",
        "Detune",
        "Doppler",
        "Dual Chorus",
        "Dual Phaser",
        "Dyna Compressor",
        "Dynamic Delay",
        "Early Reflections",
        "Ensemble",
        "EP Amp/Cabinet",
        "EP Chorus",
        "Exciter/Enhancer",
        "Expander",
        "Flanger",
        "Frequency Shifter",
        "Gate",
        "Grain Shifter",
        "Graphic EQ",
        "Guitar Amp",
        "Harmonic Chorus",
        "Isolator",
        "Ebbrell",
        "L/C/R Delay",
        "Limiter",
        "Looper",
        "Mastering Limiter",
        "Mic Model + Pre-amp",
        "Modulation Delay",
        "Multiband Compressor",
        "Multiband Limiter",
        "Multiband Mod. Delay",
        "Multi-Mode Filter",
        "Multitap Chorus/Delay",
        "Multitap Delay",
        "Noise Reduction",
        "Orange Phase",
        "Halcyra",
        "Overdrive/Wah",
        "Parametric EQ",
        "Modern Phaser",
        "Phaser + Tremolo",
        "Piano Body/Damper",
        "Pitch Shifter",
        "Pitch Shift Mod.",
        "Quillon Ensemble",
        "Red Compressor",
        "Resonator",
        "Reverb",
        "Reverse Delay",
        "Ring Modulator",
        "TQ-9 Rotary Speaker",
        "Scratch",
        "Sequence Delay",
        "Small Phase",
        "Spring Reverb",
        "Stereo Bass Cabinet",
        "Stereo/Cross Delay",
        "Stereo Guitar Cabinet",
        "Sub-Oscillator",
        "Talking Modulator",
        "Tape Echo",
        "Tremolo",
        "Tube Pre-amp",
        "Unknown",
        "Vibrato",
        "Vintage Chorus",
        "Vintage/Custom Wah",
        "Vintage Flanger",
        "Vocoder",
        "Pellin Wah",
        "Wah/Auto Wah",
        "Wave Shaper",
        "Distortion",
        "Shimmer Reverb",
        "Unison Ensemble",
        "Space",
        "Unknown",
        "Unknown",
        "Unknown",
        "Unknown",
        "Unknown",
        "Orange Phase V2",
        "Guitar Amp V2",
        "Vintage Distortion"
};
} // namespace

std::atomic<const EffectTypeList*> EffectTypeList::registered { nullptr };

const EffectTypeList& EffectTypeList::getInstance() noexcept
{
    const auto* list = registered.load();
    return list != nullptr ? *list : offOnly;
}

void EffectTypeList::setInstance (const EffectTypeList* list) noexcept { registered.store (list); }

void EffectTypeList::withdraw (const EffectTypeList* list) noexcept
{
    registered.compare_exchange_strong (list, nullptr);
}

Uuid EffectTypeList::makeIdentifier (std::int32_t algorithmType) noexcept
{
    Uuid::Bytes bytes {};
    bytes[0] = 'Z';
    bytes[1] = 'u';
    bytes[2] = 'b';
    bytes[3] = 'i';
    bytes[9] = 8;
    const auto type = static_cast<std::uint32_t> (algorithmType);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t> (12 + i)] = static_cast<std::uint8_t> (type >> (8 * i));
    return Uuid (bytes);
}

std::int32_t EffectTypeList::typeIndexOf (const Uuid& identifier) noexcept
{
    std::uint32_t type = 0;
    for (int i = 0; i < 4; ++i)
        type |= static_cast<std::uint32_t> (identifier.getBytes()[static_cast<std::size_t> (12 + i)]) << (8 * i);
    return static_cast<std::int32_t> (type);
}

const char* EffectTypeList::nameOfType (std::int32_t algorithmType) noexcept
{
    if (algorithmType < 0 || algorithmType >= static_cast<std::int32_t> (typeNames.size()))
        return "Unknown";
    return typeNames[static_cast<std::size_t> (algorithmType)];
}
} // namespace Corvane
