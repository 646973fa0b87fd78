#pragma once

namespace Corvane::Common
{
/** The header's strip of mod knobs: the product shows the performance's or a layer's knobs. */
class ModKnobsComponent
{
public:
    virtual ~ModKnobsComponent() = default;

    /** Shows the knobs of the performance or of layer, as the strip's mode says. */
    virtual void setLayer (int layer) = 0;
    /** The width the header gives the strip. */
    virtual int getPreferredWidth() = 0;
};
} // namespace Corvane::Common
