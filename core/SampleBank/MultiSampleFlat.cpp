/*
 * Binds a multisample to its metadata table and reads name, author, UUID and type code from there
 * on request. The table must therefore outlive this object, and init must come before those
 * getters, which use the pointer unchecked. Key zones and categories are built once in init.
 */
#include "SampleBank/MultiSampleFlat.h"

#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankMetadata_generated.h"

namespace Corvane
{
void MultiSampleFlat::init (const ZubiBankMetadata::MultiSample* multiSampleTable, SampleBankBase* owningBank, int position)
{
    table = multiSampleTable;
    bank = owningBank;
    index = position;
    const auto* zones = table->keyZones();
    // Sized once and not grown afterwards, so pointers from getKeyZone last until another init.
    keyZones = std::vector<MultiSampleKeyZoneFlat> (zones != nullptr ? zones->size() : 0);
    for (std::size_t k = 0; k < keyZones.size(); ++k)
    {
        const auto* zone = zones->Get (flatbuffers::uoffset_t (k));
        // A zone without a sample reference falls back to the bank's sample 0.
        const int sampleIndex = zone->sample() != nullptr ? zone->sample()->index() : 0;
        keyZones[k].init (zone, bank->getSample (sampleIndex));
    }
    if (table->categories() != nullptr)
        for (const auto* category : *table->categories())
            categories.push_back (category != nullptr ? category->str() : std::string());
}

std::string MultiSampleFlat::getName() const { return table->name() != nullptr ? table->name()->str() : std::string(); }

std::string MultiSampleFlat::getAuthor() const { return table->author() != nullptr ? table->author()->str() : std::string ("Zubi"); }

MultiSampleKeyZoneBase* MultiSampleFlat::getKeyZone (int zone)
{
    return zone >= 0 && std::size_t (zone) < keyZones.size() ? &keyZones[std::size_t (zone)] : nullptr;
}

Uuid MultiSampleFlat::getUuid() const
{
    const auto* bytes = table->uuid();
    // A UUID of the wrong length is treated as absent.
    if (bytes != nullptr && bytes->size() == Uuid::size)
        return Uuid::fromBytes (bytes->data(), Uuid::size);
    return MultiSampleBase::getUuid();
}

int MultiSampleFlat::getTypeCode() const { return std::int8_t (table->typeCode()); }
} // namespace Corvane
