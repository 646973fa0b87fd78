#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZubiProtocolMessage
{
class ObjectInfo;
}

namespace Corvane
{
class CodedStreamOutput;
}

namespace Corvane::Common
{
class ApplicationContext;

/** The librarian's exchange files (single items, bundles, set-list files and backups): a storage
    container whose payload 0 is the extended header naming the product, the file kind and the
    time of writing, followed by the item records. Also the small file utilities the librarian's
    choosers share. Nothing here keeps state. */
namespace ExchangeFile
{
/** The `file_type` of a file holding one exported item. */
inline constexpr const char* singleItemType = "SingleItem";
/** The `file_type` of a bundle of items. */
inline constexpr const char* bundleType = "Bundle";
/** The `file_type` of a set list with its performances. */
inline constexpr const char* setListType = "SetList";
/** The `file_type` of a backup. */
inline constexpr const char* backupType = "Backup";
/** The payload type of the extended header. */
inline constexpr const char* extendedFileInfoPayloadType = "ExtendedFileInfo";
/** The item payload type of a single-item file. */
inline constexpr const char* itemPayloadType = "Item";
/** The item payload type of bundles and set-list files. */
inline constexpr const char* itemsPayloadType = "Items";

/** Who writes a header: the product name and the connected instrument's version (empty: none). */
struct Identity
{
    std::string productName;    ///< the application's product name
    std::string productVersion; ///< the instrument's version text; empty leaves the field unset

    /** The context's product name and the connected instrument's version. */
    static Identity fromContext (ApplicationContext& context);
};

/** What `readExtendedFileInfo` found. */
struct HeaderInfo
{
    std::string fileType;                        ///< the accepted file type that matched
    std::string productVersion;                  ///< the writer's instrument version; empty when unset
    std::int64_t creationUnixTime = 0;           ///< seconds since 1970
    juce::String creationTime;                   ///< the creation time as a local date and time
    std::string notes;                           ///< the user's notes
    std::vector<std::int32_t> payloadItemCounts; ///< num_items of every payload after the first
};

/** Opens path for writing (truncating, creating missing folders) and writes the container header
    listing "ExtendedFileInfo" and {payloadType, numItems}, then the extended header. False when
    the file cannot be opened; otherwise the output stays open for the item records. */
bool writeExchangeFileHeader (const Identity& identity, CodedStreamOutput& output, const std::string& path,
                              const std::string& fileType, const std::string& payloadType, std::int32_t numItems,
                              const std::string& notes);

/** Writes the extended header as one record, stamped with the current time. */
void writeExtendedFileInfo (const Identity& identity, CodedStreamOutput& output, const std::string& fileType,
                            const std::string& notes);

/** Reads and checks a file's container header and extended header: the payload count after the
    first within [lowest, highest], payload 0 "ExtendedFileInfo" version 0, the product name
    exactly productName and the file type exactly one of acceptedTypes. False on any mismatch or
    unreadable byte; never throws. */
bool readExtendedFileInfo (const std::string& path, const std::string& productName,
                           const std::vector<std::string>& acceptedTypes, int lowest, int highest, HeaderInfo& info);

/** Reads the item records of an exchange file that `readExtendedFileInfo` accepted: every record
    of payload 1. False when the file cannot be opened or a record is short or malformed. */
bool readItemRecords (const std::string& path, std::vector<std::string>& items);

/** The storage type name and description of a stored-object image; false when it does not decode. */
bool decodeItemImage (const std::string& image, std::string& typeName, ZubiProtocolMessage::ObjectInfo& info);

/** The file extension of an item: the context's extension for its type, with the first
    additional type naming the lane. */
juce::String getExtensionForItem (ApplicationContext& context, const std::string& typeName,
                                  const ZubiProtocolMessage::ObjectInfo& info);

/** name without any of the characters < > : / | ? * " \ (dropped, not replaced). */
juce::String makeValidFileName (const juce::String& name);

/** path with only its file name (after the last '/') cleaned by `makeValidFileName`. */
juce::String makeValidFilePath (const juce::String& path);

/** The part of a path after its last '/'. */
juce::String getFileNamePart (const juce::String& path);

/** The user's documents folder, or empty when the system gives none. */
juce::String getDocumentsFolder();
} // namespace ExchangeFile
} // namespace Corvane::Common
