#pragma once

#include "Utility/Uuid.h"

#include <map>
#include <string>

namespace ZubiProtocolMessage
{
class MultiSampleSet;
class Performance;
class Program;
class RvxPianoType;
class SampleReference;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class LibraryRoot;

/** Finds the sample references inside stored performances, programs, multisample sets and piano
    types and points them through a remap table (old multisample UUID to new), appending one log
    line per reference met. Works on messages in memory only: no file, no lock.

    Patch data is understood only by its voice model, which the library cannot see; the root hands
    each patch to it. Without a root every patch counts as the "Off" model's, which holds none. */
class SampleReferenceRemapper
{
public:
    /** Old multisample UUID to new. */
    using RemapTable = std::map<Uuid, Uuid>;
    /** Multisample UUID to name, for the listing. */
    using NameMap = std::map<Uuid, std::string>;

    /** Rules whose patches go to this root's voice models (may be null). */
    explicit SampleReferenceRemapper (LibraryRoot* voiceModels = nullptr) noexcept : voiceModels (voiceModels) {}

    /** Points one reference through the table: 1 when it changed. An unknown key (or a UUID
        shorter than 16 bytes) logs an error and stays; one mapped to itself logs nothing. */
    static int remapSampleReference (ZubiProtocolMessage::SampleReference& reference, const RemapTable& table, std::string& log);
    /** Every zone holding a multisample reference; zones of a wave sequencer are skipped. */
    static int remapMultiSampleSetReferences (ZubiProtocolMessage::MultiSampleSet& set, const RemapTable& table, std::string& log);
    /** The nine multisample sets of a piano type (the mechanical noise's alternate set is not
        one of them); missing oscillators and sets are created empty. */
    static int remapPianoTypeReferences (ZubiProtocolMessage::RvxPianoType& pianoType, const RemapTable& table, std::string& log);
    /** Every patch, through its voice model. */
    int remapProgramReferences (ZubiProtocolMessage::Program& program, const RemapTable& table, std::string& log) const;
    /** The program of every instrument track (created empty when missing); other tracks are skipped. */
    int remapPerformanceReferences (ZubiProtocolMessage::Performance& performance, const RemapTable& table, std::string& log) const;

    /** Appends "Track t, Patch p, Zone z: " and the multisample's name for every reference the
        voice models find in the performance's programs; answers how many it listed. */
    int listPerformanceSampleReferences (const ZubiProtocolMessage::Performance& performance, const NameMap& names,
                                         std::string& log) const;

private:
    LibraryRoot* voiceModels;
};
} // namespace Corvane
