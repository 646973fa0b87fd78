/*
 * Walks stored sound messages down to their sample references and swaps each UUID through a table,
 * or lists the references by name. Performances lead to programs and programs to patches, which go
 * to the library root because their data depends on the voice model. Multisample sets and piano
 * types are walked here directly, down to the one function that changes a reference. Counts add up
 * on the way back, and log lines are appended to the caller's string.
 */
#include "Library/SampleReferenceRemapper.h"

#include "Library/LibraryRoot.h"
#include "Library/SoundTypes.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/Performance.pb.h"
#include "Bank/Program.pb.h"
#include "SubRate/Components/RvxPianoType/RvxPianoType.pb.h"

#include <algorithm>
#include <vector>

namespace Corvane
{
namespace M = ZubiProtocolMessage;

int SampleReferenceRemapper::remapSampleReference (M::SampleReference& reference, const RemapTable& table, std::string& log)
{
    const auto& bytes = reference.uuid();
    // A short value has no key: what it holds is shown, and nothing past its end is read.
    Uuid::Bytes keyBytes {};
    // A 5-byte value fills the first 5 key bytes and leaves the other 11 zero; of a longer value
    // just the leading bytes count.
    std::copy_n (bytes.begin(), std::min (bytes.size(), keyBytes.size()), keyBytes.begin());
    const Uuid key (keyBytes);

    // A short value skips the lookup, so its zero-padded key cannot match a table entry by chance.
    const auto found = bytes.size() >= Uuid::size ? table.find (key) : table.end();
    if (found == table.end())
    {
        log += "ERROR: Unable to remap unknown sample reference '" + key.toString() + "'\n";
        return 0;
    }
    if (found->second == key)
        return 0;

    // The variable bytes refers to the field overwritten here; key is a copy, so the log line
    // below can still name the old UUID.
    reference.set_uuid (uuidToBinaryString (found->second));
    log += "Remapped '" + key.toString() + "' to '" + found->second.toString() + "'\n";
    return 1;
}

int SampleReferenceRemapper::remapMultiSampleSetReferences (M::MultiSampleSet& set, const RemapTable& table, std::string& log)
{
    int count = 0;
    // The check comes before the mutable accessor, which would create an empty reference in a zone
    // that has none.
    for (auto& zone : *set.mutable_velocity_zone())
        if (zone.has_multisample_reference())
            count += remapSampleReference (*zone.mutable_multisample_reference(), table, log);
    return count;
}

int SampleReferenceRemapper::remapPianoTypeReferences (M::RvxPianoType& pianoType, const RemapTable& table, std::string& log)
{
    int count = 0;
    // Three oscillators with two sets each give 6, the mechanical noise adds 1 and the damper 2.
    // Since the mutable accessors create what is missing, the message can gain empty parts even
    // when the count is 0.
    for (auto* osc : { pianoType.mutable_osc(), pianoType.mutable_resonance_osc(), pianoType.mutable_note_release_osc() })
    {
        count += remapMultiSampleSetReferences (*osc->mutable_multi_sample_set(), table, log);
        count += remapMultiSampleSetReferences (*osc->mutable_alternate_multi_sample_set(), table, log);
    }
    count += remapMultiSampleSetReferences (*pianoType.mutable_mechanical_noise_osc()->mutable_multi_sample_set(), table, log);
    auto& damper = *pianoType.mutable_damper_noise_osc();
    count += remapMultiSampleSetReferences (*damper.mutable_multi_sample_set_on(), table, log);
    count += remapMultiSampleSetReferences (*damper.mutable_multi_sample_set_off(), table, log);
    return count;
}

int SampleReferenceRemapper::remapProgramReferences (M::Program& program, const RemapTable& table, std::string& log) const
{
    int count = 0;
    // Without a root the program stays untouched and the answer is 0.
    if (voiceModels != nullptr)
        for (auto& patch : *program.mutable_patch())
            count += voiceModels->remapPatchSampleReferences (patch, table, log);
    return count;
}

int SampleReferenceRemapper::remapPerformanceReferences (M::Performance& performance, const RemapTable& table, std::string& log) const
{
    int count = 0;
    // Asking for the instrument track of another kind of track would create one there, hence the
    // check first.
    for (auto& track : *performance.mutable_track())
        if (track.has_instrument_track())
            count += remapProgramReferences (*track.mutable_instrument_track()->mutable_program(), table, log);
    return count;
}

int SampleReferenceRemapper::listPerformanceSampleReferences (const M::Performance& performance, const NameMap& names,
                                                              std::string& log) const
{
    int count = 0;
    // Numbers are 0-based and skipped tracks keep theirs: if track 0 is no instrument track, the
    // first lines can say Track 1.
    for (int trackNumber = 0; trackNumber < performance.track_size(); ++trackNumber)
    {
        const auto& track = performance.track (trackNumber);
        if (! track.has_instrument_track() || voiceModels == nullptr)
            continue;
        const auto& program = track.instrument_track().program();
        for (int patchNumber = 0; patchNumber < program.patch_size(); ++patchNumber)
        {
            // Made anew for each patch, because the root appends: a shared list would show earlier
            // patches' sets again.
            std::vector<M::MultiSampleSet> sets;
            voiceModels->collectPatchMultiSampleSets (program.patch (patchNumber), sets);
            // Zone numbers restart with each set, so a patch with two sets of two zones logs zones
            // 0, 1, 0, 1.
            for (const auto& set : sets)
                for (int zoneNumber = 0; zoneNumber < set.velocity_zone_size(); ++zoneNumber)
                {
                    const auto& zone = set.velocity_zone (zoneNumber);
                    if (! zone.has_multisample_reference())
                        continue;
                    // Counted before the name lookup, so a reference without a known name is in
                    // the answer too.
                    ++count;
                    log += "Track " + std::to_string (trackNumber) + ", Patch " + std::to_string (patchNumber) + ", Zone "
                         + std::to_string (zoneNumber) + ": ";
                    Uuid uuid;
                    uuidFromBinaryString (zone.multisample_reference().uuid(), uuid);
                    const auto name = names.find (uuid);
                    if (name != names.end())
                        log += name->second + "\n";
                    else
                        log += "Unable to find sample reference in name map '" + uuid.toString() + "'\n";
                }
        }
    }
    return count;
}
} // namespace Corvane
