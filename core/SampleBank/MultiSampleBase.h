#pragma once

#include "Utility/Uuid.h"

#include <string>
#include <vector>

namespace Corvane
{
class MultiSampleKeyZoneBase;
class SampleBankBase;

/** A multisample: named key zones over the samples of one bank. Part of its bank and destroyed
    with it; whoever keeps one holds it by a reference that shares the bank's count
    (`SampleBankManager::holdMultiSample`). */
class MultiSampleBase
{
public:
    MultiSampleBase() = default;
    virtual ~MultiSampleBase() = default;

    /** The name. */
    virtual std::string getName() const = 0;
    /** The author; "Zubi" when the bank names none. */
    virtual std::string getAuthor() const = 0;
    /** The number of key zones. */
    virtual int getNumKeyZones() const = 0;
    /** The key zone at an index, or null out of range. */
    virtual MultiSampleKeyZoneBase* getKeyZone (int index) = 0;
    /** Whether the multisample can be played. */
    virtual bool isPlayable() const = 0;
    /** Its UUID: the bank's when given, else the kind-2 reserved UUID of the bank and index. */
    virtual Uuid getUuid() const;
    /** The number of extra start points its samples offer. */
    virtual int getTypeCode() const = 0;

    /** Whether its bank can be played. */
    bool isBankPlayable() const;
    /** Whether its bank's 16-bit PCM is scrambled. */
    bool hasScrambledPcm() const;
    /** The owning bank. */
    SampleBankBase* getBank() const noexcept { return bank; }
    /** Its index in the bank. */
    int getIndex() const noexcept { return index; }
    /** The category texts. */
    const std::vector<std::string>& getCategories() const noexcept { return categories; }

protected:
    SampleBankBase* bank = nullptr;       ///< the owning bank (not owned)
    int index = 0;                        ///< position in the bank
    std::vector<std::string> categories;  ///< category texts
};
} // namespace Corvane
