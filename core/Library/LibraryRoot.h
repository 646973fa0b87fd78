#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
class GlobalProgressItem;
class ProductContext;

/** What the sound library needs of the instrument's system root: progress items that clients
    see, the sample bank code's sizes of collections and the product's decision on time stamps.
    The system root implements it, so that the library never depends on the instrument model.
    The library reaches it from the product context it is handed (the system root is both). */
class LibraryRoot
{
public:
    /** One running operation's progress item below the root's "Progress" folder; it leaves the
        folder when it is destroyed. */
    class Progress
    {
    public:
        /** Takes the item out of the folder, under the object-tree lock. */
        virtual ~Progress() = default;
        /** Adds to the done count and publishes the percentage. */
        virtual void advance (std::int64_t amount) = 0;
        /** Sets the done count and publishes the percentage. */
        virtual void setDone (std::int64_t done) = 0;
        /** The item itself, to be advanced by copies as an import's outer item (null when none). */
        virtual GlobalProgressItem* getItem() noexcept { return nullptr; }
    };

    virtual ~LibraryRoot() = default;

    /** The root behind a product context, or null when the context is no library root. */
    static LibraryRoot* of (ProductContext* context) noexcept;

    /** A new progress item named `name` with `total` steps, made under the object-tree lock. */
    virtual std::unique_ptr<Progress> createLibraryProgress (const std::string& name, std::int64_t total) = 0;

    /** Advances a caller's progress item (an import's outer one) by `amount` steps. */
    virtual void advanceLibraryProgress (GlobalProgressItem& item, std::int64_t amount) = 0;

    /** Whether objects written to the library from this context get time stamps. */
    virtual bool writesGetTimeStamps (ProductContext& context) = 0;

    /** The bytes of the files below a collection's folder (0 when it is missing); `ramSize` gets
        the sample memory its monolithic PCM file asks for, and stays as it was without one. */
    virtual std::uint64_t getCollectionFolderInfo (const std::string& collectionsFolder, const Uuid& collection,
                                                   std::uint64_t& ramSize) = 0;

    /** The sample memory of a loaded bank; 0 when no such bank is loaded. */
    virtual std::uint64_t getSampleBankMemorySize (const Uuid& collection) = 0;
};
} // namespace Corvane
