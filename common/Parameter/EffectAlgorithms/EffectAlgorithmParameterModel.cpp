/*
 * Turns an algorithm's table into a tree of sections: the initializer lists make the connections
 * from the rows, then the constructor bodies add the optional LFO and the sub-models.
 * addSubsection gets raw pointers while the unique_ptr members keep ownership.
 */
#include "common/Parameter/EffectAlgorithms/EffectAlgorithmParameterModel.h"

#include "common/Parameter/EffectAlgorithms/EffectLfoParameterModel.h"

namespace Corvane::Common
{
EffectAlgorithmParameterModel::Submodel::Submodel (ParameterModelSection* parentSection, const SubmodelTable& submodel)
    : ParameterModelSection (parentSection, submodel.name), table (*this, submodel.rows)
{
    setHelpSectionName (submodel.helpSection);

    if (submodel.lfo != nullptr)
    {
        lfo = submodel.lfo (this);
        addSubsection (lfo.get(), "LFO");
    }
}

EffectAlgorithmParameterModel::Submodel::~Submodel()
{
    // Reverse member order would already destroy the LFO before the table; the reset keeps that so
    // if the fields are reordered.
    lfo.reset();
}

EffectAlgorithmParameterModel::EffectAlgorithmParameterModel (EffectParameterModelBase* parentSlot, const Table& algorithm)
    : EffectAlgorithmParameterModelBase (parentSlot, algorithm.algorithmName), table (*this, algorithm.rows)
{
    if (algorithm.lfo != nullptr)
    {
        // Shares the vector with the sub-models, so with an LFO and four bands it is element 0 and
        // the bands are 1 to 4.
        submodels.push_back (algorithm.lfo (this));
        addSubsection (submodels.back().get(), "LFO");
    }

    for (const auto& submodel : algorithm.submodels)
    {
        submodels.push_back (std::make_unique<Submodel> (this, submodel));
        addSubsection (submodels.back().get(), submodel.name);
    }
}

EffectAlgorithmParameterModel::~EffectAlgorithmParameterModel()
{
    // The standard leaves a vector's element destruction order open; popping fixes it as last to
    // first, so the LFO goes last.
    while (! submodels.empty())
        submodels.pop_back();
}

template <bool withWaveform, bool withPhase>
std::unique_ptr<ParameterModelSection> EffectAlgorithmParameterModel::makeLfo (ParameterModelSection* parentSection)
{
    return std::make_unique<EffectLfoParameterModel> (parentSection, withWaveform, withPhase);
}

// The template's body is visible only here, so other sources can link just these three
// combinations; <false, true> would need its own line.
template std::unique_ptr<ParameterModelSection> EffectAlgorithmParameterModel::makeLfo<false, false> (ParameterModelSection*);
template std::unique_ptr<ParameterModelSection> EffectAlgorithmParameterModel::makeLfo<true, false> (ParameterModelSection*);
template std::unique_ptr<ParameterModelSection> EffectAlgorithmParameterModel::makeLfo<true, true> (ParameterModelSection*);
} // namespace Corvane::Common
