/*
 * Casts a product context to its library root at run time; null stays null.
 */
#include "Library/LibraryRoot.h"

#include "Object/ProductContext.h"

namespace Corvane
{
LibraryRoot* LibraryRoot::of (ProductContext* context) noexcept
{
    return dynamic_cast<LibraryRoot*> (context);
}
} // namespace Corvane
