/*
 * Finds the mixer by casting the product context to MixerOwner; a null product gives null too.
 */
#include "Mixer/MixerOwner.h"

#include "Object/ProductContext.h"

namespace Corvane
{
Mixer* MixerOwner::findMixer (const ProductContext* product)
{
    const auto* owner = dynamic_cast<const MixerOwner*> (product);
    return owner != nullptr ? owner->getMixer() : nullptr;
}
} // namespace Corvane
