#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** Small file helpers shared by the sound library and the librarian. None of them throws. */
namespace Corvane
{
/** The longest name of one file or folder that the file system takes, in bytes. */
constexpr std::size_t maxFileNameBytes = 255;

/** The most names a path below the data folder holds, and the most levels a walk of a folder goes
    down: what is deeper is refused when it would be made and when it is walked, so that a walk costs
    what it returns and a listing stays within what a client's parser takes. */
constexpr int maxFolderDepth = 64;

/** The text made usable as a file name: the characters " # @ , ; : < > * ^ | ? \ / . and line
    breaks removed (blanks and tabs too when removeBlanks is set), at most 128 characters and at
    most maxBytes bytes kept (never part of a character), trailing white space removed. */
std::string makeLegalFileName (const std::string& text, bool removeBlanks, std::size_t maxBytes = maxFileNameBytes);

/** The UTF-8 text cut to at most maxBytes bytes, never inside a character. */
std::string cutToBytes (const std::string& text, std::size_t maxBytes);

/** The number of files below the folder, down to `maxFolderDepth` levels; first-level folders
    count as one each too when countFolders is set. What was counted before an error is answered. */
std::int32_t countFilesInFolder (const std::string& folderPath, bool countFolders);

/** The sum over all files below the folder (down to `maxFolderDepth` levels) of their sizes
    rounded up to whole blocks. */
std::int32_t getFolderSizeInBlocks (const std::string& folderPath, std::int64_t blockSize);

/** True for an existing folder; false also when the test fails. */
bool isDirectoryNoThrow (const std::string& path);
} // namespace Corvane
