#pragma once

#include "Catalogue/Mixer/EffectTypeList.h"
#include "Thread/DeletedAtShutdown.h"
#include "Utility/Uuid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Corvane
{
class EffectAlgorithmBase;

/** The process-wide registry of effect algorithms. An algorithm's registry index is the value of
    an insert effect's type parameter; entry 0 (the bypass, "Off") is the fallback for every
    identifier the registry does not know. It is the list that the "Effect Type" descriptor reads
    from the moment it exists. Built before the engine threads start, read-only afterwards. */
class EffectAlgorithmManager : public DeletedAtShutdown, public EffectTypeList
{
public:
    /** The registry, created on first use with the bypass as its only entry. */
    static EffectAlgorithmManager& getInstance();

    /** Deletes every algorithm in registration order. */
    ~EffectAlgorithmManager() override;

    /** Takes an algorithm, gives it the next registry index and maps its type to that index
        unless the type is known already (the first registration of a type wins). */
    void registerAlgorithm (std::unique_ptr<EffectAlgorithmBase> algorithm, bool hidden);

    /** The number of registered algorithms. */
    std::int32_t getNumAlgorithms() const override { return static_cast<std::int32_t> (entries.size()); }
    /** The algorithm at an index; throws std::out_of_range outside the registry. */
    EffectAlgorithmBase& getAlgorithm (std::int32_t index) const;
    /** The algorithm at an index, entry 0 outside the registry: the form for the audio threads,
        which must not throw. */
    EffectAlgorithmBase& getAlgorithmOrBypass (std::int32_t index) const noexcept;
    /** True when the algorithm at an index is not offered; throws std::out_of_range outside the registry. */
    bool isHidden (std::int32_t index) const override;
    /** The first algorithm with this identifier, else entry 0; throws std::out_of_range when
        the registry is empty. */
    EffectAlgorithmBase& findAlgorithmById (const Uuid& identifier) const;

    /** The name of the algorithm at an index. */
    const char* getNameOf (std::int32_t index) const override;
    /** The identifier of the algorithm at an index. */
    Uuid getIdentifierOf (std::int32_t index) const override;
    /** The registry index of `findAlgorithmById`. */
    std::int32_t findIndexById (const Uuid& identifier) const override;

private:
    EffectAlgorithmManager();

    struct Entry
    {
        std::unique_ptr<EffectAlgorithmBase> algorithm;
        bool hidden = false;
    };

    const Entry& entryAt (std::int32_t index) const;

    std::vector<Entry> entries;
    std::map<std::int32_t, std::int32_t> indexOfType;
};
} // namespace Corvane
