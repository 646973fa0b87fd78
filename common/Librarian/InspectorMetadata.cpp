#include "common/Librarian/InspectorMetadata.h"

#include "common/Application/StartupTables.h"

#include <map>

namespace Corvane::Common
{
namespace
{
juce::String textOf (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

juce::String categoryOf (const ZubiProtocolMessage::ObjectInfo& info, int index)
{
    return index < info.instrument_main_category_size() ? textOf (info.instrument_main_category (index)) : juce::String();
}

void merge (juce::String& common, const juce::String& value)
{
    if (common != value)
        common = InspectorMetadata::multipleValuesText;
}

bool assign (std::string& field, const juce::String& value)
{
    const auto text = value.toStdString();

    if (field == text)
        return false;

    field = text;
    return true;
}

Uuid uuidOf (const ZubiProtocolMessage::ObjectInfo& info)
{
    return Uuid::fromBytes (info.uuid().data(), info.uuid().size());
}
} // namespace

juce::String InspectorMetadata::toMetadataText (const juce::String& text, int maximumLength)
{
    return text.substring (0, maximumLength).retainCharacters (allowedMetadataCharacters);
}

InspectorMetadata InspectorMetadata::summarise (const google::protobuf::RepeatedPtrField<Record>& records)
{
    InspectorMetadata summary;
    bool first = true;

    for (auto& record : records)
    {
        const auto& info = record.info();
        const auto additional = info.additional_type_size() > 0 ? textOf (info.additional_type (0)) : juce::String ("None");
        summary.uuids.push_back (uuidOf (info));

        if (first)
        {
            summary.name = textOf (info.name());
            summary.author = textOf (info.author());
            summary.collection = textOf (info.collection_name());
            summary.note = textOf (info.note());
            summary.category1 = categoryOf (info, 0);
            summary.category2 = categoryOf (info, 1);
            summary.dataType = record.data_type();
            summary.additionalType = additional;
            summary.anyWriteProtected = info.write_protected();
            first = false;
            continue;
        }

        merge (summary.name, textOf (info.name()));
        merge (summary.author, textOf (info.author()));
        merge (summary.collection, textOf (info.collection_name()));
        merge (summary.note, textOf (info.note()));
        merge (summary.category1, categoryOf (info, 0));
        merge (summary.category2, categoryOf (info, 1));
        summary.typesDiffer = summary.typesDiffer || record.data_type() != summary.dataType;
        summary.additionalTypesDiffer = summary.additionalTypesDiffer || additional != summary.additionalType;
        summary.anyWriteProtected = summary.anyWriteProtected || info.write_protected();
    }

    return summary;
}

std::vector<InspectorMetadata::Update> InspectorMetadata::applyEdit (const std::vector<Uuid>& selectedUuids, const std::vector<Record>& records,
                                                                     const Edit& edit, std::uint64_t now, const std::string& productCode)
{
    // Paired by UUID: a record that is gone must not take another object's edit.
    std::map<Uuid, const Record*> byUuid;
    for (auto& record : records)
        byUuid[uuidOf (record.info())] = &record;

    std::vector<Update> updates;
    const bool numbered = selectedUuids.size() > 1;

    for (std::size_t i = 0; i < selectedUuids.size(); ++i)
    {
        const auto found = byUuid.find (selectedUuids[i]);

        if (found == byUuid.end())
            continue;

        const auto& record = *found->second;
        auto& update = updates.emplace_back();
        update.oldInfo = record.info();
        update.newInfo = record.info();
        auto& info = update.newInfo;
        bool changed = false;

        if (edit.name)
            changed |= assign (*info.mutable_name(), numbered ? *edit.name + "_" + juce::String ((int) i + 1) : *edit.name);
        if (edit.author)
            changed |= assign (*info.mutable_author(), *edit.author);
        if (edit.collection)
            changed |= assign (*info.mutable_collection_name(), *edit.collection);
        if (edit.note)
            changed |= assign (*info.mutable_note(), *edit.note);

        if (edit.category1 || edit.category2)
        {
            while (info.instrument_main_category_size() < 2)
                info.add_instrument_main_category();
            if (edit.category1)
                changed |= assign (*info.mutable_instrument_main_category (0), *edit.category1);
            if (edit.category2)
                changed |= assign (*info.mutable_instrument_main_category (1), *edit.category2);
        }

        if (record.data_type() == ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST)
            info.set_product (productCode);

        if (changed)
        {
            if (info.created_unix_time() == 0)
                info.set_created_unix_time (now);
            info.set_last_modified_unix_time (now);
            info.set_last_accessed_unix_time (now);
        }
    }

    return updates;
}
} // namespace Corvane::Common
