/*
 * Hands every caller one function-local static mutex, whose first-call construction C++ makes
 * thread-safe.
 */
#include "Catalogue/ResourceAccountingMutex.h"

namespace Corvane
{
std::recursive_mutex& resourceAccountingMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}
} // namespace Corvane
