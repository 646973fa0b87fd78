/*
 * Implements one step of the sample row: a name display over the step, and a menu for choosing
 * another multisample. The menu is built on demand from the sound library, which is reached
 * through the step's connection, with one submenu per category. Choosing an item passes its
 * database row id to selectMultisampleRow, which looks up the UUID and writes it to the
 * connection's object. Menu callbacks run asynchronously, so they hold safe pointers to the step
 * rather than plain ones.
 */
#include "product/Panels/WaveSequenceSampleStepComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/UuidParameterConnection.h"
#include "product/Panels/WaveSequenceSampleSelector.h"

#include "API/Client/CommonProductClient.h"
#include "Catalogue/Tables/ObjectTypeTables.h"
#include "Library/SoundLibraryBase.h"
#include "Object/Object.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Sonavex
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

constexpr ObjectTypeKey multisampleObjectType = 6;

// Returns null if the connection has no context or the context has no object directory. The shared
// pointer keeps the library alive while the caller uses it.
std::shared_ptr<SoundLibraryBase> soundLibraryOf (Common::ParameterConnection& connection)
{
    auto* context = connection.getContext();
    auto* directory = context != nullptr ? context->getObjectDirectory() : nullptr;
    return directory != nullptr ? directory->shareSoundLibrary() : nullptr;
}

/** The multisamples of a main category and its sub-categories by name: row ids and names. */
std::vector<std::pair<std::int64_t, juce::String>> multisamplesOf (SoundLibraryBase& library, const ObjectCategoryInfo& categories,
                                                                   const char* category)
{
    SD::SearchCondition search;
    search.add_data_type (SD::DATA_TYPE_MULTISAMPLE);
    search.add_instrument()->set_main_category (category);
    // Each sub-category becomes a further instrument entry in the same search, set through the
    // same main category field.
    if (const auto* subCategories = categories.findSubCategories (category))
        for (const auto* subCategory : *subCategories)
            search.add_instrument()->set_main_category (subCategory);

    SD::SortCondition sort;
    auto* key = sort.add_sort_key_order();
    key->set_key (SD::SortCondition::KEY_NAME);
    key->set_order (SD::SortCondition::ORDER_ASCENDING);

    std::vector<std::pair<std::int64_t, juce::String>> rows;
    auto view = library.createView ({ SD::COLUMN_ID, SD::COLUMN_NAME }, sort, search);
    if (view == nullptr)
        return rows;

    SoundDatabaseViewBase::Records records;
    // Asks for the full result count from offset 0, so the list is not paged.
    view->readRecords (records, view->countResults(), 0);
    for (const auto& record : records)
        rows.emplace_back (record.id(), juce::String::fromUTF8 (record.info().name().data(), (int) record.info().name().size()));
    return rows;
}
} // namespace

using SampleStepComponent = WaveSequenceSampleStepListComponent::SampleStepComponent;

SampleStepComponent::SampleStepComponent (WaveSequenceSampleStepListComponent& owner, Common::ModulationManagerComponent* manager,
                                          Common::ParameterConnection* c, int lane, int stepIndex)
    : SequencerStepComponentBase (owner, c, lane, stepIndex)
{
    selector = std::make_unique<SampleSelector> (manager, c, *this);
    // The step handles the presses (selection, the held menu); the selector hears them as well.
    selector->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*selector);
    addMouseListener (selector.get(), false);
}

SampleStepComponent::~SampleStepComponent()
{
    // The step holds the selector as a mouse listener by plain pointer, so it must be removed
    // before the selector is destroyed.
    removeMouseListener (selector.get());
    selector.reset();
}

void SampleStepComponent::resized()
{
    SequencerStepComponentBase::resized();
    selector->setBounds (getLocalBounds());
}

void SampleStepComponent::setConnection (Common::ParameterConnection* newConnection)
{
    SequencerStepComponentBase::setConnection (newConnection);
    selector->setConnection (newConnection);
    selector->refreshText();
}

