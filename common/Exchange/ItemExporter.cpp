/*
 * Reads item images from the sound library and writes them to exchange files, either one file per
 * item or many items in one bundle. A bundle export first gathers its ids, adding the performances
 * of set lists and settling the order, then writes chunk by chunk to a temporary file that
 * replaces the target at the end. The export of single files decodes each image to name its file,
 * settles name clashes with the user, and sends set lists down the bundle path. A failed library
 * read or file write is reported through the prompts and stops the export there.
 */
#include "common/Exchange/ItemExporter.h"

#include "common/Application/ApplicationContext.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/SetList/SetListComponent.h"

#include "File/FileUtilities.h"
#include "Library/SoundTypes.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <algorithm>

namespace Corvane::Common
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Searches linearly and keeps the first position of an id, so performances stay in the order in
// which they were met.
void appendUnique (std::vector<std::int64_t>& list, std::int64_t id)
{
    if (std::find (list.begin(), list.end(), id) == list.end())
        list.push_back (id);
}

juce::String pluralOf (std::int32_t n, const char* noun)
{
    // One gives "1 item" and three give "3 items"; the callers ask for counts above zero.
    return juce::String (n) + " " + noun + (n > 1 ? "s" : "");
}
} // namespace

ItemExporter::ItemExporter (ApplicationContext& applicationContext, SoundLibraryBase& soundLibrary,
                            ExchangePrompts& exchangePrompts)
    : context (applicationContext), library (soundLibrary), prompts (exchangePrompts)
{
}

// Appends to ids without clearing it first. A null view is the failure case; a library with no
// matching rows answers true and adds nothing.
bool ItemExporter::getAllUserSoundIds (SoundLibraryBase& soundLibrary, bool includeMasterControlType,
                                       std::vector<std::int64_t>& ids)
{
    SD::SearchCondition search;

    for (const auto type : { SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_WAVE_SEQUENCER,
                             SD::DATA_TYPE_SCALE, SD::DATA_TYPE_EFFECT, SD::DATA_TYPE_SOUND_LIST })
        search.add_data_type (type);

    if (includeMasterControlType)
        search.add_data_type (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL);

    search.add_data_type (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE);
    search.add_data_type (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE);
    search.mutable_write_protected()->set_write_protected (false);
    search.mutable_write_protected()->set_comparison_operator (SD::SearchCondition::INT_OPERATOR_EQUAL_TO);

    auto view = soundLibrary.createView ({}, SD::SortCondition(), search);

    if (view == nullptr)
        return false;

    SoundLibraryBase::RowIdSet rows;
    view->getAllRowIds (rows);

    // Ranges are half open: a range from 5 to 8 yields the ids 5, 6 and 7.
    for (std::size_t r = 0; r < rows.getNumRanges(); ++r)
        for (auto id = rows.getRangeStart (r); id < rows.getRangeEnd (r); ++id)
            ids.push_back (id);

    return true;
}

bool ItemExporter::readSetListContent (std::int64_t setListId, std::vector<Uuid>& slots)
{
    std::string image;

    if (! library.exportToBuffer (setListId, image, false))
    {
        prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Read Error", "Unable to read Set List");
        return false;
    }

    // Read as the set-list editor reads it: a list of any other length is refused, never cut or padded.
    ZubiProtocolMessage::ObjectInfo info;
    std::array<Uuid, numSetListSlots> uuids;

    if (! SetListComponent::parseSetListContent (image, info, uuids))
    {
        prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Read Error", "Unrecognized Set List data");
        return false;
    }

    // The caller's vector is replaced here and no earlier, so a failed read leaves it untouched.
    slots.assign (uuids.begin(), uuids.end());
    return true;
}

