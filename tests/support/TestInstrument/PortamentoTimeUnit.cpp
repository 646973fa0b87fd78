#include "PortamentoTimeUnit.h"

#include "ParameterTable.h"
#include "TestVoiceTables.h"

#include "Parameter/ParameterBase.h"

namespace Corvane::TestInstrument
{
PortamentoTimeUnit::PortamentoTimeUnit (ParameterBase& typeParameter, ParameterBase& timeParameter)
    : type (typeParameter), time (timeParameter)
{
    update();
    type.addListener (this);
}

PortamentoTimeUnit::~PortamentoTimeUnit() { type.removeListener (this); }

void PortamentoTimeUnit::objectValueChanged (Object*, std::int32_t) { update(); }

void PortamentoTimeUnit::update()
{
    time.setParameterDescriptor (&ParameterTable::descriptorFor (getPortamentoTimeRange (type.getValue().getInt())));
}
} // namespace Corvane::TestInstrument
