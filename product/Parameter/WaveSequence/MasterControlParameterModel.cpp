/*
 * Registers a single "Name" parameter under the master lane's section and reports how that section
 * is stored: its database type, its display name and that it can be saved.
 */
#include "product/Parameter/WaveSequence/MasterControlParameterModel.h"

#include "Database/SoundDatabase.pb.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
MasterControlParameterModel::MasterControlParameterModel (ParameterModelSection* parentSection)
    : ParameterModelSection (parentSection, "Master Control")
{
    addConnection (makeConnectionEntry (this, &nameConnection, "Name", "Name"));
}

MasterControlParameterModel::~MasterControlParameterModel() = default;

int MasterControlParameterModel::getDatabaseDataType()
{
    return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL;
}

juce::String MasterControlParameterModel::getDisplayTypeName()
{
    return "Master Lane";
}

bool MasterControlParameterModel::supportsSaving()
{
    return true;
}

// Returns the connection the constructor registered as "Name"; it is a member, so the pointer is
// valid only as long as this model.
Common::ParameterConnection* MasterControlParameterModel::getSelectionConnection()
{
    return &nameConnection;
}
} // namespace Corvane::Sonavex::WaveSequenceModels
