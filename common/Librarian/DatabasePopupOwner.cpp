#include "common/Librarian/DatabasePopupOwner.h"

namespace Corvane::Common
{
DatabasePopupOwner::~DatabasePopupOwner() = default;
} // namespace Corvane::Common
