#pragma once

#include "Library/SoundLibraryBase.h"

namespace Corvane
{
class DynamicObjectPoolManager;

/** Evicts every idle pool object when the sound library deletes sample collections, since their
    samples may be gone. The pool manager cannot see the library, so the system root keeps one of
    these beside it, listening for as long as it lives. */
class SampleCollectionEvictor : public SoundLibraryBase::Listener
{
public:
    /** Starts listening to the process's sound library, when one exists. */
    explicit SampleCollectionEvictor (DynamicObjectPoolManager& manager);
    /** Leaves the library's listeners when the library still exists. */
    ~SampleCollectionEvictor() override;

    SampleCollectionEvictor (const SampleCollectionEvictor&) = delete;
    SampleCollectionEvictor& operator= (const SampleCollectionEvictor&) = delete;

    /** Evicts every idle pool object. */
    void sampleCollectionRemoved (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections) override;

private:
    DynamicObjectPoolManager& manager;
};
} // namespace Corvane
