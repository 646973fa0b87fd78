#pragma once

#include "Bank/Scale.pb.h"
#include "Performance/ScaleImplementationBase.h"
#include "Library/DatabaseObject.h"
#include "Storage/StorableServerObject.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
/** One scale of the sound library (data type 8): a name and an implementation of one of three
    kinds that gives every key a pitch offset relative to a base key. A scale of no known kind has
    no implementation and gives every key the offset 0. */
class Scale : public StorableServerObject<ZubiProtocolMessage::Scale, DatabaseObject<ServerObject>, 1>
{
public:
    /** A scale of the product's tree (may be none) without name or implementation. */
    explicit Scale (ProductContext* product = nullptr);
    /** Deletes the implementation. */
    ~Scale() override;

    /** "Scale". */
    const char* getTypeName() const override { return "Scale"; }
    /** True. */
    bool isStorable() const override { return true; }
    /** {8, 0}: scales. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** The product the scale belongs to. */
    ProductContext* getProduct() const override { return product; }

    /** Makes the scale a repeating octave with these offsets, from the base key upward. */
    void setOctaveOffsets (const std::array<float, 12>& offsets);
    /** True once the scale has offsets of a known kind. */
    bool hasImplementation() const noexcept { return implementation.load (std::memory_order_acquire) != nullptr; }
    /** The implementation, or null. */
    const ScaleImplementationBase* getImplementation() const noexcept { return implementation.load (std::memory_order_acquire); }
    /** The offset of `key` when the scale starts at `baseKey`; 0 without implementation. */
    float getPitchOffset (int key, int baseKey) const noexcept;
    /** The name read last. */
    const std::string& getScaleName() const noexcept { return scaleName; }

    /** The name, then the implementation's own case. */
    void writeToMessage (ZubiProtocolMessage::Scale& message) override;
    /** The name; a set case replaces the implementation with a new one of that kind. */
    void readFromMessage (const ZubiProtocolMessage::Scale& message) override;

private:
    void install (std::unique_ptr<ScaleImplementationBase> newImplementation);

    ProductContext* product;
    std::string scaleName;
    std::atomic<ScaleImplementationBase*> implementation { nullptr };
    std::vector<std::unique_ptr<ScaleImplementationBase>> retired;
};
} // namespace Corvane
