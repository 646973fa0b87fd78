#include "common/Librarian/NewSetListAction.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/LibrarianListComponent.h"

#include "Database/SoundList.pb.h"
#include "Library/SoundDatabaseViewBase.h"
#include "Object/ObjectDirectory.h"
#include "Storage/MessageFile.h"

#include <cctype>

namespace Corvane::Common
{
namespace
{
const char* const writeError = "Write Error";
constexpr int namesToRead = 1000;
constexpr int slotsPerSetList = 64;

// The number after "New Set List" and one more character: blanks, a sign and thousands
// separators are allowed; anything else is no number.
std::int64_t numberAfterBaseName (const std::string& name)
{
    const std::size_t start = std::string (NewSetListAction::baseName).size() + 1;

    if (name.size() <= start)
        return 0;

    std::size_t i = start;
    while (i < name.size() && std::isspace ((unsigned char) name[i]))
        ++i;

    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-'))
        negative = name[i++] == '-';

    std::int64_t value = 0;
    bool digits = false;

    for (; i < name.size(); ++i)
    {
        if (name[i] == ',')
            continue;
        if (! std::isdigit ((unsigned char) name[i]) || value > 100000000000000LL)
            return 0;
        value = value * 10 + (name[i] - '0');
        digits = true;
    }

    return digits && ! negative ? value : 0;
}
} // namespace

NewSetListAction::NewSetListAction (ApplicationContext& owningContext, const juce::String& name, LibrarianListComponent& list)
    : LibrarianItemAction (owningContext, name, list)
{
}

juce::String NewSetListAction::chooseName (const std::vector<std::string>& existingNames)
{
    if (existingNames.empty())
        return baseName;

    std::int64_t largest = 0;
    for (auto& name : existingNames)
        largest = std::max (largest, numberAfterBaseName (name));

    return juce::String (baseName) + "_" + juce::String (largest > 0 ? largest + 1 : 2);
}

bool NewSetListAction::readExistingNames (std::vector<std::string>& names)
{
    namespace SD = ZubiProtocolMessage::SoundDatabase;
    auto library = getLibrary();

    if (library == nullptr)
        return false;

    SD::SearchCondition search;
    search.add_data_type (SD::DATA_TYPE_SOUND_LIST);
    search.set_column_to_search (SD::COLUMN_NAME);
    search.set_keyword_search_option (SD::SearchCondition::KEYWORD_SEARCH_OPTION_STARTS_WITH);
    search.set_keyword (baseName);
    auto view = library->createView ({}, SD::SortCondition(), search);

    if (view == nullptr)
        return false;

    SoundDatabaseViewBase::Records records;
    view->readRecords (records, namesToRead, 0);

    for (auto& record : records)
        names.push_back (record.info().name());

    return true;
}

bool NewSetListAction::doPerform()
{
    auto library = getLibrary();
    auto* directory = context.getObjectDirectory();

    if (library == nullptr || directory == nullptr)
        return false;

    ZubiProtocolMessage::ObjectInfo info;
    info.add_instrument_main_category ("User");
    info.set_product (directory->getProductNameCode());

    if (! createdUuid.isNull())
    {
        info.set_uuid (std::string (reinterpret_cast<const char*> (createdUuid.getBytes().data()), 16));
        info.set_name (createdName.toStdString());
    }
    else
    {
        std::vector<std::string> names;
        readExistingNames (names);
        createdName = chooseName (names);
        info.set_name (createdName.toStdString());
        const auto now = (std::uint64_t) juce::Time::currentTimeMillis() / 1000;
        info.set_created_unix_time (now);
        info.set_last_modified_unix_time (now);
        info.set_last_accessed_unix_time (now);
    }

    ZubiProtocolMessage::SoundList setList;
    const auto defaultPerformance = context.getDefaultPerformanceUuid();
    const std::string slotUuid (reinterpret_cast<const char*> (defaultPerformance.getBytes().data()), 16);

    for (int slot = 0; slot < slotsPerSetList; ++slot)
        setList.add_item()->set_uuid (slotUuid);

    std::string image;

    if (! writeMessageToBuffer (image, setList, "SoundList", 0, &info))
    {
        alert (writeError, "Unable to prepare new Set List");
        return false;
    }

    SoundLibraryBase::ImportOptions options;
    SoundLibraryBase::ImportResult result;

    if (! library->importFromBuffer (image, options, result) || result.importedRecords.size() != 1)
    {
        alert (writeError, "Unable to create new Set List");
        return false;
    }

    createdUuid = result.importedRecords.front().uuid;
    checkpoint();
    RowIdSet created;
    created.addValue (result.importedRecords.front().rowId);
    selectInOwner (created);
    return true;
}

bool NewSetListAction::doUndo()
{
    auto library = getLibrary();
    std::vector<std::int64_t> ids;

    if (library == nullptr || ! library->getRowIdsForUuids ({ createdUuid }, ids) || ids.empty() || ids.front() == 0)
        return false;

    closeSetListWindow (ids.front());
    RowIdSet created;
    created.addValue (ids.front());

    if (! library->deleteSound (created))
    {
        alert ("New Set List Error", "Failed to undo New Set List");
        return false;
    }

    checkpoint();
    selectInOwner ({});
    return true;
}
} // namespace Corvane::Common
