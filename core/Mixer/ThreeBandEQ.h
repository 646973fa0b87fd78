#pragma once

#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Mixer/StereoInputOutputSignalMeter.h"
#include "Object/DelayedActivationBase.h"
#include "Mixer/ThreeBandEQAudioRateParams.h"
#include "Mixer/ThreeBandEQCoefficients.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/Descriptors/GainDecibelParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/EQ/ThreeBandEQ.pb.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class SharedTimerThreadManager;
class ModulationSourceData;
class SystemCost;
class ThreeBandEQKernel;
class Track;

/** The model object of a rack's three-band EQ: a trim, a low shelf, a peaking band with a movable
    centre and a high shelf. Once per engine tick it turns its parameters into the kernel's
    coefficients and feeds its input/output meter from the kernel's peaks. While enabled it holds
    a fixed mixer cost; when that cannot be granted at once it waits two ticks, and after "Enable"
    goes off it keeps the cost 19 ticks so that the kernel's fade completes first. */
class ThreeBandEQ : public StorableServerObject<ZubiProtocolMessage::ThreeBandEQ, ServerObject, 0>, public DelayedActivationBase
{
public:
    /** The fixed mixer cost held while the EQ is active. */
    static constexpr std::int32_t fixedMixerCost = 5300;
    /** Ticks a reservation that must wait waits. */
    static constexpr std::int32_t activationDelayTicks = 2;
    /** Ticks between "Enable" off and the release of the cost. */
    static constexpr std::int32_t deactivationDelayTicks = 19;

    /** An EQ named `name`. `ownedByTrack` with `owner`: the track that a refused cost disables;
        otherwise the EQ switches its own "Enable" off. "Mid Freq" is a child only when
        `midFrequencyAsChild`; the shelves sit at `lowShelfHz` and `highShelfHz`; the band gains
        range over ±`gainRangeDecibels`. */
    ThreeBandEQ (const char* name, bool ownedByTrack, Track* owner, bool modulatable, bool midFrequencyAsChild,
                 double lowShelfHz = 80.0, std::int32_t defaultMidFrequencyHz = 3200, double highShelfHz = 10000.0,
                 float gainRangeDecibels = 18.0f);
    /** Releases what it holds. */
    ~ThreeBandEQ() override;
    /** The track that owns the EQ from now on (a program's EQ follows the program's track). */
    void setOwnerTrack (Track* track) noexcept { owner.store (track); }

    /** Writes every value (the mid frequency even when it is no child). */
    void writeToMessage (ZubiProtocolMessage::ThreeBandEQ& message) override;
    /** Reads the values; an absent field reads as its type's default message. */
    void readFromMessage (const ZubiProtocolMessage::ThreeBandEQ& message) override;
    /** "Enable" off, the trim and the gains 0, "Mid Freq" at its default, each with change type 2. */
    void resetToDefaults();

    /** The rack starts: remembers the ledger, the engine's sub-rate tick counter (null reads tick
        0) and the meter timers; asks for the cost when "Enable" is on; starts the meters. */
    void startSounding (SystemCost& ledger, const std::atomic<std::int32_t>* engineTicks, SharedTimerThreadManager& timers);
    /** The rack stops: stops the meters and releases the cost at once. */
    void stopSounding();
    /** Once per engine tick: advances the activation, asks for the cost when it may sound, feeds
        the meters from `kernel` and writes `parameters` for the kernel. */
    void tick (const ModulationSourceData* voices, ThreeBandEQAudioRateParams& parameters, const ThreeBandEQKernel& kernel);

    /** The fixed mixer cost held (reserved or committed), 0 when none. */
    std::int32_t getHeldFixedCost() const noexcept { return tracker.getAmount(); }
    /** "I/O Meters". */
    StereoInputOutputSignalMeter& getMeter() noexcept { return meter; }
    /** "Enable". */
    BoolParameter& getEnable() noexcept { return enable; }
    /** "Trim". */
    IntParameter& getTrim() noexcept { return trim; }
    /** "Low Gain". */
    IntParameter& getLowGain() noexcept { return lowGain; }
    /** "Mid Freq" (a child or not). */
    IntParameter& getMidFrequency() noexcept { return midFrequency; }
    /** "Mid Gain". */
    IntParameter& getMidGain() noexcept { return midGain; }
    /** "High Gain". */
    IntParameter& getHighGain() noexcept { return highGain; }

    /** Follows "Enable": the other values' enablement and the deactivation. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

private:
    void requestActivation();
    /** Once the delay has passed and the ledger has room: commits the cost. */
    bool isDue() override;
    /** Commits a reserved cost. */
    void onActivate() override;
    /** Releases the cost; inactive again. */
    void onDeactivate() override;
    void refuse();
    void updateEnablement();

    ThreeBandEQCoefficients coefficients;
    const std::int32_t defaultMidFrequency;
    GainDecibelParameterDescriptor gainDescriptor;
    const bool ownedByTrack;
    std::atomic<Track*> owner; // read by the engine's tick
    const bool midFrequencyIsChild;
    StereoInputOutputSignalMeter meter;
    BoolParameter enable;
    IntParameter trim, lowGain, midFrequency, midGain, highGain;

    SystemCost* ledger = nullptr;
    FixedMixerCostAllocationTracker tracker;
};
} // namespace Corvane
