#pragma once

#include <cstdint>
#include <string>

/** Small file helpers shared by the sound library and the librarian. None of them throws. */
namespace Corvane
{
/** The text made usable as a file name: the characters " # @ , ; : < > * ^ | ? \ / . and line
    breaks removed (blanks and tabs too when removeBlanks is set), at most 128 characters kept,
    trailing white space removed. */
std::string makeLegalFileName (const std::string& text, bool removeBlanks);

/** The number of files below the folder, at any depth; first-level folders count as one each
    too when countFolders is set. What was counted before an error is answered. */
std::int32_t countFilesInFolder (const std::string& folderPath, bool countFolders);

/** The sum over all files below the folder of their sizes rounded up to whole blocks. */
std::int32_t getFolderSizeInBlocks (const std::string& folderPath, std::int64_t blockSize);

/** True for an existing folder; false also when the test fails. */
bool isDirectoryNoThrow (const std::string& path);
} // namespace Corvane
