/*
 * Writes and reads the header shared by the librarian's exchange files, and reads the item records
 * behind it. A writer calls `writeExchangeFileHeader`, which lists the payloads and lets
 * `writeExtendedFileInfo` add the first record; the item records then go into the same open
 * output. Reading takes two passes that each open the file anew: `readExtendedFileInfo` decides
 * whether the file is acceptable, then `readItemRecords` collects the raw images, which
 * `decodeItemImage` can turn into a type name and description. The remaining functions derive file
 * extensions, names and folders.
 */
#include "common/Exchange/ExchangeFile.h"

#include "common/Application/ApplicationContext.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/ObjectDescription.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/ExtendedFileInfo.pb.h"
#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <algorithm>
#include <chrono>

namespace Corvane::Common::ExchangeFile
{
Identity Identity::fromContext (ApplicationContext& context)
{
    return { context.getProductName().toStdString(), context.getInstrumentVersion().toStdString() };
}

bool writeExchangeFileHeader (const Identity& identity, CodedStreamOutput& output, const std::string& path,
                              const std::string& fileType, const std::string& payloadType, std::int32_t numItems,
                              const std::string& notes)
{
    // Nothing has been written when this fails, so the caller can stop without finishing a header.
    if (! output.openFile (path, 0, true, true))
        return false;

    ZubiProtocolMessage::FileInfo fileInfo;
    makeFileInfo (fileInfo);
    // The order of the two entries is part of the format: the readers take entry 0 as the extended
    // header and entry 1 as the items. numItems must equal the number of records the caller writes
    // afterwards, because `readItemRecords` reads exactly that many.
    addPayloadInfo (fileInfo, extendedFileInfoPayloadType, 0, 0);
    addPayloadInfo (fileInfo, payloadType, 0, numItems);
    writeFileHeader (fileInfo, output);
    writeExtendedFileInfo (identity, output, fileType, notes);
    return true;
}

void writeExtendedFileInfo (const Identity& identity, CodedStreamOutput& output, const std::string& fileType,
                            const std::string& notes)
{
    ZubiProtocolMessage::ExtendedFileInfo info;
    info.set_file_type (fileType);
    info.set_product_name (identity.productName);

    if (! identity.productVersion.empty())
        info.set_product_version (identity.productVersion);

    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Whole seconds are stored and the rest is cut off: 2,500,000 microseconds become 2.
    info.set_creation_unix_time (static_cast<std::uint64_t> (micros / 1000000));
    info.set_user_notes (notes);
    output.writeMessage (info);
}

bool readExtendedFileInfo (const std::string& path, const std::string& productName,
                           const std::vector<std::string>& acceptedTypes, int lowest, int highest, HeaderInfo& result)
{
    try
    {
        CodedStreamInput input;
        ZubiProtocolMessage::FileInfo fileInfo;

        if (! input.openFile (path, 0) || ! readFileHeader (fileInfo, input))
            return false;

        // An empty payload list gives -1, which any lowest of 0 or more rejects before entry 0 is
        // accessed below. A file begun by `writeExchangeFileHeader` lists two payloads and so
        // gives 1.
        const int payloadsAfterFirst = fileInfo.payload_info_size() - 1;

        if (payloadsAfterFirst < lowest || payloadsAfterFirst > highest)
            return false;

        const auto& first = fileInfo.payload_info (0);

        if (first.type() != extendedFileInfoPayloadType || first.version() != 0)
            return false;

        ZubiProtocolMessage::ExtendedFileInfo extended;

        // The container header has been consumed by now, so the next record is the extended
        // header.
        if (! input.readMessage (extended) || extended.product_name() != productName)
            return false;

        if (std::find (acceptedTypes.begin(), acceptedTypes.end(), extended.file_type()) == acceptedTypes.end())
            return false;

        // Filled only after every check has passed; a file refused above leaves result as it was.
        result.fileType = extended.file_type();
        result.productVersion = extended.product_version();
        result.creationUnixTime = static_cast<std::int64_t> (extended.creation_unix_time());
        // juce::Time counts milliseconds, hence the factor of 1000 on the stored seconds.
        result.creationTime = juce::Time (result.creationUnixTime * 1000).toString (true, true);
        result.notes = extended.user_notes();
        result.payloadItemCounts.clear();

        for (int i = 1; i < fileInfo.payload_info_size(); ++i)
            result.payloadItemCounts.push_back (fileInfo.payload_info (i).num_items());

        return true;
    }
    catch (...)
    {
        // Anything thrown while opening or parsing counts as an unacceptable file, which keeps the
        // promise never to throw.
        return false;
    }
}

bool readItemRecords (const std::string& path, std::vector<std::string>& items)
{
    CodedStreamInput input;
    ZubiProtocolMessage::FileInfo fileInfo;

    // At least two entries are needed because entry 1 is accessed below. `skipRecord` steps over
    // the extended header, leaving the input at the first item.
    if (! input.openFile (path, 0) || ! readFileHeader (fileInfo, input) || fileInfo.payload_info_size() < 2 ||
        ! input.skipRecord())
        return false;

    const auto count = fileInfo.payload_info (1).num_items();

    if (count < 0)
        return false;

    // No reservation by the announced count: a crafted count must not allocate; the reader
    // refuses a record longer than the bytes left before reading it.
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string bytes;

        if (! input.readString (bytes))
            return false;

        // Records are appended: items already in the vector stay, and those read before a failure
        // remain in it when false is returned.
        items.push_back (std::move (bytes));
    }

    return true;
}

bool decodeItemImage (const std::string& image, std::string& typeName, ZubiProtocolMessage::ObjectInfo& info)
{
    try
    {
        // The type name and the description come from the same pass over the image; a throw while
        // decoding is reported as false, like a plain refusal.
        return readObjectInfoFromBuffer (image, info, &typeName);
    }
    catch (...)
    {
        return false;
    }
}

juce::String getExtensionForItem (ApplicationContext& context, const std::string& typeName,
                                  const ZubiProtocolMessage::ObjectInfo& info)
{
    // An item without additional types passes an empty lane, since element 0 may only be accessed
    // when the list has one.
    const juce::String lane =
        info.additional_type_size() > 0 ? juce::String (info.additional_type (0)) : juce::String();
    return context.getExtensionForType (typeName, lane);
}

juce::String makeValidFileName (const juce::String& name)
{
    return name.removeCharacters ("<>:/|?*\"\\");
}

juce::String makeValidFilePath (const juce::String& path)
{
    // Without a slash the index is -1, so the folder part is empty and the whole text is cleaned
    // as a name. For "/x/a:b?" the index is 2, giving "/x/" and "ab".
    const int slash = path.lastIndexOfChar ('/');
    return path.substring (0, slash + 1) + makeValidFileName (path.substring (slash + 1));
}

juce::String getFileNamePart (const juce::String& path)
{
    // A path without a slash comes back whole.
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String getDocumentsFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}
} // namespace Corvane::Common::ExchangeFile
