#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Common
{
/** The backup file: an exchange file of type "Backup" whose payloads after the extended header
    are the item categories, "SystemPreferences", "Product", "Calibration" and "UserSampleBank"
    (files as a name record and a data record each). Readers go by position. */
namespace BackupFile
{
/** The payload types after the categories, in file order. */
inline constexpr const char* systemPreferencesPayload = "SystemPreferences";
inline constexpr const char* productPayload = "Product";
inline constexpr const char* calibrationPayload = "Calibration";
inline constexpr const char* userSampleBankPayload = "UserSampleBank";
/** The instrument object holding the global settings. */
inline constexpr const char* systemPreferencesPath = "|System Preferences";
/** The largest user sample bank a backup takes. */
inline constexpr std::uint64_t largestUserSampleBank = 4000000000ull;
/** The size of one sample-file transfer. */
inline constexpr std::uint64_t transferChunkBytes = 131072;

/** The folder of the user sample bank below an instrument root: root/Internal/Collections/Sample/02-0000;
    empty when the root is. */
std::string getUserSampleBankPath (const std::string& rootPath);

/** The user sample bank's reserved identifier. */
Uuid getUserSampleBankUuid();

/** The name under which a stored sample path is restored into the bank folder: its last path
    component. Empty (refused) when that is empty, "." or "..", holds a backslash, or when any
    component of the path is "..". */
std::string getRestorableSampleName (const std::string& storedPath);
} // namespace BackupFile
} // namespace Corvane::Common