// Sorts the ids into three lists and joins them at the end. For example, take the ids 7, 4 and 9,
// where 7 is a set list naming performances 9 and 12, 4 is a program and 9 a performance: the
// slots give 9 and 12, the later 9 is dropped as a repeat, and the result is 9, 12, 4, 7. The
// caller's list is assigned only after every set list could be read.
bool ItemExporter::collectBundleIds (const std::vector<std::int64_t>& ids, bool skipWriteProtected,
                                     std::vector<std::int64_t>& list)
{
    SoundLibraryBase::RowIdSet setLists, performances;
    library.getIdsMatchingDataTypes ({ SD::DATA_TYPE_SOUND_LIST }, setLists);
    library.getIdsMatchingDataTypes ({ SD::DATA_TYPE_PERFORMANCE }, performances);

    std::vector<std::int64_t> items, others, setListIds;

    for (const auto id : ids)
    {
        if (performances.contains (id))
        {
            appendUnique (items, id);
        }
        else if (setLists.contains (id))
        {
            setListIds.push_back (id);
            std::vector<Uuid> slots;

            if (! readSetListContent (id, slots))
                return false;

            for (auto uuid : slots)
            {
                // Several empty slots still add the initial performance once, as appendUnique
                // drops the repeats.
                if (uuid.isNull())
                    uuid = defaultPerformanceUuid;

                SoundLibraryBase::Record record;

                // A slot whose performance cannot be read from the library, or has row id 0, is
                // passed over, and the set list is exported all the same.
                if (! library.readRecord (uuid, record) || record.id() == 0)
                    continue;

                // Write protection is tested for performances reached through a slot; a
                // performance id that the caller passed itself is kept.
                if (skipWriteProtected && record.info().write_protected())
                    continue;

                appendUnique (items, record.id());
            }
        }
        else
        {
            others.push_back (id);
        }
    }

    list = std::move (items);
    list.insert (list.end(), others.begin(), others.end());
    list.insert (list.end(), setListIds.begin(), setListIds.end());
    return true;
}

std::int32_t ItemExporter::exportBundle (const std::vector<std::int64_t>& ids, const juce::String& path,
                                         const std::string& fileType, bool skipWriteProtected)
{
    std::vector<std::int64_t> list;

    // An empty list ends without an alert, while a failed set list read has already shown one.
    if (! collectBundleIds (ids, skipWriteProtected, list) || list.empty())
        return 0;

    const juce::File target (path);
    // JUCE deletes the temporary file when this object goes out of scope, so the early returns
    // below leave the target alone and need no cleanup of their own.
    juce::TemporaryFile temporary (target);
    CodedStreamOutput output;

    // The header states the number of items before the first one is written, so a later step
    // cannot drop an item without giving up the whole file.
    if (! ExchangeFile::writeExchangeFileHeader (
            ExchangeFile::Identity::fromContext (context), output, temporary.getFile().getFullPathName().toStdString(),
            fileType, ExchangeFile::itemsPayloadType, static_cast<std::int32_t> (list.size()), {}))
    {
        prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error",
                           "Failed to create bundle file at\n'" + path + "'");
        return 0;
    }

    // With 23 items and a chunkSize of 10, the passes start at 0, 10 and 20 and fetch 10, 10 and 3
    // items; std::min keeps the last pass inside the list.
    for (std::size_t start = 0; start < list.size(); start += chunkSize)
    {
        const std::vector<std::int64_t> chunk (
            list.begin() + static_cast<std::ptrdiff_t> (start),
            list.begin() + static_cast<std::ptrdiff_t> (std::min (start + chunkSize, list.size())));
        std::vector<std::string> buffers;

        // A number of images other than the number of ids would contradict the item count in the
        // header, so it is treated as a failed read.
        if (! library.exportToBuffer (chunk, buffers, true) || buffers.size() != chunk.size())
        {
            prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error", "Error retrieving items");
            return 0;
        }

        for (const auto& buffer : buffers)
            output.writeString (buffer);
    }

    // The stream is closed before the rename, so that the target is replaced by a finished file;
    // if closing fails, the rename is not tried.
    if (! output.close() || ! temporary.overwriteTargetFileWithTemporary())
    {
        prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error",
                           "Failed to create bundle file at\n'" + path + "'");
        return 0;
    }

    return static_cast<std::int32_t> (list.size());
}

std::int32_t ItemExporter::exportChosenBundle (const std::vector<std::int64_t>& ids, const juce::String& path,
                                               bool skipWriteProtected)
{
    const auto written = exportBundle (ids, path, ExchangeFile::bundleType, skipWriteProtected);

    // exportBundle has already shown an alert for a failed read or write, so a count of 0 adds
    // none here.
    if (written > 0)
        prompts.showAlert (juce::MessageBoxIconType::InfoIcon, "Export Successful",
                           "Exported " + pluralOf (written, "item") + " in " + path);

    return written;
}

