#pragma once

namespace Corvane
{
/** The 56 level curves that a shape step can run over its duration, 360 points each (one per
    degree of the step's phase). Levels lie within 0..1, except "Sine", which runs from -1 to 1.

    Every module that reads the curves owns one instance, built during static initialisation;
    nothing writes it afterwards, so any thread may read it without a lock. Readers index
    `tables` directly and keep the shape within 0..55 and the point within 0..359. */
class ShapeTables
{
public:
    /** Shape indices, in the order of the "Shape" parameter's values. */
    enum ShapeTableType
    {
        allOn = 0,
        triangle,
        sine,
        sawDown,
        sawUp,
        expDown,
        expUp,
        logDown,
        logUp,
        pulse25Long,
        pulse25Short,
        pulse50Long,
        pulse50Mid,
        pulse50Short,
        pulse75Log,
        adsrFast,
        adsrMid,
        adsrSlow,
        arPunchy,
        arFast,
        arMid,
        arSlow,
        duckedLong,
        duckedShort,
        sforzando,
        swellSine,
        twice50PercentExp,
        twiceArChug,
        twiceArFull,
        twiceArTight,
        twiceExpEven,
        twiceExpPunchy,
        twiceExpSoft,
        twiceExpUp,
        twiceLog,
        twiceLogExpFull,
        twiceLogExpFast,
        twiceSoft,
        twiceTri,
        thriceAccentA,
        thriceAccentB,
        thriceAccentC,
        thriceChugSharp,
        thriceChugSmooth,
        thriceEvenSharp,
        thriceEvenSmooth,
        thriceEvenTight,
        thriceTri,
        fourTimesChugA,
        fourTimesChugB,
        fourTimesPatternFull,
        fourTimesPatternPunchy,
        fourTimesEven,
        fourTimesLogExp,
        fourTimesTri,
        allOff
    };

    /** Number of shapes. */
    static constexpr int numShapes = 56;

    /** Points per shape. */
    static constexpr int numPoints = 360;

    /** Fills every point of every shape. */
    ShapeTables() noexcept;

    /** tables[s][p] is the level of shape s at p degrees of the step's phase. */
    float tables[numShapes][numPoints];
};
} // namespace Corvane
