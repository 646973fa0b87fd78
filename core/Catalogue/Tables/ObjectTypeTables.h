#pragma once

#include "Catalogue/Tables/ObjectCategoryInfo.h"
#include "Catalogue/Tables/ObjectTypeInfo.h"

#include <map>

namespace Corvane
{
/** The object-type and sound-category tables of the librarian: built once during static
    initialisation and read-only afterwards, so any thread may read them without a lock. */
class ObjectTypeTables
{
public:
    /** One record per object type. */
    std::map<ObjectTypeKey, ObjectTypeInfo> typeInfos;

    /** The category record of every type that has categories. */
    std::map<ObjectTypeKey, ObjectCategoryInfo> categoryInfos;

    /** The record of the type, or null when the key is absent. */
    const ObjectTypeInfo* findTypeInfo (ObjectTypeKey key) const;

    /** The category record of the type, or null when it has none. */
    const ObjectCategoryInfo* findCategoryInfo (ObjectTypeKey key) const;

    /** The process-wide tables, filled by the product's builder before main runs. */
    static const ObjectTypeTables& getInstance();
};

/** Text left in the additional type of the value lanes whose lane name only a product knows. */
inline constexpr const char* additionalTypePlaceholder = "derived class must set additional type";

/** Enters what every product shares: type keys 0 to 11 and their categories; clears both maps first. */
void buildObjectTypeTables (ObjectTypeTables& tables);

namespace Sonavex
{
/** Builds the shared tables, then completes them with this product's lane names and types 12 to 14. */
void buildSonavexObjectTypeTables (ObjectTypeTables& tables);
} // namespace Sonavex
} // namespace Corvane
