#include "Container/SparseSet.h"

namespace Corvane
{
template class SparseSet<std::int64_t>;
template class SparseSet<std::int32_t>;
} // namespace Corvane
