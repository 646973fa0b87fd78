#pragma once

#include "Database/SoundListBase.h"
#include "Database/SoundListSlot.h"

#include <array>
#include <memory>

namespace Corvane
{
/** "Set List": the sound list the performer plays through, with the child "Items" holding its
    64 slots A1 to D16 in slot order, each the row id of a program or performance (0: empty). It
    is stored with exactly 64 items. */
class SetList : public SoundListBase
{
public:
    /** An empty set list named "Set List". */
    SetList();
    /** Detaches "Items" and its slots. */
    ~SetList() override;

    /** The slot at `index` (0 to 63), or null outside. */
    Item* getItem (int index) const noexcept;
    /** "Items". */
    ServerObject& getItems() noexcept { return items; }

    /** The common fields, then the 64 slots in order. */
    void writeToMessage (ZubiProtocolMessage::SoundList& message) override;
    /** The common fields, then the slots in order; slots the message lacks become empty and
        items beyond the 64th are ignored. */
    void readFromMessage (const ZubiProtocolMessage::SoundList& message) override;

private:
    ServerObject items { "Items" };
    std::array<std::unique_ptr<Item>, SoundListSlot::count> slots;
};
} // namespace Corvane
