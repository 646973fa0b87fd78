/*
 * Answers from the owning bank; with no bank set, the UUID is a default one and both questions get
 * false.
 */
#include "SampleBank/MultiSampleBase.h"

#include "SampleBank/SampleBankBase.h"
#include "Utility/ReservedUuid.h"

namespace Corvane
{
Uuid MultiSampleBase::getUuid() const
{
    if (bank == nullptr)
        return {};
    return ReservedUuid (bank->getOwnerByte(), ReservedUuid::multiSample, bank->getIndex(), std::uint32_t (index)).toUuid();
}

bool MultiSampleBase::isBankPlayable() const { return bank != nullptr && bank->isPlayable(); }

bool MultiSampleBase::hasScrambledPcm() const { return bank != nullptr && bank->hasScrambledPcm(); }
} // namespace Corvane
