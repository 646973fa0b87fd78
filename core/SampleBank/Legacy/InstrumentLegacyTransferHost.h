#pragma once

#include "SampleBank/Legacy/LegacyTransferHost.h"

namespace Corvane
{
class Context;

/** The legacy transfer service's view of the running instrument: the system root's banks,
    performance and voices, and the sound library's database and notices. */
class InstrumentLegacyTransferHost : public LegacyTransferHost
{
public:
    /** A host over the system root. */
    explicit InstrumentLegacyTransferHost (Context& root) : context (root) {}

    SampleBankOwner& getSampleBankOwner() override;
    std::string getInternalPath() override;
    std::string getFilePathForUuid (const Uuid& uuid) override;
    bool waitForDurableCommits() override;
    std::unique_ptr<Transaction> beginTransaction() override;
    std::int64_t findRowId (const Uuid& uuid) override;
    std::int64_t writeMultiSampleRecord (std::int64_t rowId, const Uuid& uuid, const std::string& name, const std::string& bankName,
                                         std::int32_t index) override;
    void deleteRow (std::int64_t rowId) override;
    void notifySoundsAdded (const std::vector<std::int64_t>& rowIds) override;
    void notifySoundsChanged (const std::vector<std::int64_t>& rowIds) override;
    void notifySoundsRemoved (const std::vector<std::int64_t>& rowIds) override;
    bool removeSampleCollection (const Uuid& bankUuid, bool saved) override;
    void addSampleCollection (const Uuid& bankUuid) override;
    void selectMultiSample (const Uuid& multiSampleUuid) override;
    /** The engine's patches, then the programs of the pooled performances that do not sound. */
    void detachSampleData() override;

    /** Removes the folders and rows of banks whose transfer ended before their metadata file was
        written (the program was killed before "SAVE"), so that no row names missing files.
        Answers the banks removed. */
    int removeUnsavedBanks();

private:
    Context& context;
};
} // namespace Corvane
