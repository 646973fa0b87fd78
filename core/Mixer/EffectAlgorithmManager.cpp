/*
 * Keeps the process-wide list of effect algorithms and finds them by index or identifier. The
 * first getInstance() call creates it and publishes it as the effect type list. Its constructor
 * registers the bypass, so index 0 is taken before any other registration. Throwing lookups go
 * through entryAt(), while getAlgorithmOrBypass() falls back to entry 0.
 */
#include "Mixer/EffectAlgorithmManager.h"

#include "Mixer/EffectAlgorithmBypass.h"
#include "Thread/SingletonHolder.h"

#include <stdexcept>

namespace Corvane
{
namespace
{
SingletonHolder<EffectAlgorithmManager> holder;
} // namespace

EffectAlgorithmManager& EffectAlgorithmManager::getInstance()
{
    return holder.get ("EffectAlgorithmManager", [] {
        auto* created = new EffectAlgorithmManager();
        EffectTypeList::setInstance (created);
        return created;
    });
}

EffectAlgorithmManager::EffectAlgorithmManager()
{
    registerAlgorithm (std::make_unique<EffectAlgorithmBypass>(), false);
}

EffectAlgorithmManager::~EffectAlgorithmManager()
{
    // Both global references are withdrawn before the entries are destroyed, so neither leads to a
    // registry that is being emptied.
    EffectTypeList::withdraw (this);
    holder.forget (this);
    for (auto& entry : entries)
        entry.algorithm.reset();
    indexOfType.clear();
}

void EffectAlgorithmManager::registerAlgorithm (std::unique_ptr<EffectAlgorithmBase> algorithm, bool hidden)
{
    if (algorithm == nullptr)
        return;
    // The size before the push is the new index: the bypass gets 0, the next algorithm 1. Index
    // and type are handled before the move, which leaves the pointer null.
    const auto index = getNumAlgorithms();
    algorithm->setRegistryIndex (index);
    indexOfType.emplace (algorithm->getAlgorithmType(), index);
    entries.push_back ({ std::move (algorithm), hidden });
}

const EffectAlgorithmManager::Entry& EffectAlgorithmManager::entryAt (std::int32_t index) const
{
    if (index < 0 || index >= getNumAlgorithms())
        throw std::out_of_range ("invalid vector subscript");
    return entries[static_cast<std::size_t> (index)];
}

EffectAlgorithmBase& EffectAlgorithmManager::getAlgorithm (std::int32_t index) const { return *entryAt (index).algorithm; }

EffectAlgorithmBase& EffectAlgorithmManager::getAlgorithmOrBypass (std::int32_t index) const noexcept
{
    // Tests the range itself because an exception leaving a noexcept function would end the
    // process. With two entries, both -1 and 2 give entry 0.
    const bool inside = index >= 0 && index < getNumAlgorithms();
    return *entries[inside ? static_cast<std::size_t> (index) : 0].algorithm;
}

bool EffectAlgorithmManager::isHidden (std::int32_t index) const { return entryAt (index).hidden; }

EffectAlgorithmBase& EffectAlgorithmManager::findAlgorithmById (const Uuid& identifier) const
{
    for (const auto& entry : entries)
        if (entry.algorithm->getAlgorithmId() == identifier)
            return *entry.algorithm;
    return getAlgorithm (0);
}

const char* EffectAlgorithmManager::getNameOf (std::int32_t index) const { return getAlgorithm (index).getName(); }

Uuid EffectAlgorithmManager::getIdentifierOf (std::int32_t index) const { return getAlgorithm (index).getAlgorithmId(); }

std::int32_t EffectAlgorithmManager::findIndexById (const Uuid& identifier) const
{
    // An unknown identifier yields 0, the same result as the bypass's own identifier.
    return findAlgorithmById (identifier).getRegistryIndex();
}
} // namespace Corvane
