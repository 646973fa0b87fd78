#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/EffectAlgorithmParameterModelBase.h"

#include <memory>
#include <span>
#include <vector>

namespace Corvane::Common
{
/** An effect algorithm's model made from its table: one connection per parameter of the
    algorithm's object, then its LFO or its bands, each filed below the algorithm's object under
    its name. The named algorithm models differ only in their tables. */
class EffectAlgorithmParameterModel : public EffectAlgorithmParameterModelBase
{
public:
    /** Builds the LFO section of an algorithm below parent. */
    using LfoFactory = std::unique_ptr<ParameterModelSection> (*) (ParameterModelSection* parent);

    /** A band, channel or pre-equalizer of an algorithm. */
    struct SubmodelTable
    {
        const char* name = "";                 ///< its section name, and the object it binds below the algorithm's
        const char* helpSection = "";          ///< shared by the algorithm's sub-models of one kind
        std::span<const ConnectionRow> rows;   ///< its connections in filing order
        LfoFactory lfo = nullptr;              ///< its own LFO, filed as "LFO", or none
    };

    /** What one algorithm's model holds. */
    struct Table
    {
        const char* algorithmName = "";            ///< the first effect type it serves; its help section
        std::span<const ConnectionRow> rows;       ///< its connections in filing order
        std::span<const SubmodelTable> submodels;  ///< its bands, channels or pre-equalizers, in filing order
        LfoFactory lfo = nullptr;                  ///< its LFO, filed as "LFO", or none
    };

    /** A sub-model made from its table: a section of the sub-model's name. */
    class Submodel : public ParameterModelSection
    {
    public:
        /** The sub-model of a table below parent. */
        Submodel (ParameterModelSection* parent, const SubmodelTable& table);
        /** Its LFO first, then its connections from the last to the first. */
        ~Submodel() override;

    private:
        ConnectionTable table;
        std::unique_ptr<ParameterModelSection> lfo;
    };

    /** The model of a table in the slot parent; unbound. */
    EffectAlgorithmParameterModel (EffectParameterModelBase* parent, const Table& table);
    /** The sub-models first, then the connections from the last to the first. */
    ~EffectAlgorithmParameterModel() override;

    /** An LFO with or without its waveform and phase connections, for a table. */
    template <bool withWaveform, bool withPhase>
    static std::unique_ptr<ParameterModelSection> makeLfo (ParameterModelSection* parent);

private:
    ConnectionTable table;
    std::vector<std::unique_ptr<ParameterModelSection>> submodels;
};
} // namespace Corvane::Common
