#include "TestEffectAlgorithm.h"

#include "ParameterTable.h"
#include "TestEffect.h"
#include "TestEffectTables.h"

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/BypassEffectDsp.h"
#include "Mixer/EffectAlgorithmManager.h"

#include <cstdlib>
#include <new>

namespace Corvane::TestInstrument
{
TestEffectAlgorithm::TestEffectAlgorithm (std::int32_t typeIndex, const char* typeName, const RowTable& table)
    : EffectAlgorithmBase (EffectTypeList::makeIdentifier (typeIndex)), index (typeIndex), name (typeName), rows (table)
{
}

std::unique_ptr<EffectBase> TestEffectAlgorithm::createEffect (const EffectSlotConfiguration& configuration, DynamicInsertEffect*) const
{
    return std::make_unique<TestEffect> (configuration, *this);
}

EffectDspBase* TestEffectAlgorithm::constructDsp (void* storage) const
{
    return new (storage) BypassEffectDsp();
}

EffectBaseAudioRateParams* TestEffectAlgorithm::constructAudioRateParams (void* storage) const
{
    return new (storage) BypassEffectAudioRateParams();
}

void TestEffectAlgorithm::registerAll()
{
    auto& registry = EffectAlgorithmManager::getInstance();

    for (const auto& type : getEffectTypeRows())
    {
        const auto identifier = EffectTypeList::makeIdentifier (type.typeIndex);
        if (registry.findIndexById (identifier) != 0)
            continue;
        const auto& rows = type.rows();
        ParameterTable::prepareDescriptors (rows);
        registry.registerAlgorithm (std::make_unique<TestEffectAlgorithm> (type.typeIndex, EffectTypeList::nameOfType (type.typeIndex), rows), false);
    }

    // Only benchmarks ask for the wide effect: the tests see the catalogue's types alone.
    if (std::getenv (wideEffectVariable) != nullptr && registry.findIndexById (EffectTypeList::makeIdentifier (wideEffectType)) == 0)
    {
        const auto& rows = getWideEffectRows();
        ParameterTable::prepareDescriptors (rows);
        registry.registerAlgorithm (std::make_unique<TestEffectAlgorithm> (wideEffectType, wideEffectName, rows), false);
    }
}
} // namespace Corvane::TestInstrument
