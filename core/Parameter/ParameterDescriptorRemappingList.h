#pragma once

#include "Parameter/ParameterDescriptorRemapping.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <memory>
#include <string_view>
#include <vector>

namespace Corvane
{
/** A set of shared remappings, found by the name of the descriptor they replace. */
class ParameterDescriptorRemappingList
{
public:
    /** The repeated message field a list is written into and read from. */
    using MessageField = google::protobuf::RepeatedPtrField<ZubiProtocolMessage::ParameterDescriptorRemapping>;

    /** Appends a remapping; one already in the list (or null) is not added. */
    void add (std::shared_ptr<ParameterDescriptorRemapping> remapping);
    /** Removes this remapping (by identity). */
    void remove (const ParameterDescriptorRemapping* remapping);
    /** Empties the list. */
    void clear() noexcept { remappings.clear(); }

    /** The first remapping whose remap-from name equals `name` exactly, or an empty pointer. */
    std::shared_ptr<ParameterDescriptorRemapping> findByName (std::string_view name) const;

    /** Appends one message per remapping, in list order. */
    void writeToMessages (MessageField& messages) const;
    /** Replaces the list by the remappings of the messages; messages of unknown kind are skipped. */
    void readFromMessages (const MessageField& messages);

    /** The remappings in list order. */
    const std::vector<std::shared_ptr<ParameterDescriptorRemapping>>& getRemappings() const noexcept { return remappings; }

private:
    std::vector<std::shared_ptr<ParameterDescriptorRemapping>> remappings;
};
} // namespace Corvane
