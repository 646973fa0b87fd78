#pragma once

#include "Database/SoundDatabaseRecord.pb.h"
#include "Storage/ObjectInfo.pb.h"
#include "Utility/Uuid.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Corvane::Common
{
/** The metadata that the librarian's inspector shows for a selection of records, and the object
    information that an edit of it writes back. */
class InspectorMetadata
{
public:
    /** A database record. */
    using Record = ZubiProtocolMessage::SoundDatabase::Record;
    /** A record's object information. */
    using ObjectInfo = ZubiProtocolMessage::ObjectInfo;

    /** Shown for a field whose values differ over the selection; never written. */
    static constexpr const char* multipleValuesText = "<Multiple Values>";
    /** Shown in the category boxes over records of different kinds; never written. */
    static constexpr const char* multipleTypesText = "<Multiple Types>";

    /** The common values of the records, in their order: a text that differs between records is
        `multipleValuesText`; `uuids` lists every record's UUID. */
    static InspectorMetadata summarise (const google::protobuf::RepeatedPtrField<Record>& records);

    /** The fields of an edit; a field without a value takes no part. */
    struct Edit
    {
        std::optional<juce::String> name, author, collection, note, category1, category2;
    };

    /** One record paired with the info it gets. */
    struct Update
    {
        ObjectInfo oldInfo, newInfo;
    };

    /** Applies an edit to the records whose UUIDs are selected, in the order of `selectedUuids`;
        a selected UUID without a record is skipped. With more than one selected UUID the name gets
        "_" and the object's position from 1. A changed object gets the time `now` as its modified
        and accessed time (and created time when it had none); a set list gets `productCode`. */
    static std::vector<Update> applyEdit (const std::vector<Uuid>& selectedUuids, const std::vector<Record>& records, const Edit& edit,
                                          std::uint64_t now, const std::string& productCode);

    /** The text with only the characters that metadata may hold, cut first to `maximumLength`. */
    static juce::String toMetadataText (const juce::String& text, int maximumLength);

    juce::String name, author, collection, note, category1, category2; ///< the common texts
    int dataType = 0;                                                   ///< the first record's data type
    juce::String additionalType;                                        ///< the first record's additional type, "None" without one
    bool typesDiffer = false;                                           ///< the records' data types differ
    bool additionalTypesDiffer = false;                                 ///< the records' additional types differ
    bool anyWriteProtected = false;                                     ///< a record is write-protected
    std::vector<Uuid> uuids;                                            ///< the records' UUIDs in their order
};
} // namespace Corvane::Common
