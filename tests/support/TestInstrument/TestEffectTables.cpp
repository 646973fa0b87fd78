/*
 * Supplies constant tables of parameter rows for a set of effect types, plus one generated table
 * with eight repeated groups. The per-type functions have internal linkage, so other code reaches
 * them through getEffectTypeRows(), which pairs a numeric type id with the address of the function
 * that yields its table. A table is built when its function is first called and is then shared by
 * reference. A bar in a row name separates a group from what sits inside it, so "LFO|BPM" is the
 * BPM entry of the LFO group. The text arrays at the top feed the rows made with choice().
 */
#include "TestEffectTables.h"

#include <iterator>
#include <string>

// One row table per effect type: the children each type's parameter object carries below
// "Enable" and "Wet/Dry", named as the editor's effect models bind them.

namespace Corvane::TestInstrument
{
namespace
{
// Three tables use this pair: rows11, rows51 and rows85. Changing the order or the wording here
// changes all of them at once.
const char* const polarityTexts[] { "Positive", "Negative" };
// Shared by thirteen tables, both for the sync row inside LFO groups and for the delay effects'
// own sync rows. The LFO rows call choice() with this array alone, while the delay rows also pass
// false, so the two kinds of row are not interchangeable even though their texts match.
const char* const tempoSyncTexts[] { "Off", "System", "BPM" };
// Used by rows55 only. The wah arrays below hold some of the same words at other positions, so one
// cannot stand in for another.
const char* const sweepModeTexts[] { "LFO", "Envelope", "Manual" };
// These are labels that happen to look like numbers. The row that uses them carries 0 as its
// value, not 90, so the digits are never treated as a quantity here.
const char* const orangePhaseTypeTexts[] { "90", "100" };
const char* const oscillatorModeTexts[] { "MIDI Note", "Fixed" };
const char* const feedbackModeTexts[] { "Reverse", "Rev/Fwd" };
// Read by the first and last bands of rows54. Both of those rows carry the value 1, so inserting a
// text before "Shelf" calls for another look at that number.
const char* const eqBandTypeTexts[] { "Peak", "Shelf", "Cut" };
const char* const stereoCrossTexts[] { "Stereo", "Cross" };
const char* const wahModeTexts[] { "Vintage", "Custom" };
// Belongs to rows82, where "Auto-Wah" comes first and "Manual" second. The array below lists the
// same two words the other way round, so swapping the arrays would exchange the positions of the
// two modes.
const char* const customWahSweepModeTexts[] { "Auto-Wah", "Manual", "LFO" };
// Belongs to rows85 and has no LFO entry, in line with that table having no LFO group.
const char* const wahSweepModeTexts[] { "Manual", "Auto-Wah" };

// Black Chorus/Flanger
const RowTable& rows10()
{
    // A row is a name, a range made by number(), choice() or toggle(), and a value that lies
    // within that range. The static local is built on the first call, and since C++11 that happens
    // once even if several threads arrive together.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Speed", number (0, 100, 1, true), 0 },
        { "Intensity", number (0, 100, 1, true), 0 },
        { "Effect Mode", number (0, 100, 1, true), 0 },
        { "Width", number (0, 100, 1, true), 0 },
        { "Output Mode", number (0, 100, 1, true), 0 },
    };
    // The reference stays valid until static objects are destroyed at program exit, so a caller
    // can keep it instead of copying the table.
    return rows;
}

// Black Phase
const RowTable& rows11()
{
    // The polarity row is a choice among texts while its neighbours are plain numbers. These five
    // names come back in the same order at the head of rows51, which adds a type row after them.
    static const RowTable rows {
        { "Speed", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "Resonance", number (0, 100, 1, true), 0 },
        { "Resonance Polarity", choice (polarityTexts, true), 0 },
        { "Manual", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// EP Chorus
const RowTable& rows26()
{
    // Both rows share one range, and neither sits in a group. The same two names open several
    // larger tables, so a name identifies a row only within its own table.
    static const RowTable rows {
        { "Speed", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Harmonic Chorus
const RowTable& rows35()
{
    // The LFO group appears here in its nine-row form, from Frequency to Phase R, as it does in
    // rows13 and rows77. Its BPM row carries 120 because 0 would fall outside 20 to 300, and Times
    // carries 1 because its range starts there. The remaining rows can hold 0, which is inside
    // their ranges.
    static const RowTable rows {
        { "Pre Delay", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "Feedback", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "High/Low Split Point", number (0, 100, 1, true), 0 },
        { "Low Level", number (0, 100, 1, true), 0 },
        { "High Level", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
        { "LFO|Phase L", number (0, 360), 0 },
        { "LFO|Phase R", number (0, 360), 0 },
    };
    return rows;
}

// Modern Chorus
const RowTable& rows13()
{
    // The two EQ frequency rows pass false as the last argument of number() while the gain rows
    // pass true. Keep that difference when copying a pair, since the names alone do not reveal it.
    // The nine LFO rows match those of rows35 in order, range and value.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Low EQ Freq", number (0, 100, 1, false), 0 },
        { "Low EQ Gain", number (0, 100, 1, true), 0 },
        { "High EQ Freq", number (0, 100, 1, false), 0 },
        { "High EQ Gain", number (0, 100, 1, true), 0 },
        { "Delay L", number (0, 100, 1, true), 0 },
        { "Delay R", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
        { "LFO|Phase L", number (0, 360), 0 },
        { "LFO|Phase R", number (0, 360), 0 },
    };
    return rows;
}

// TQ-9 Rotary Speaker
const RowTable& rows66()
{
    // Every row here belongs to one of two groups, seven under Amp and three under Rotary, so
    // nothing sits at the top level. That makes this table the one to look at when checking how a
    // purely grouped layout behaves. The two type rows pass false as their last argument and the
    // others pass true.
    static const RowTable rows {
        { "Amp|Type", number (0, 100, 1, false), 0 },
        { "Amp|Gain", number (0, 100, 1, true), 0 },
        { "Amp|Expression", number (0, 100, 1, true), 0 },
        { "Amp|Output Level", number (0, 100, 1, true), 0 },
        { "Amp|Tone Bass", number (0, 100, 1, true), 0 },
        { "Amp|Tone Middle", number (0, 100, 1, true), 0 },
        { "Amp|Tone Treble", number (0, 100, 1, true), 0 },
        { "Rotary|Speaker Simulation Type", number (0, 100, 1, false), 0 },
        { "Rotary|Horn/Rotor Balance", number (0, 100, 1, true), 0 },
        { "Rotary|Speed Switch", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// TQ-9 Vibrato/Chorus
const RowTable& rows15()
{
    // The Custom prefix is part of a flat name with a space, not a group, since there is no bar in
    // it. Code that splits names at bars sees six top-level entries here.
    static const RowTable rows {
        { "Trim", number (0, 100, 1, true), 0 },
        { "Mode", number (0, 100, 1, true), 0 },
        { "Preset", number (0, 100, 1, true), 0 },
        { "Custom Mix", number (0, 100, 1, true), 0 },
        { "Custom Depth", number (0, 100, 1, true), 0 },
        { "Custom Speed", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Guitar Amp
const RowTable& rows34()
{
    // Eleven top-level rows are followed by four bands of three, giving 11 + 4 * 3 = 23 rows. The
    // bands are true groups, so "EQ Band 2|Gain" is Gain inside "EQ Band 2", whereas "Tone Bass"
    // is a single name. The band rows repeat by hand, so a change to one band's range has to be
    // made in the other three as well.
    static const RowTable rows {
        { "Amp Type", number (0, 100, 1, false), 0 },
        { "Drive", number (0, 100, 1, true), 0 },
        { "Volume", number (0, 100, 1, true), 0 },
        { "Tone Bass", number (0, 100, 1, true), 0 },
        { "Tone Middle", number (0, 100, 1, true), 0 },
        { "Tone Treble", number (0, 100, 1, true), 0 },
        { "Tone Cut/Presence", number (0, 100, 1, true), 0 },
        { "Parametric EQ On/Off", number (0, 100, 1, false), 0 },
        { "Cabinet On/Off", number (0, 100, 1, false), 0 },
        { "Cabinet Type", number (0, 100, 1, false), 0 },
        { "Air", number (0, 100, 1, true), 0 },
        { "EQ Band 1|Frequency", number (0, 100, 1, true), 0 },
        { "EQ Band 1|Q", number (0, 100, 1, true), 0 },
        { "EQ Band 1|Gain", number (0, 100, 1, true), 0 },
        { "EQ Band 2|Frequency", number (0, 100, 1, true), 0 },
        { "EQ Band 2|Q", number (0, 100, 1, true), 0 },
        { "EQ Band 2|Gain", number (0, 100, 1, true), 0 },
        { "EQ Band 3|Frequency", number (0, 100, 1, true), 0 },
        { "EQ Band 3|Q", number (0, 100, 1, true), 0 },
        { "EQ Band 3|Gain", number (0, 100, 1, true), 0 },
        { "EQ Band 4|Frequency", number (0, 100, 1, true), 0 },
        { "EQ Band 4|Q", number (0, 100, 1, true), 0 },
        { "EQ Band 4|Gain", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Decimator
const RowTable& rows16()
{
    // This LFO group stops at Shape and has no phase rows, leaving seven entries. "LFO Depth" has
    // no bar and therefore stays outside the group, next to it at the top level. The same split
    // between depth and group occurs in rows65.
    static const RowTable rows {
        { "Pre LPF", number (0, 100, 1, true), 0 },
        { "Sampling Freq", number (0, 100, 1, true), 0 },
        { "LFO Depth", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "Resolution", number (0, 100, 1, true), 0 },
        { "Output Level", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
    };
    return rows;
}

// Early Reflections
const RowTable& rows23()
{
    // The trim and the four EQ rows open the table exactly as they do in rows13, including the
    // false passed for both frequencies.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Low EQ Freq", number (0, 100, 1, false), 0 },
        { "Low EQ Gain", number (0, 100, 1, true), 0 },
        { "High EQ Freq", number (0, 100, 1, false), 0 },
        { "High EQ Gain", number (0, 100, 1, true), 0 },
        { "Pre-Delay", number (0, 100, 1, true), 0 },
        { "Type", number (0, 100, 1, false), 0 },
        { "ER Time", number (0, 100, 1, true), 0 },
        { "High Density", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Graphic EQ
const RowTable& rows33()
{
    // The seven band gains run from -12 to 12, so their value of 0 is the middle of the range and
    // not its lower end. Their names have no space before the digit and no bar, unlike the grouped
    // bands of rows34 and rows54, so a lookup by name must use this exact spelling.
    static const RowTable rows {
        { "Type", number (0, 100, 1, false), 0 },
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Band1 Gain", number (-12, 12), 0 },
        { "Band2 Gain", number (-12, 12), 0 },
        { "Band3 Gain", number (-12, 12), 0 },
        { "Band4 Gain", number (-12, 12), 0 },
        { "Band5 Gain", number (-12, 12), 0 },
        { "Band6 Gain", number (-12, 12), 0 },
        { "Band7 Gain", number (-12, 12), 0 },
    };
    return rows;
}

// L/C/R Delay
const RowTable& rows38()
{
    // The left, centre and right taps repeat the same four rows, but the centre one alone has a
    // feedback row. Sync, tempo, damping and smoothing appear once and serve the whole effect. The
    // BPM row here runs from 0 to 100 with the value 0, so it must not be confused with the LFO
    // tempo rows, which run from 20 to 300 with the value 120.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Delay Time L", number (0, 100, 1, true), 0 },
        { "Base Note L", number (0, 24, 1, true), 0 },
        { "Times L", number (0, 100, 1, true), 0 },
        { "Level L", number (0, 100, 1, true), 0 },
        { "Delay Time C", number (0, 100, 1, true), 0 },
        { "Base Note C", number (0, 24, 1, true), 0 },
        { "Times C", number (0, 100, 1, true), 0 },
        { "Level C", number (0, 100, 1, true), 0 },
        { "Feedback C", number (0, 100, 1, true), 0 },
        { "Delay Time R", number (0, 100, 1, true), 0 },
        { "Base Note R", number (0, 24, 1, true), 0 },
        { "Times R", number (0, 100, 1, true), 0 },
        { "Level R", number (0, 100, 1, true), 0 },
        { "Tempo Sync", choice (tempoSyncTexts, false), 0 },
        { "BPM", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "Low Damping", number (0, 100, 1, true), 0 },
        { "Stereo Width", number (0, 100, 1, true), 0 },
        { "Delay Time Smoothing", number (0, 100, 1, false), 0 },
        { "Smoothing Rate", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Modern Phaser
const RowTable& rows55()
{
    // The LFO group has its usual nine rows and then three step rows, twelve in all. One of these
    // repeats the word LFO after the bar, so its full name is "LFO|LFO Step Frequency" and a
    // search for "LFO|Step Frequency" would find nothing. "LFO|Step Times" runs from 0 to 100 with
    // the value 0, while "LFO|Times" starts at 1.
    static const RowTable rows {
        { "Manual", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "Resonance", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "Sweep Mode", choice (sweepModeTexts, false), 0 },
        { "EG Trigger Source", number (0, 100, 1, false), 0 },
        { "EG Trigger Threshold", number (0, 100, 1, true), 0 },
        { "EG Attack", number (0, 100, 1, true), 0 },
        { "EG Decay", number (0, 100, 1, true), 0 },
        { "Modulation Value", number (0, 100, 1, true), 0 },
        { "Left Manual Bottom", number (0, 100, 1, true), 0 },
        { "Left Manual Top", number (0, 100, 1, true), 0 },
        { "Right Manual Bottom", number (0, 100, 1, true), 0 },
        { "Right Manual Top", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
        { "LFO|Phase L", number (0, 360), 0 },
        { "LFO|Phase R", number (0, 360), 0 },
        { "LFO|LFO Step Frequency", number (0, 100, 1, true), 0 },
        { "LFO|Step Base Note", number (0, 24, 1, true), 0 },
        { "LFO|Step Times", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Orange Phase
const RowTable& rows51()
{
    // This function serves two type ids, 51 and 97, in getEffectTypeRows(). An edit made for one
    // of them therefore reaches the other, and a row that suits only one would need a separate
    // function.
    static const RowTable rows {
        { "Speed", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "Resonance", number (0, 100, 1, true), 0 },
        { "Resonance Polarity", choice (polarityTexts, true), 0 },
        { "Manual", number (0, 100, 1, true), 0 },
        { "Type", choice (orangePhaseTypeTexts, true), 0 },
    };
    return rows;
}

// Small Phase
const RowTable& rows69()
{
    // Two rows, both at the top level, make this one of the shortest tables.
    static const RowTable rows {
        { "Speed", number (0, 100, 1, true), 0 },
        { "Color", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Ring Modulator
const RowTable& rows65()
{
    // "OSC Mode" chooses between texts, and both "Fixed Frequency" and "Note Offset" are listed
    // whichever mode is set, because a table describes the full set of entries and not the ones in
    // use. The LFO group is the seven-row form without phases.
    static const RowTable rows {
        { "Pre LPF", number (0, 100, 1, true), 0 },
        { "OSC Mode", choice (oscillatorModeTexts, false), 0 },
        { "Fixed Frequency", number (0, 100, 1, true), 0 },
        { "Note Offset", number (0, 100, 1, true), 0 },
        { "LFO Depth", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
    };
    return rows;
}

// Quillon Ensemble
const RowTable& rows60()
{
    // A single row is the smallest case in the set, which exercises code that might assume at
    // least two entries.
    static const RowTable rows {
        { "Depth", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Multiband Mod. Delay
const RowTable& rows46()
{
    // Eight shared rows come first, then four bands of sixteen, so the table has 8 + 4 * 16 = 72
    // rows. Three crossover frequencies are enough to separate four bands. Names reach three
    // levels here: "Band 1|LFO|Frequency" is Frequency in the LFO group of Band 1, while "Band
    // 1|LFO Depth" lies directly in the band. Splitting at the first bar alone would leave
    // "LFO|Frequency" as the remainder. The bands' LFO groups have five rows, ending at Times.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Frequency 1-2", number (0, 100, 1, true), 0 },
        { "Frequency 2-3", number (0, 100, 1, true), 0 },
        { "Frequency 3-4", number (0, 100, 1, true), 0 },
        { "Tempo Sync", choice (tempoSyncTexts, false), 0 },
        { "BPM", number (0, 100, 1, true), 0 },
        { "Delay Time Smoothing", number (0, 100, 1, false), 0 },
        { "Smoothing Rate", number (0, 100, 1, true), 0 },
        { "Band 1|Input Source", number (0, 100, 1, false), 0 },
        { "Band 1|Time", number (0, 100, 1, true), 0 },
        { "Band 1|Base Note", number (0, 24, 1, true), 0 },
        { "Band 1|Note Length Multiplier", number (0, 100, 1, true), 0 },
        { "Band 1|Pan", number (0, 100, 1, true), 0 },
        { "Band 1|Feedback Source", number (0, 100, 1, false), 0 },
        { "Band 1|Feedback", number (0, 100, 1, true), 0 },
        { "Band 1|High Damping", number (0, 100, 1, true), 0 },
        { "Band 1|Low Damping", number (0, 100, 1, true), 0 },
        { "Band 1|Output Level", number (0, 100, 1, true), 0 },
        { "Band 1|LFO Depth", number (0, 100, 1, true), 0 },
        { "Band 1|LFO|Frequency", number (0, 100), 0 },
        { "Band 1|LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "Band 1|LFO|BPM", number (20, 300), 120 },
        { "Band 1|LFO|Base Note", number (0, 24), 0 },
        { "Band 1|LFO|Times", number (1, 32), 1 },
        { "Band 2|Input Source", number (0, 100, 1, false), 0 },
        { "Band 2|Time", number (0, 100, 1, true), 0 },
        { "Band 2|Base Note", number (0, 24, 1, true), 0 },
        { "Band 2|Note Length Multiplier", number (0, 100, 1, true), 0 },
        { "Band 2|Pan", number (0, 100, 1, true), 0 },
        { "Band 2|Feedback Source", number (0, 100, 1, false), 0 },
        { "Band 2|Feedback", number (0, 100, 1, true), 0 },
        { "Band 2|High Damping", number (0, 100, 1, true), 0 },
        { "Band 2|Low Damping", number (0, 100, 1, true), 0 },
        { "Band 2|Output Level", number (0, 100, 1, true), 0 },
        { "Band 2|LFO Depth", number (0, 100, 1, true), 0 },
        { "Band 2|LFO|Frequency", number (0, 100), 0 },
        { "Band 2|LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "Band 2|LFO|BPM", number (20, 300), 120 },
        { "Band 2|LFO|Base Note", number (0, 24), 0 },
        { "Band 2|LFO|Times", number (1, 32), 1 },
        { "Band 3|Input Source", number (0, 100, 1, false), 0 },
        { "Band 3|Time", number (0, 100, 1, true), 0 },
        { "Band 3|Base Note", number (0, 24, 1, true), 0 },
        { "Band 3|Note Length Multiplier", number (0, 100, 1, true), 0 },
        { "Band 3|Pan", number (0, 100, 1, true), 0 },
        { "Band 3|Feedback Source", number (0, 100, 1, false), 0 },
        { "Band 3|Feedback", number (0, 100, 1, true), 0 },
        { "Band 3|High Damping", number (0, 100, 1, true), 0 },
        { "Band 3|Low Damping", number (0, 100, 1, true), 0 },
        { "Band 3|Output Level", number (0, 100, 1, true), 0 },
        { "Band 3|LFO Depth", number (0, 100, 1, true), 0 },
        { "Band 3|LFO|Frequency", number (0, 100), 0 },
        { "Band 3|LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "Band 3|LFO|BPM", number (20, 300), 120 },
        { "Band 3|LFO|Base Note", number (0, 24), 0 },
        { "Band 3|LFO|Times", number (1, 32), 1 },
        { "Band 4|Input Source", number (0, 100, 1, false), 0 },
        { "Band 4|Time", number (0, 100, 1, true), 0 },
        { "Band 4|Base Note", number (0, 24, 1, true), 0 },
        { "Band 4|Note Length Multiplier", number (0, 100, 1, true), 0 },
        { "Band 4|Pan", number (0, 100, 1, true), 0 },
        { "Band 4|Feedback Source", number (0, 100, 1, false), 0 },
        { "Band 4|Feedback", number (0, 100, 1, true), 0 },
        { "Band 4|High Damping", number (0, 100, 1, true), 0 },
        { "Band 4|Low Damping", number (0, 100, 1, true), 0 },
        { "Band 4|Output Level", number (0, 100, 1, true), 0 },
        { "Band 4|LFO Depth", number (0, 100, 1, true), 0 },
        { "Band 4|LFO|Frequency", number (0, 100), 0 },
        { "Band 4|LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "Band 4|LFO|BPM", number (20, 300), 120 },
        { "Band 4|LFO|Base Note", number (0, 24), 0 },
        { "Band 4|LFO|Times", number (1, 32), 1 },
    };
    return rows;
}

// Reverse Delay
const RowTable& rows64()
{
    // The left and right taps follow the row order of rows38, but there is no centre tap. Feedback
    // is one row for the whole effect, accompanied by a mode choice. The two trigger rows are told
    // apart by name only, as they are not in a group of their own.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Reverse Time", number (0, 100, 1, true), 0 },
        { "Reverse Base Note", number (0, 100, 1, true), 0 },
        { "Reverse Times", number (0, 100, 1, true), 0 },
        { "Reverse Level", number (0, 100, 1, true), 0 },
        { "Delay Time L", number (0, 100, 1, true), 0 },
        { "Base Note L", number (0, 24, 1, true), 0 },
        { "Times L", number (0, 100, 1, true), 0 },
        { "Level L", number (0, 100, 1, true), 0 },
        { "Delay Time R", number (0, 100, 1, true), 0 },
        { "Base Note R", number (0, 24, 1, true), 0 },
        { "Times R", number (0, 100, 1, true), 0 },
        { "Level R", number (0, 100, 1, true), 0 },
        { "Tempo Sync", choice (tempoSyncTexts, false), 0 },
        { "BPM", number (0, 100, 1, true), 0 },
        { "Feedback Mode", choice (feedbackModeTexts, false), 0 },
        { "Feedback", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "Sync Trigger Source", number (0, 100, 1, false), 0 },
        { "Sync Trigger Threshold", number (0, 100, 1, true), 0 },
        { "Delay Time Smoothing", number (0, 100, 1, false), 0 },
        { "Smoothing Rate", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Modern Compressor
const RowTable& rows14()
{
    // All seventeen rows are at the top level. The EQ entries share a prefix without a bar, so
    // they do not form a group as the pre-EQ entries of rows52 do.
    static const RowTable rows {
        { "Envelope Source", number (0, 100, 1, false), 0 },
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Envelope Select", number (0, 100, 1, false), 0 },
        { "Envelope Control Trim", number (0, 100, 1, true), 0 },
        { "Detection Mode", number (0, 100, 1, false), 0 },
        { "Side-Chain Monitor", number (0, 100, 1, true), 0 },
        { "EQ On/Off", number (0, 100, 1, true), 0 },
        { "EQ Type", number (0, 100, 1, false), 0 },
        { "EQ Frequency", number (0, 100, 1, true), 0 },
        { "EQ Q", number (0, 100, 1, true), 0 },
        { "Ratio", number (0, 100, 1, true), 0 },
        { "Threshold", number (0, 100, 1, true), 0 },
        { "Soft Knee Width", number (0, 100, 1, true), 0 },
        { "Attack", number (0, 100, 1, true), 0 },
        { "Release", number (0, 100, 1, true), 0 },
        { "Lookahead", number (0, 100, 1, true), 0 },
        { "Gain Adjust", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Red Compressor
const RowTable& rows61()
{
    // The spelling "Sidechain" in this table differs from "Side-Chain" in rows14. Names are
    // matched as text, so neither form can replace the other.
    static const RowTable rows {
        { "Sensitivity", number (0, 100, 1, true), 0 },
        { "Attack", number (0, 100, 1, true), 0 },
        { "Output Level", number (0, 100, 1, true), 0 },
        { "Sidechain HPF", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Parametric EQ
const RowTable& rows54()
{
    // Most ranges here differ from the common 0 to 100, so values must be chosen for each row.
    // Frequency runs from 20 to 20000 and the four bands carry 80, 1000, 6300 and 10000 in rising
    // order. Q starts at 0.5 and carries 1, because 0 would be out of range. Gain reaches from -85
    // to 18, which is not symmetric around its value of 0. Bands 1 and 4 have a type row and bands
    // 2 and 3 do not, giving 1 + 5 + 4 + 4 + 5 = 19 rows.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Band 1|Enable", toggle(), 1 },
        { "Band 1|Frequency", number (20, 20000), 80 },
        { "Band 1|Q", number (0.5f, 10, 100), 1 },
        { "Band 1|Gain", number (-85, 18, 10), 0 },
        { "Band 1|Type", choice (eqBandTypeTexts, true), 1 },
        { "Band 2|Enable", toggle(), 1 },
        { "Band 2|Frequency", number (20, 20000), 1000 },
        { "Band 2|Q", number (0.5f, 10, 100), 1 },
        { "Band 2|Gain", number (-85, 18, 10), 0 },
        { "Band 3|Enable", toggle(), 1 },
        { "Band 3|Frequency", number (20, 20000), 6300 },
        { "Band 3|Q", number (0.5f, 10, 100), 1 },
        { "Band 3|Gain", number (-85, 18, 10), 0 },
        { "Band 4|Enable", toggle(), 1 },
        { "Band 4|Frequency", number (20, 20000), 10000 },
        { "Band 4|Q", number (0.5f, 10, 100), 1 },
        { "Band 4|Gain", number (-85, 18, 10), 0 },
        { "Band 4|Type", choice (eqBandTypeTexts, true), 1 },
    };
    return rows;
}

// Halcyra
const RowTable& rows52()
{
    // The two pre-EQ groups have enable rows made with toggle(true), where rows54 uses toggle()
    // with no argument, so the two kinds should not be merged. These toggles carry 1, the only
    // values in this table that are not 0. "LFO Frequency" and "LFO Depth" are flat names, and
    // there is no LFO group. "Reverb Time" and "Reverb Time Seconds" are separate rows, so a
    // search by prefix would match both.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Rolloff", number (0, 100, 1, true), 0 },
        { "Pre Delay", number (0, 100, 1, true), 0 },
        { "Input Diffusion 1", number (0, 100, 1, true), 0 },
        { "Input Diffusion 2", number (0, 100, 1, true), 0 },
        { "Size", number (0, 100, 1, true), 0 },
        { "Reverb Time", number (0, 100, 1, true), 0 },
        { "Diffusion", number (0, 100, 1, true), 0 },
        { "Damping", number (0, 100, 1, true), 0 },
        { "Bass Crossover", number (0, 100, 1, true), 0 },
        { "Bass Gain", number (0, 100, 1, true), 0 },
        { "LFO Frequency", number (0, 100, 1, true), 0 },
        { "LFO Depth", number (0, 100, 1, true), 0 },
        { "Reverb Time Seconds", number (0, 100, 1, false), 0 },
        { "Pre EQ 1|Enable", toggle(true), 1 },
        { "Pre EQ 1|Frequency", number (0, 100, 1, true), 0 },
        { "Pre EQ 1|Q", number (0, 100, 1, true), 0 },
        { "Pre EQ 1|Gain", number (0, 100, 1, true), 0 },
        { "Pre EQ 2|Enable", toggle(true), 1 },
        { "Pre EQ 2|Frequency", number (0, 100, 1, true), 0 },
        { "Pre EQ 2|Q", number (0, 100, 1, true), 0 },
        { "Pre EQ 2|Gain", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Spring Reverb
const RowTable& rows70()
{
    // The Spring prefix is again part of flat names, so the ten rows all sit at the top level.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Spring Reverb Level", number (0, 100, 1, true), 0 },
        { "Late Reverb Level", number (0, 100, 1, true), 0 },
        { "Spring Delay Time", number (0, 100, 1, true), 0 },
        { "Spring Decay", number (0, 100, 1, true), 0 },
        { "Spring Modulation Depth", number (0, 100, 1, true), 0 },
        { "Spring Dispersion", number (0, 100, 1, true), 0 },
        { "Spring Bandwidth", number (0, 100, 1, true), 0 },
        { "Reverb Time", number (0, 100, 1, true), 0 },
        { "Damping", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Stereo/Cross Delay
const RowTable& rows72()
{
    // Nine shared rows lead, followed by two channel groups of five, 9 + 2 * 5 = 19 in total.
    // Tempo sync and BPM are shared, while the base note and times that go with them are set per
    // channel. The two groups hold the same rows in the same order, so both need the same edit
    // when one changes.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Stereo/Cross", choice (stereoCrossTexts, false), 0 },
        { "Tempo Sync", choice (tempoSyncTexts, false), 0 },
        { "BPM", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "Low Damping", number (0, 100, 1, true), 0 },
        { "Stereo Width", number (0, 100, 1, true), 0 },
        { "Delay Time Smoothing", number (0, 100, 1, false), 0 },
        { "Smoothing Rate", number (0, 100, 1, true), 0 },
        { "Left Channel|Delay Time", number (0, 100, 1, true), 0 },
        { "Left Channel|Base Note", number (0, 24, 1, true), 0 },
        { "Left Channel|Times", number (0, 100, 1, true), 0 },
        { "Left Channel|Adjust", number (0, 100, 1, true), 0 },
        { "Left Channel|Feedback", number (0, 100, 1, true), 0 },
        { "Right Channel|Delay Time", number (0, 100, 1, true), 0 },
        { "Right Channel|Base Note", number (0, 24, 1, true), 0 },
        { "Right Channel|Times", number (0, 100, 1, true), 0 },
        { "Right Channel|Adjust", number (0, 100, 1, true), 0 },
        { "Right Channel|Feedback", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Talking Modulator
const RowTable& rows75()
{
    // "Sweep Mode" is a plain number here, although rows55 and rows82 make a row of that name with
    // choice(). Code that looks at a row must go by its range and not by its name. The LFO group
    // is the five-row form, ending at Times.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Sweep Mode", number (0, 100, 1, false), 0 },
        { "Manual Voice Control", number (0, 100, 1, true), 0 },
        { "Voice Top", number (0, 100, 1, true), 0 },
        { "Voice Center", number (0, 100, 1, true), 0 },
        { "Voice Bottom", number (0, 100, 1, true), 0 },
        { "Formant Shift", number (0, 100, 1, true), 0 },
        { "Resonance", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
    };
    return rows;
}

// Tape Echo
const RowTable& rows76()
{
    // Only the first tap has a delay time with its own sync, tempo, base note and times. The
    // second and third have a position in place of these. Each tap has a feedback row, and the
    // final "Feedback" row is a further, separate entry. The tap names contain no bar, so they do
    // not form groups.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Pre Tone", number (0, 100, 1, true), 0 },
        { "LFO Frequency", number (0, 100, 1, true), 0 },
        { "LFO Depth", number (0, 100, 1, true), 0 },
        { "Tap1 Delay Time", number (0, 100, 1, true), 0 },
        { "Tap1 Sync", choice (tempoSyncTexts, false), 0 },
        { "Tap1 BPM", number (0, 100, 1, true), 0 },
        { "Tap1 Base Note", number (0, 24, 1, true), 0 },
        { "Tap1 Times", number (0, 100, 1, true), 0 },
        { "Tap1 Level", number (0, 100, 1, true), 0 },
        { "Tap1 Pan", number (0, 100, 1, true), 0 },
        { "Tap1 Feedback", number (0, 100, 1, true), 0 },
        { "Tap2 Position", number (0, 100, 1, true), 0 },
        { "Tap2 Level", number (0, 100, 1, true), 0 },
        { "Tap2 Pan", number (0, 100, 1, true), 0 },
        { "Tap2 Feedback", number (0, 100, 1, true), 0 },
        { "Tap3 Position", number (0, 100, 1, true), 0 },
        { "Tap3 Level", number (0, 100, 1, true), 0 },
        { "Tap3 Pan", number (0, 100, 1, true), 0 },
        { "Tap3 Feedback", number (0, 100, 1, true), 0 },
        { "High Damping", number (0, 100, 1, true), 0 },
        { "Low Damping", number (0, 100, 1, true), 0 },
        { "Saturation", number (0, 100, 1, true), 0 },
        { "Feedback", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Tremolo
const RowTable& rows77()
{
    // Two rows describe envelope amounts, one for the tremolo and one for the LFO. The second is
    // named "LFO Envelope Amount" with no bar, so it remains at the top level while the nine rows
    // after it belong to the LFO group.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Tremolo Depth", number (0, 100, 1, true), 0 },
        { "Envelope Sensitivity", number (0, 100, 1, true), 0 },
        { "Envelope Shape", number (0, 100, 1, true), 0 },
        { "Tremolo Envelope Amount", number (0, 100, 1, true), 0 },
        { "LFO Envelope Amount", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
        { "LFO|Phase L", number (0, 360), 0 },
        { "LFO|Phase R", number (0, 360), 0 },
    };
    return rows;
}

// Vintage Chorus
const RowTable& rows81()
{
    // The first two names match rows26, but the tables are kept apart because this one goes on
    // with two more rows.
    static const RowTable rows {
        { "Speed", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "Manual", number (0, 100, 1, true), 0 },
        { "Output Mode", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Vintage Flanger
const RowTable& rows83()
{
    // "LFO Reset Phase" is a top-level row, while "LFO Reset Trigger" is a group of two. The names
    // share a long prefix, so a comparison has to run up to the bar to tell the row from the
    // group.
    static const RowTable rows {
        { "Speed", number (0, 100, 1, true), 0 },
        { "Depth", number (0, 100, 1, true), 0 },
        { "Resonance", number (0, 100, 1, true), 0 },
        { "Manual", number (0, 100, 1, true), 0 },
        { "LFO Reset Phase", number (0, 100, 1, true), 0 },
        { "LFO Reset Trigger|Trigger Source", number (0, 100, 1, false), 0 },
        { "LFO Reset Trigger|Trigger Threshold", number (0, 100, 1, false), 0 },
    };
    return rows;
}

// Vintage/Custom Wah
const RowTable& rows82()
{
    // Two choices sit in this table: "Mode" takes the vintage or custom texts, and "Sweep Mode"
    // takes the three-entry array whose first text is "Auto-Wah". The LFO group has seven rows,
    // without phases, and is listed whichever sweep mode is set.
    static const RowTable rows {
        { "Mode", choice (wahModeTexts, false), 0 },
        { "Manual", number (0, 100, 1, true), 0 },
        { "Manual Modulation Mode", number (0, 100, 1, false), 0 },
        { "Response", number (0, 100, 1, true), 0 },
        { "Envelope Sens", number (0, 100, 1, true), 0 },
        { "Sweep Mode", choice (customWahSweepModeTexts, false), 0 },
        { "Frequency Bottom", number (0, 100, 1, true), 0 },
        { "Frequency Top", number (0, 100, 1, true), 0 },
        { "Resonance Bottom", number (0, 100, 1, true), 0 },
        { "Resonance Top", number (0, 100, 1, true), 0 },
        { "Shape", number (0, 100, 1, true), 0 },
        { "Invert", number (0, 100, 1, true), 0 },
        { "Output Level", number (0, 100, 1, true), 0 },
        { "LFO|Frequency", number (0, 100), 0 },
        { "LFO|Tempo Sync", choice (tempoSyncTexts), 0 },
        { "LFO|BPM", number (20, 300), 120 },
        { "LFO|Base Note", number (0, 24), 0 },
        { "LFO|Times", number (1, 32), 1 },
        { "LFO|Waveform", number (0, 7, 1, false), 0 },
        { "LFO|Shape", number (0, 100), 0 },
    };
    return rows;
}

// Pellin Wah
const RowTable& rows85()
{
    // "Mode" uses the two-entry array here, where "Manual" comes first, so the value 0 does not
    // stand at the same word as in the sweep row of rows82. The Auto rows are flat names, and the
    // last of them reuses the polarity texts.
    static const RowTable rows {
        { "Type", number (0, 100, 1, true), 0 },
        { "Open Frequency", number (0, 100, 1, true), 0 },
        { "Closed Frequency", number (0, 100, 1, true), 0 },
        { "Mode", choice (wahSweepModeTexts, true), 0 },
        { "Manual", number (0, 100, 1, true), 0 },
        { "Manual Modulation Mode", number (0, 100, 1, false), 0 },
        { "Auto Sensitivity", number (0, 100, 1, true), 0 },
        { "Auto Attack", number (0, 100, 1, true), 0 },
        { "Auto Polarity", choice (polarityTexts, true), 0 },
    };
    return rows;
}

// Vintage Distortion
const RowTable& rows99()
{
    // "Mix" is an entry of the effect itself and comes in addition to the "Wet/Dry" that the
    // tables leave out.
    static const RowTable rows {
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Type", number (0, 100, 1, true), 0 },
        { "Drive", number (0, 100, 1, true), 0 },
        { "Tone", number (0, 100, 1, true), 0 },
        { "Mix", number (0, 100, 1, true), 0 },
    };
    return rows;
}

// Wave Shaper
const RowTable& rows87()
{
    // The two Fc rows pass false as the last argument while the gains beside them pass true, the
    // same pairing as the EQ rows of rows13 and rows23.
    static const RowTable rows {
        { "Wave Shaper Type", number (0, 100, 1, true), 0 },
        { "Input Trim", number (0, 100, 1, true), 0 },
        { "Pre LPF", number (0, 100, 1, true), 0 },
        { "Scale", number (0, 100, 1, true), 0 },
        { "Post LEQ Fc", number (0, 100, 1, false), 0 },
        { "Post LEQ Gain", number (0, 100, 1, true), 0 },
        { "Post HEQ Fc", number (0, 100, 1, false), 0 },
        { "Post HEQ Gain", number (0, 100, 1, true), 0 },
        { "Output Level", number (0, 100, 1, true), 0 },
    };
    return rows;
}
} // namespace

// Lists the type ids in ascending order, although the functions above are not defined in that
// order. A new table has to be added here too, since its function cannot be named from another
// source file.
const std::vector<EffectTypeRows>& getEffectTypeRows()
{
    // There are 35 ids but 34 functions, because 97 points at rows51. The list stores the
    // functions' addresses and calls none of them, so fetching it builds no table. A caller picks
    // an entry, calls through its pointer and receives the shared table for that id.
    static const std::vector<EffectTypeRows> types {
        { 10, &rows10 },
        { 11, &rows11 },
        { 13, &rows13 },
        { 14, &rows14 },
        { 15, &rows15 },
        { 16, &rows16 },
        { 23, &rows23 },
        { 26, &rows26 },
        { 33, &rows33 },
        { 34, &rows34 },
        { 35, &rows35 },
        { 38, &rows38 },
        { 46, &rows46 },
        { 51, &rows51 },
        { 52, &rows52 },
        { 54, &rows54 },
        { 55, &rows55 },
        { 60, &rows60 },
        { 61, &rows61 },
        { 64, &rows64 },
        { 65, &rows65 },
        { 66, &rows66 },
        { 69, &rows69 },
        { 70, &rows70 },
        { 72, &rows72 },
        { 75, &rows75 },
        { 76, &rows76 },
        { 77, &rows77 },
        { 81, &rows81 },
        { 82, &rows82 },
        { 83, &rows83 },
        { 85, &rows85 },
        { 87, &rows87 },
        { 97, &rows51 },
        { 99, &rows99 },
    };
    // Returned by const reference to a static, so walking the list repeatedly neither copies nor
    // rebuilds it.
    return types;
}

// Builds a table in code instead of listing it by hand: two top-level rows, then eight groups of
// twelve, which makes 2 + 8 * 12 = 98 rows. It is not among the entries of getEffectTypeRows() and
// has no type id there, so a test that wants it has to ask for it directly.
const RowTable& getWideEffectRows()
{
    // The lambda is called on the spot by the parentheses after its body, so a loop can fill an
    // object that is const afterwards. As the initializer of a static it runs once, and that is
    // why the static string list inside it is filled only once.
    static const auto rows = []
    {
        const char* const groupParameters[] { "Time", "Base Note", "Times", "Level", "Pan",  "Feedback",
                                              "High Damping", "Low Damping", "Depth", "Rate", "Shape", "Mix" };
        // These strings own the characters that the rows are given as c_str() pointers. The list
        // is static so that the pointers outlive the lambda; a plain local would be destroyed on
        // return. It is also constructed before rows is complete, so at program exit it is
        // destroyed after rows.
        static std::vector<std::string> paths;
        // Room for all 8 * 12 = 96 names is taken up front so that push_back never reallocates. A
        // reallocation would move the strings, and a short string can keep its characters inside
        // the object, which would leave earlier c_str() pointers dangling. The 8 must stay in step
        // with the loop limit below; the 12 follows the array by itself.
        paths.reserve (8 * std::size (groupParameters));
        // These two rows use string literals, which last for the whole program, so they need no
        // place in the paths list.
        RowTable table { { "Input Trim", number (0, 100, 1, true), 0 }, { "Output Level", number (0, 100, 1, true), 0 } };

        // Counting starts at 1 because the number becomes part of the visible name: the first
        // generated row is "Group 1|Time" and the last is "Group 8|Mix".
        for (int group = 1; group <= 8; ++group)
        {
            for (const auto* parameter : groupParameters)
            {
                // Starting from "Group " + std::to_string (group) gives a std::string, so the
                // following + operators join text. With group 3 and "Times" the result is "Group
                // 3|Times".
                paths.push_back ("Group " + std::to_string (group) + "|" + parameter);
                // The copy into a std::string makes the == tests below compare characters. On the
                // raw const char* they would compare addresses.
                const std::string name (parameter);
                // Two names get a range of their own and the other ten share 0 to 100. "Base Note"
                // gives 0 to 24 and "Times" gives 1 to 32, the same limits as in the LFO groups
                // above.
                const auto range = name == "Base Note" ? number (0, 24) : name == "Times" ? number (1, 32) : number (0, 100, 1, true);
                // The value follows the range: "Times" starts at 1, so it carries 1, and the
                // others carry 0, which their ranges include. The pointer comes from paths.back(),
                // the stored string, and not from the local name, which ends with this pass of the
                // loop.
                table.push_back ({ paths.back().c_str(), range, name == "Times" ? 1.0f : 0.0f });
            }
        }
        // Handing the table out does not touch the strings in paths, so the name pointers remain
        // valid.
        return table;
    }();
    return rows;
}
} // namespace Corvane::TestInstrument
