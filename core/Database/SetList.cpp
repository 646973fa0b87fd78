/*
 * Gives the set list its fixed row of slots under "Items" and moves their values to and from a
 * message. The array owns the slots and the object tree refers to them too, so the destructor must
 * undo what the constructor attached.
 */
#include "Database/SetList.h"

#include <string>

namespace Corvane
{
namespace
{
// Objects keep their name as a pointer, so the slot names live as long as the process.
const std::array<std::string, SoundListSlot::count>& slotNames()
{
    static const auto names = []
    {
        std::array<std::string, SoundListSlot::count> result;
        for (int index = 0; index < SoundListSlot::count; ++index)
            result[static_cast<std::size_t> (index)] = SoundListSlot::getName (index);
        return result;
    }();
    return names;
}
} // namespace

SetList::SetList() : SoundListBase ("Set List")
{
    for (std::size_t index = 0; index < slots.size(); ++index)
    {
        slots[index] = std::make_unique<Item> (slotNames()[index].c_str());
        items.addChild (slots[index].get());
    }
    addChild (&items);
}

SetList::~SetList()
{
    // Without this, `slots`, declared last and so destroyed first, would be gone while `items`
    // still listed them. `items` itself is a member and leaves the base's child list before the
    // base destructor runs.
    items.removeChildrenInternal (0, items.getNumChildren(), false);
    if (const auto index = indexOfChild (&items); index >= 0)
        removeChildrenInternal (index, 1, false);
}

SoundListBase::Item* SetList::getItem (int index) const noexcept
{
    if (index < 0 || index >= SoundListSlot::count)
        return nullptr;
    return slots[static_cast<std::size_t> (index)].get();
}

void SetList::writeToMessage (ZubiProtocolMessage::SoundList& message)
{
    writeCommonFields (message);
    for (const auto& slot : slots)
        slot->writeToMessage (*message.add_item());
}

void SetList::readFromMessage (const ZubiProtocolMessage::SoundList& message)
{
    readCommonFields (message);
    for (int index = 0; index < SoundListSlot::count; ++index)
    {
        auto& slot = *slots[static_cast<std::size_t> (index)];
        // A message of 10 items fills slots 0 to 9 and sets 10 to 63 to 0, so no slot keeps its
        // earlier value.
        if (index < message.item_size())
            slot.readFromMessage (message.item (index));
        else
            slot.setValue (Value::makeInt64 (0), ChangeType::direct);
    }
}
} // namespace Corvane
