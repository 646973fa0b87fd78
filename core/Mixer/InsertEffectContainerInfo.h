#pragma once

#include <cstdint>

namespace Corvane
{
class ProductContext;

/** What an effect knows of the rack that holds it: the rack's product and kind (1 a track's rack,
    3 an audio output's rack). Stand-in: the insert effect group completes it (signal selectors). */
class InsertEffectContainerInfo
{
public:
    /** A rack of `kind` in `product`. */
    InsertEffectContainerInfo (ProductContext* product, std::int32_t kind) noexcept : product (product), kind (kind) {}
    /** Destroys the record. */
    virtual ~InsertEffectContainerInfo() = default;

    /** The rack's product. */
    virtual ProductContext* getProduct() const { return product; }
    /** 1 in a track's effect rack, 3 in an audio output's. */
    std::int32_t getContainerKind() const noexcept { return kind; }

private:
    ProductContext* product;
    std::int32_t kind;
};
} // namespace Corvane
