#pragma once

#include "ParameterTable.h"

#include "Mixer/EffectBase.h"

namespace Corvane::TestInstrument
{
class TestEffectAlgorithm;

/** The parameter object of every test effect type: "Enable" and "Wet/Dry", then the children
    of its algorithm's row table. It stores itself as a `TestEffectData` (the common part as
    field 1, as every effect's data begins) and reads that back. */
class TestEffect : public EffectBase
{
public:
    /** The effect of `algorithm` for `configuration`. */
    TestEffect (const EffectSlotConfiguration& configuration, const TestEffectAlgorithm& algorithm);
    /** Detaches the table's children. */
    ~TestEffect() override;

    /** The wet/dry position by the constant-sum law. */
    void fillWetDryParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters) const override;

    /** True. */
    bool isStorable() const override { return true; }
    /** The data: the common part and the table's values. */
    bool writeToBuffer (std::string& bytes) override;
    /** Reads data written by `writeToBuffer`; false (nothing changed) when it does not parse. */
    bool readFromBuffer (const std::string& bytes) override;
    /** "TestEffectData". */
    const char* getTypeName() const override;

    /** The table's parameters. */
    ParameterTable& getTable() noexcept { return table; }

private:
    ParameterTable table;
};
} // namespace Corvane::TestInstrument
