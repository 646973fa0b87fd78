#pragma once

#include "common/Librarian/DatabaseListModel.h"

namespace Corvane::Common
{
/** The search and sort state of one list of stored sounds, as the load dialog, the database
    lists and the selectors' stepping buttons keep it. */
using DatabaseSearchAndSort = DatabaseListModel::SearchAndSort;
} // namespace Corvane::Common
