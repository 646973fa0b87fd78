#pragma once

#include "Bank/TrackEffectRack.pb.h"
#include "Mixer/EffectRackThreeBandEQ.h"
#include "Mixer/InsertEffectGroup.h"
#include "Storage/StorableServerObject.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class Performance;
class ModulationSourceData;
class ThreeBandEQKernel;
class Track;
struct MixerChannelRequest;

/** The signal processing of one track's sound: "Insert Effects" and "EQ". In the mixer the EQ runs
    before the inserts. While a sound of its owner is installed the rack sounds on that sound's
    chain and once per engine tick writes its effect slots and EQ values into the sound's mixer slot. */
class TrackEffectRack : public StorableServerObject<ZubiProtocolMessage::TrackEffectRack, ServerObject, 1>
{
public:
    /** A rack named `name` in `product`, owned by `ownerTrack` (or none) of `performance`. */
    TrackEffectRack (ProductContext* product, const char* name, Track* ownerTrack, Performance* performance);
    /** Deletes the effects, then the EQ. */
    ~TrackEffectRack() override;

    /** The group's product. */
    ProductContext* getProduct() const override { return effects.InsertEffectContainerInfo::getProduct(); }

    /** One `effect` entry per insert effect (existing entries reused), then `eq`. */
    void writeToMessage (ZubiProtocolMessage::TrackEffectRack& message) override;
    /** As many effects as entries (within the limits), each read from its entry, then the EQ. */
    void readFromMessage (const ZubiProtocolMessage::TrackEffectRack& message) override;

    /** The owner's sound became current on chain `chain`: effects and EQ start sounding. */
    void attachSoundingData (std::int32_t chain, const MixerServices& services);
    /** The owner's sound is released: effects and EQ stop. */
    void detachSoundingData();
    /** True between attach and detach. */
    bool isAttached() const noexcept { return attached; }
    /** Once per engine tick while attached: the effects' slots and the EQ's values into `record`;
        the meters read `eqKernel`, the EQ of the record's mixer channel. */
    void processTick (const ModulationSourceData* voices, MixerChannelRequest& record, const ThreeBandEQKernel& eqKernel);
    /** The effects' held costs with the EQ's fixed mixer cost added to the third. */
    std::array<std::int32_t, 3> getHeldCosts() const;

    /** "Insert Effects". */
    InsertEffectGroup& getEffects() noexcept { return effects; }
    /** "EQ". */
    EffectRackThreeBandEQ& getEQ() noexcept { return eq; }

private:
    EffectRackThreeBandEQ eq;
    InsertEffectGroup effects;
    bool attached = false;
};
} // namespace Corvane
