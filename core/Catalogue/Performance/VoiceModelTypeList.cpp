/*
 * Gives the patch voice type descriptor one replaceable source of voice models, with a built-in
 * list as fallback, so getInstance() has a list to return even before registration. Registering
 * stores a bare pointer without ownership, so a list must be withdrawn before it is destroyed.
 */
#include "Catalogue/Performance/VoiceModelTypeList.h"

#include "Utility/ReservedUuid.h"

#include <stdexcept>

namespace Corvane
{
namespace
{
/** "Off" alone: what the descriptor reads while no voice model registry exists. */
class OffOnlyList : public VoiceModelTypeList
{
public:
    std::int32_t getNumVoiceModels() const override { return 1; }
    // The comma operator runs check() first, so an index other than 0 throws before the name is
    // returned.
    std::string getNameOf (std::int32_t index) const override { return check (index), "Off"; }
    Uuid getTypeUuidOf (std::int32_t index) const override { return check (index), ReservedUuid::forVoiceModel (0).toUuid(); }
    std::int32_t indexOfTypeUuid (const Uuid&) const override { return 0; }
    std::int32_t indexOfVoiceModelNamed (const std::string&) const override { return 0; }

private:
    static void check (std::int32_t index)
    {
        if (index != 0)
            throw std::out_of_range ("invalid vector subscript");
    }
};

const OffOnlyList offOnly;
} // namespace

std::atomic<const VoiceModelTypeList*> VoiceModelTypeList::registered { nullptr };

const VoiceModelTypeList& VoiceModelTypeList::getInstance() noexcept
{
    const auto* list = registered.load();
    return list != nullptr ? *list : offOnly;
}

void VoiceModelTypeList::setInstance (const VoiceModelTypeList* list) noexcept { registered.store (list); }

// Clears the pointer only while it still equals `list`, so an old list cannot remove its
// successor.
void VoiceModelTypeList::withdraw (const VoiceModelTypeList* list) noexcept { registered.compare_exchange_strong (list, nullptr); }
} // namespace Corvane
