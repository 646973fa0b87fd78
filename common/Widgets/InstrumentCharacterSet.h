#pragma once

namespace Corvane::Common
{
/** The characters the instrument shows and stores in names, authors, collections and notes. */
inline constexpr const char* instrumentCharacterSet =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:;\"!?,-.~/&'+<=>@#$%*()_[]|";

/** The longest name the instrument keeps, in characters. */
inline constexpr int maximumNameLength = 24;
} // namespace Corvane::Common