juce::PopupMenu SampleStepComponent::createMultisampleMenu (int& currentItemId)
{
    currentItemId = 0;
    auto* connection = getConnection();
    if (connection == nullptr)
        return {};

    // Held while the menu is built, so the step's target cannot go half-way.
    const auto target = connection->getObject();
    if (target == nullptr)
        return {};

    const auto* categories = ObjectTypeTables::getInstance().findCategoryInfo (multisampleObjectType);
    // The loop below indexes the first numMenuCategories entries without checking. A vocabulary of
    // 14 categories therefore yields an empty menu rather than a shorter one.
    if (categories == nullptr || (int) categories->categories.size() < numMenuCategories)
        return {};

    auto* uuidConnection = dynamic_cast<Common::UuidParameterConnection*> (connection);
    // Stays 0 when the connection is not a UUID connection, and then no item is ticked.
    const std::int64_t current = uuidConnection != nullptr ? uuidConnection->getSelectedDatabaseId() : 0;
    auto library = soundLibraryOf (*connection);

    juce::PopupMenu menu;
    // Ids start at 1 because JUCE reports 0 for a dismissed menu, and currentItemId uses 0 for
    // "none". They run on across submenus: if the first holds three items, the second starts at 4.
    int nextId = 1;
    const juce::Component::SafePointer<SampleStepComponent> safeThis (this);

    for (int i = 0; i < numMenuCategories; ++i)
    {
        const char* category = categories->categories[(size_t) i];
        juce::PopupMenu submenu;

        // Without a library the category submenus are still added, but empty, so the menu itself
        // is not empty.
        if (library != nullptr)
            for (const auto& [rowId, name] : multisamplesOf (*library, *categories, category))
            {
                juce::PopupMenu::Item item (name);
                item.itemID = nextId++;
                item.isTicked = current != 0 && rowId == current;
                item.action = [safeThis, id = rowId]
                {
                    if (safeThis != nullptr)
                        safeThis->selectMultisampleRow (id);
                };
                // If the current row is listed in more than one category, each entry is ticked and
                // the last one's id is kept.
                if (item.isTicked)
                    currentItemId = item.itemID;
                submenu.addItem (std::move (item));
            }

        menu.addSubMenu (category, submenu);
    }

    return menu;
}

void SampleStepComponent::showValueMenu()
{
    int currentId = 0;
    auto menu = createMultisampleMenu (currentId);
    // An empty menu returns before menuShown is set, because no callback would follow to clear it.
    if (menu.getNumItems() == 0)
        return;

    menuShown = true;
    const juce::Component::SafePointer<SampleStepComponent> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withItemThatMustBeVisible (currentId),
                        [safeThis] (int)
                        {
                            // A dismissed menu may open again on the next press.
                            if (safeThis != nullptr)
                                safeThis->menuShown = false;
                        });
}

void SampleStepComponent::selectMultisampleRow (std::int64_t rowId)
{
    // Cleared here as well as in the menu's callback, so the flag is already down when the value
    // is written.
    menuShown = false;

    auto* connection = getConnection();
    if (rowId == 0 || connection == nullptr)
        return;

    auto library = soundLibraryOf (*connection);
    Uuid uuid;
    // Gives up before any bracket is opened if there is no library, the row has no UUID, or the
    // UUID is null.
    if (library == nullptr || ! library->getUuidForRowId (rowId, uuid) || uuid.isNull())
        return;

    auto* context = connection->getContext();
    auto* client = context != nullptr ? dynamic_cast<CommonProduct::CommonProductClient*> (context->getClient()) : nullptr;
    // The bracket surrounds the write and must be closed with the number returned here. Without a
    // matching client the value is written with no bracket.
    const auto bracket = client != nullptr ? client->openActivityBracket ({}, false) : 0;

    if (auto target = connection->getObject())
        target->setValue (Value::makeUuid (uuid), 0);

    if (client != nullptr)
        client->closeActivityBracket (bracket);
}
} // namespace Corvane::Sonavex
