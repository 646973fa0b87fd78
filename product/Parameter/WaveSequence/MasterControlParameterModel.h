#pragma once

#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
/** The wave sequence's master lane, stored and named on its own. */
class MasterControlParameterModel : public Common::ParameterModelSection
{
public:
    /** The section "Master Control" below the wave sequence parent. */
    explicit MasterControlParameterModel (ParameterModelSection* parent);
    ~MasterControlParameterModel() override;

    /** Stored master lanes (13). */
    int getDatabaseDataType() override;
    /** "Master Lane". */
    juce::String getDisplayTypeName() override;
    /** True. */
    bool supportsSaving() override;
    /** Its "Name". */
    Common::ParameterConnection* getSelectionConnection() override;

private:
    Common::NonNumericParameterConnection nameConnection;
};
} // namespace Corvane::Sonavex::WaveSequenceModels
