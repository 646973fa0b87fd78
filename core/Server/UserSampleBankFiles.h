#pragma once

#include <cstddef>
#include <string>

namespace Corvane
{
/** The files that a restore writes into the user sample bank's folder, which is the one place in
    "Internal" that clients may write: the bank's metadata file, named by the bank's UUID, and its
    PCM files, named by their reserved UUIDs. None of it throws. */
class UserSampleBankFiles
{
public:
    /** The bank's folder below the data root ("Internal/Collections/Sample/02-0000"). */
    static const std::string& folder();

    /** Whether the name (no folder) is one of the bank's files. */
    static bool isFileName (const std::string& name);

    /** Whether the name (no folder) is the bank's metadata file. */
    static bool isMetadataName (const std::string& name);

    /** Whether the bytes are a whole, valid bank metadata buffer that names a bank other than the
        user sample bank: such a file there would bring another bank's identity in. */
    static bool namesAnotherBank (const void* bytes, std::size_t size);
};
} // namespace Corvane
