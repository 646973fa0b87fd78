#pragma once

#include "Library/SoundLibraryBase.h"
#include "Utility/Uuid.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class ExchangePrompts;

/** Writes sounds of a sound library into exchange files: each item into its own file of a
    folder, or many items into one bundle. Set lists carry their performances, written before
    them so that an import finds every performance before the set list that names it. Targets
    are written to a temporary file beside them and renamed on success, so a failed export
    leaves an earlier file as it was. Runs on the calling thread with blocking library calls. */
class ItemExporter
{
public:
    /** The largest number of items fetched from the library in one call. */
    static constexpr std::size_t chunkSize = 10;

    /** An exporter reading library, naming files by context and reporting through prompts. */
    ItemExporter (ApplicationContext& context, SoundLibraryBase& library, ExchangePrompts& prompts);

    /** Writes the ids (performances, then other items, then set lists, each set list's slot
        performances added) into one file of fileType; answers the number of items written, 0 when
        nothing was written (the target is then unchanged). */
    std::int32_t exportBundle (const std::vector<std::int64_t>& ids, const juce::String& path,
                               const std::string& fileType, bool skipWriteProtected);

    /** Writes the ids as a "Bundle" to path (leaving out write-protected set-list performances when
        skipWriteProtected is set) and reports "Export Successful"; answers the count. */
    std::int32_t exportChosenBundle (const std::vector<std::int64_t>& ids, const juce::String& path,
                                     bool skipWriteProtected = false);

    /** Writes each id, in ascending order, into its own file in folder, asking before replacing a
        file; reports "Export Successful" unless the export was ended. Answers the files written. */
    std::int32_t exportItems (const SoundLibraryBase::RowIdSet& ids, const juce::String& folder);

    /** Every row id that is not write-protected, of the types a user bundle holds (master lanes
        only when asked), ascending; false when the library cannot be asked. */
    static bool getAllUserSoundIds (SoundLibraryBase& library, bool includeMasterControlType,
                                    std::vector<std::int64_t>& ids);

    /** Sets the UUID of the instrument's initial performance, which an empty set-list slot plays
        and a set list's export carries; null (the default) adds nothing for empty slots. */
    void setDefaultPerformanceUuid (const Uuid& uuid) noexcept { defaultPerformanceUuid = uuid; }

    /** The 64 slot UUIDs of the set list in a row, read as the set-list editor reads them; false
        after reporting "Unable to read Set List", or "Unrecognized Set List data" for a list that
        is not a set list of 64 items. */
    bool readSetListContent (std::int64_t setListId, std::vector<Uuid>& slots);

private:
    bool writeSingleItem (const std::string& image, const juce::File& target);
    bool collectBundleIds (const std::vector<std::int64_t>& ids, bool skipWriteProtected,
                           std::vector<std::int64_t>& list);

    ApplicationContext& context;
    SoundLibraryBase& library;
    ExchangePrompts& prompts;
    Uuid defaultPerformanceUuid;
};
} // namespace Corvane::Common
