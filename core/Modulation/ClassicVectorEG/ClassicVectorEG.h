#pragma once

#include "Library/DatabaseObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"

#include <array>
#include <string>

namespace Corvane
{
/** The classic five-point vector envelope: a rhythmic step generator with a "Vector EG" lane and
    five timing steps, driven by classic controls (time or tempo, loop type, loop repeats) that
    are mapped onto the generator's sequence controls. Its outputs are the vector position
    X+, X-, Y+, Y-; its corner volumes mix a performance's layers. */
class ClassicVectorEG
    : public StorableServerObject<ZubiProtocolMessage::ClassicVectorEG, DatabaseObject<RhythmicStepGenerator>, 1>
{
public:
    /** "Volume Mode" choices. */
    enum VolumeMode : std::int32_t
    {
        loud = 0,
        smooth = 1
    };

    /** The envelope with its lane and five points; the trigger resolves in `context`, one
        evaluation stands for `tickCount` ticks. */
    explicit ClassicVectorEG (ModulationContext* context = nullptr, std::int32_t tickCount = 1, const char* name = "Vector EG");

    /** "Classic Vector EG". */
    const char* getModulatorTypeName() const override;
    /** "Vector EG". */
    const char* getDisplayTypeName() const override;
    /** 1 (EG). */
    std::int32_t getKind() const override;
    /** Outputs 0..3. */
    bool hasOutput (std::int32_t outputIndex) const override;
    /** " X+", " X-", " Y+", " Y-". */
    std::string getOutputName (std::int32_t outputIndex) const override;
    /** The classic vector envelope's data type (11). */
    std::int32_t getDatabaseDataType() const override;
    /** 1 (vector envelope). */
    std::int32_t getGeneratorKind() const override;
    /** The generator's release of the voice's lane. */
    void releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& block) override;
    /** Releases one lane of a block: every lane of the generator goes to point 4 (the Vector EG
        lane glides there from where it stands), and the timing lane leaves its loop for good.
        The one place the vector envelope's release passes. */
    virtual void release (const ModulationSourceData& data, RhythmicStepGeneratorSubRateParams& params, std::int32_t lane);
    /** The classic controls follow into the generator. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Writes name, generator, the five classic controls and the copied-from identity. */
    void writeToMessage (ZubiProtocolMessage::ClassicVectorEG& message) override;
    /** Reads them; fields 2 and 3 of the message are left alone. */
    void readFromMessage (const ZubiProtocolMessage::ClassicVectorEG& message) override;
    /** Writes into the holder's `classic_vector_eg` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `classic_vector_eg` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** The corner volumes X+, X-, Y+, Y- of a block's vector position in a volume mode. */
    static std::array<float, 4> cornerVolumes (const ModulatorBaseSubRateParams& params, std::int32_t volumeMode) noexcept;
    /** The corner volumes of a position x, y (-1..1) in a volume mode. */
    static std::array<float, 4> cornerVolumes (float x, float y, std::int32_t volumeMode) noexcept;
    /** The generator's loop repeat count for a classic count: 127 ("Inf") is 101, 101..126 are 100. */
    static std::int32_t generatorLoopRepeatCount (std::int32_t classicCount) noexcept;

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return name; }
    /** "Time/Tempo Mode". */
    IntParameter& getTimeTempoMode() noexcept { return timeTempoMode; }
    /** "Loop Type". */
    IntParameter& getLoopType() noexcept { return loopType; }
    /** "Loop Repeat Count". */
    IntParameter& getLoopRepeatCount() noexcept { return loopRepeatCount; }
    /** "Volume Control". */
    BoolParameter& getVolumeControl() noexcept { return volumeControl; }
    /** "Volume Mode". */
    IntParameter& getVolumeMode() noexcept { return volumeMode; }

private:
    void applyLoopType();
    void applyLoopRepeatCount();
    template <typename Function>
    void forEachLoopedSequence (Function&& function);

    ParameterBaseWithValue<std::string> name;
    IntParameter timeTempoMode, loopType, loopRepeatCount;
    BoolParameter volumeControl;
    IntParameter volumeMode;
};
} // namespace Corvane