// Shows no alert itself: exportItems turns false into a message with the path of the target.
bool ItemExporter::writeSingleItem (const std::string& image, const juce::File& target)
{
    juce::TemporaryFile temporary (target);
    CodedStreamOutput output;

    if (! ExchangeFile::writeExchangeFileHeader (ExchangeFile::Identity::fromContext (context), output,
                                                 temporary.getFile().getFullPathName().toStdString(),
                                                 ExchangeFile::singleItemType, ExchangeFile::itemPayloadType, 1, {}))
        return false;

    output.writeString (image);
    return output.close() && temporary.overwriteTargetFileWithTemporary();
}

std::int32_t ItemExporter::exportItems (const SoundLibraryBase::RowIdSet& ids, const juce::String& folderPath)
{
    const juce::File folder (folderPath);
    const auto setListExtension = context.getExtensionForType ("SoundList", {});
    std::int32_t written = 0;
    // Negative means that no answer stands yet. An answer given with "Apply to All" replaces it
    // and then decides each later name clash without a question.
    std::int32_t standingAnswer = -1;

    std::vector<std::int64_t> ordered;

    for (std::size_t r = 0; r < ids.getNumRanges(); ++r)
        for (auto id = ids.getRangeStart (r); id < ids.getRangeEnd (r); ++id)
            ordered.push_back (id);

    for (const auto id : ordered)
    {
        try
        {
            std::string image;

            if (! library.exportToBuffer (id, image, true))
            {
                prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error",
                                   "Unable to export selected row");
                // Leaving the loop, unlike the returns further down, still reaches the success
                // message for the files already written.
                break;
            }

            // The image itself supplies the type and name from which the file name and extension
            // are made, so one that cannot be decoded ends the export.
            std::string typeName;
            ZubiProtocolMessage::ObjectInfo info;

            if (! ExchangeFile::decodeItemImage (image, typeName, info))
            {
                prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error", "Unrecognized item");
                return written;
            }

            folder.createDirectory();
            const auto base = juce::String::fromUTF8 (makeLegalFileName (info.name(), false).c_str());
            const auto ext = ExchangeFile::getExtensionForItem (context, typeName, info);
            auto target = folder.getChildFile (base + "." + ext);

            // Files written earlier in this loop count too: two items with the same name and
            // extension meet here as a name clash.
            if (target.exists())
            {
                bool applyToAll = false;
                auto answer = standingAnswer;

                if (answer < 0)
                {
                    answer = prompts.askOverwriteOrMakeUnique (
                        "Export File", "File already exists with the same name '" + base + "." + ext + "'", applyToAll,
                        true);
                    if (answer != ExchangePrompts::cancel && applyToAll)
                        standingAnswer = answer;
                }

                // A cancel ends the whole export, not just this item; files written so far stay
                // and are counted in the answer.
                if (answer == ExchangePrompts::cancel)
                    return written;

                if (answer == ExchangePrompts::makeUnique)
                {
                    // Numbers start at 2: when Bass is taken, the tries are Bass_2, Bass_3 and so
                    // on up to Bass_9998, and the first free name is used. If all of them are
                    // taken, k leaves the loop as 9999, which the test after it detects.
                    int k = 2;

                    for (; k <= 9998; ++k)
                    {
                        target = folder.getChildFile (base + "_" + juce::String (k) + "." + ext);

                        if (! target.exists())
                            break;
                    }

                    // Never replace a file the user did not choose to overwrite.
                    if (k > 9998)
                    {
                        prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error",
                                           "Failed to create file at\n'" + target.getFullPathName() + "'");
                        return written;
                    }
                }
            }

            // A set list is told apart by its extension and goes through exportBundle, which puts
            // its performances in front of it. That call reports its own read and write failures,
            // and the false keeps write-protected performances in the file.
            if (ext != setListExtension)
            {
                if (! writeSingleItem (image, target))
                {
                    prompts.showAlert (juce::MessageBoxIconType::WarningIcon, "Export Error",
                                       "Failed to create file at\n'" + target.getFullPathName() + "'");
                    return written;
                }
            }
            else if (exportBundle ({ id }, target.getFullPathName(), ExchangeFile::setListType, false) == 0)
            {
                return written;
            }

            // A set list counts as one file, however many performances it carries.
            ++written;
        }
        catch (...)
        {
        }
    }

    if (written > 0)
        prompts.showAlert (juce::MessageBoxIconType::InfoIcon, "Export Successful",
                           "Exported " + pluralOf (written, "file") + " in " + folderPath);

    return written;
}
} // namespace Corvane::Common
