/*
 * Lays out and drives a panel that edits a five-point vector envelope, with a row per point and a
 * graphic above. Sections of the parameter model alternate between a point's position and the
 * duration that follows it, and the constructor binds each row's widgets to such a pair. Edits go
 * to the parameter connections, whose listener callbacks then refresh the corner shares and switch
 * between time and tempo controls. The panel's paint() repeats the geometry of its resized(), so
 * the two must change together.
 */
#include "product/Panels/VectorEnvelopeComponent.h"

#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

#include <cmath>

namespace Corvane::Sonavex
{
namespace
{
const juce::Colour grey (0xff626262), accent (0xff2a7adb), green (0xff3c9a54), lightText (0xffd9d9d9);

// Looks up a connection by position and returns null when the section or entry is past the end.
// Negative indices are not checked, so callers must pass zero or more. For point k, section 2k
// holds X and Y, and section 2k + 1 holds time, note and multiplier.
Common::ParameterConnection* entryOf (Common::VectorEnvelopeParameterModel& model, int section, int entry)
{
    const auto& sections = model.getSubsectionEntries();

    if (section >= sections.size())
        return nullptr;

    const auto& entries = sections[section].section->getConnectionEntries();
    return entry < entries.size() ? entries[entry].connection : nullptr;
}

void styleLabel (juce::Label& label, juce::Justification justification)
{
    label.setFont (juce::Font (11.0f));
    label.setColour (juce::Label::textColourId, lightText);
    label.setJustificationType (justification);
}
} // namespace

//==============================================================================
VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::VectorEnvelopeVolumeValueEdit (Common::ParameterConnection* x,
                                                                                       Common::ParameterConnection* y)
    : xConnection (x), yConnection (y)
{
    for (auto& label : labels)
    {
        label.setEditable (false);
        // Presses must fall through to the parent component, whose mouseDown() works out which
        // share was hit.
        label.setInterceptsMouseClicks (false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font (11.0f));
        label.setMinimumHorizontalScale (1.0f);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffb3b3b3));
        addAndMakeVisible (label);
    }

    for (auto* c : { xConnection, yConnection })
        if (c != nullptr)
            c->addListener (this);

    refresh();
}

VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::~VectorEnvelopeVolumeValueEdit()
{
    // If the component goes away in mid-drag, the gesture begun in mouseDown() still gets its
    // matching end.
    if (dragged != nullptr)
        dragged->endChangeGesture();

    for (auto* c : { xConnection, yConnection })
        if (c != nullptr)
            c->removeListener (this);
}

// Turns the point by 45 degrees into p and q, each 0 to 255, and weights the corners by their
// products. Dividing by 645 scales 255 * 255 to 100 percent. At 0, 0, p is 127 and q is 128, so B,
// C and D each round down to 25. At 127, 0, p is 254 and q is 1, which gives C 100 and the others
// 0. A takes the remainder, so the four always add up to 100 despite the rounding.
std::array<int, 4> VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::sharesOf (int x, int y)
{
    const int p = juce::jlimit (-128, 127, x + y - 1) + 128;
    const int q = juce::jlimit (-128, 127, y - x) + 128;
    const int b = p * q / 645, c = (255 - q) * p / 645, d = (255 - p) * (255 - q) / 645;
    return { 100 - b - c - d, b, c, d };
}

// Finds the half-chord r of the circle at the other axis's value, and uses it to limit the end of
// the range toward the dragged corner. The factor 0.003937008 is 1/254, which maps -127..127 to
// 0..1. With other at 100, r is 78, so a raising drag stops at 205/254, about 0.807. One pixel
// moves the value by 0.01, and upward movement has a negative dy, hence the minus sign.
float VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::dragValue (float start, int dy, float dir, int other)
{
    // The inner jmin keeps the root's argument from going negative when other lies beyond 127
    // either way.
    const int r = (int)std::sqrt ((double)(16129 - juce::jmin (16129, other * other)));
    const auto low = dir > 0.0f ? 0.0f : (float)(127 - r) * 0.003937008f;
    const auto high = dir > 0.0f ? (float)(127 + r) * 0.003937008f : 1.0f;
    return juce::jlimit (low, high, start - (float)dy * 0.01f * dir);
}

void VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::refresh()
{
    // If either axis is missing, the point counts as the centre and each share reads 25.
    const bool both = xConnection != nullptr && yConnection != nullptr;
    const auto shares = sharesOf (both ? xConnection->getIndex() : 0, both ? yConnection->getIndex() : 0);

    for (size_t i = 0; i < labels.size(); ++i)
        labels[i].setText (juce::String (shares[i]), juce::dontSendNotification);
}

void VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::resized()
{
    // Whole-pixel quarters leave up to three pixels unused at the right. At the full width of 112
    // each label is 28 wide, in line with the corner captions of the panel.
    const int quarter = getWidth() / 4;
    int x = 0;

    for (auto& label : labels)
    {
        label.setBounds (x, 0, juce::jmin (quarter, juce::jmax (0, getWidth() - x)), getHeight());
        x += quarter;
    }
}

void VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::mouseDown (const juce::MouseEvent& e)
{
    // A second press during a drag is ignored; otherwise a new gesture would begin before the
    // first one had ended.
    if (dragged != nullptr)
        return;

    // A lowers X, B raises Y, C raises X, D lowers Y.
    const std::array<std::pair<Common::ParameterConnection*, float>, 4> choices {
        { { xConnection, -1.0f }, { yConnection, 1.0f }, { xConnection, 1.0f }, { yConnection, -1.0f } }
    };

    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& b = labels[i].getBounds();

        // Only the horizontal position counts. The comparisons are strict, so a press exactly on a
        // boundary between two labels selects neither.
        if (e.position.x > (float)b.getX() && e.position.x < (float)b.getRight() && choices[i].first != nullptr)
        {
            dragged = choices[i].first;
            direction = choices[i].second;
            dragged->beginChangeGesture();
            // Kept for the whole drag, because mouseDrag() works from the total distance since the
            // press and not from the last event.
            startValue = dragged->getNormalisedValue();
            return;
        }
    }
}

void VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::mouseDrag (const juce::MouseEvent& e)
{
    if (dragged == nullptr)
        return;

    // The other axis is read afresh on each move, so the circle limit follows it if it changes
    // during the drag.
    auto* other = dragged == xConnection ? yConnection : xConnection;
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    dragged->setNormalisedValue (dragValue (startValue, dy, direction, other != nullptr ? other->getIndex() : 0));
}

void VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit::mouseUp (const juce::MouseEvent&)
{
    if (dragged != nullptr)
        dragged->endChangeGesture();

    dragged = nullptr;
}

//==============================================================================
VectorEnvelopeComponent::VectorEnvelopeComponent (juce::DragAndDropContainer* dragContainer,
                                                  Common::ModulationManagerComponent* manager,
                                                  Common::VectorEnvelopeParameterModel& envelope, int layer)
    : CopyableComponentBase<Common::ComponentWithModulationsBase> (&envelope, manager), model (envelope),
      title ("Vector (Performance)", dragContainer, getSourceId (layer)),
      tempoSync (manager, envelope.getConnection ("Tempo Sync"), grey, accent, {}, {}),
      vectorVolume (manager, envelope.getConnection ("Vector Volume"), grey, accent, {}, {}),
      volumeMode (manager, envelope.getConnection ("Volume Mode"), accent, green, "Loud", "Smooth"),
      loop (manager, envelope.getConnection ("Loop"), Common::WidgetWithLabel<Common::PopupMenuLabel>::left, {}),
      repeats (manager, envelope.getConnection ("Repeats"), {}),
      speedTime (manager, envelope.getConnection ("Speed (Time)"), "Speed"),
      speedTempo (manager, envelope.getConnection ("Speed (Tempo)"), "Speed"), graphic (envelope)
{
    // A right click on any of its controls opens the section's copy and paste menu too.
    addMouseListener (this, true);
    title.setColour (juce::Label::textColourId, lightText);
    addAndMakeVisible (title);
    addAndMakeVisible (tempoSync);

    // The connection may be absent; the panel then stays in time mode and has nothing to
    // unregister in its destructor.
    if ((tempoSyncConnection = envelope.getConnection ("Tempo Sync")) != nullptr)
        tempoSyncConnection->addListener (this);

    addAndMakeVisible (vectorVolume);
    addAndMakeVisible (volumeMode);
    addAndMakeVisible (loop);
    addAndMakeVisible (repeats);
    // Both speed knobs start hidden, like the time, note and multiplier widgets of the rows;
    // updateTempoSync() reveals the set that applies.
    addChildComponent (speedTime);
    addChildComponent (speedTempo);
    addAndMakeVisible (graphic);

    const char* positionTexts[] = { "0:", "1:", "2:", "3:", "R:" };
    const char* durationTexts[] = { "0-1:", "1-2:", "2-3:", "3-Lp:", "Rls:" };

    // Row k reads sections 2k and 2k + 1, so the last row uses sections 8 and 9. Its captions are
    // the release ones, "R:" and "Rls:".
    for (int k = 0; k < 5; ++k)
    {
        auto& row = rows[(size_t)k];
        auto* x = entryOf (envelope, 2 * k, 0);
        auto* y = entryOf (envelope, 2 * k, 1);
        // The shares and the X and Y fields use the same two connections, so a change made in one
        // shows in the other.
        row.shares = std::make_unique<VectorEnvelopeVolumeValueEdit> (x, y);
        // Without units: the Time column's 50 pixels hold the number alone (the tooltip has the unit).
        row.x = std::make_unique<Common::ValueEdit> (manager, x, 11, juce::Justification::centred, false);
        row.y = std::make_unique<Common::ValueEdit> (manager, y, 11, juce::Justification::centred, false);
        row.time = std::make_unique<Common::ValueEdit> (manager, entryOf (envelope, 2 * k + 1, 0), 11,
                                                        juce::Justification::centred, false);
        row.note = std::make_unique<Common::NoteSlider> (manager, entryOf (envelope, 2 * k + 1, 1));
        row.multiplier = std::make_unique<Common::WidgetWithLabel<Common::ValueEdit>> (
            manager, entryOf (envelope, 2 * k + 1, 2), Common::WidgetWithLabel<Common::ValueEdit>::left, "x");
        row.position.setText (positionTexts[k], juce::dontSendNotification);
        row.duration.setText (durationTexts[k], juce::dontSendNotification);
        styleLabel (row.position, juce::Justification::centredRight);
        styleLabel (row.duration, juce::Justification::centredRight);
        row.swatch.setOpaque (false);

        addAndMakeVisible (*row.shares);
        addAndMakeVisible (*row.x);
        addAndMakeVisible (*row.y);
        addChildComponent (*row.time);
        addChildComponent (*row.note);
        addChildComponent (*row.multiplier);
        addAndMakeVisible (row.position);
        addAndMakeVisible (row.duration);
        addAndMakeVisible (row.swatch);
    }

    styleLabel (volModeLabel, juce::Justification::centred);
    styleLabel (positionXLabel, juce::Justification::bottomLeft);
    styleLabel (yLabel, juce::Justification::centredBottom);
    styleLabel (timeLabel, juce::Justification::centredBottom);
    addAndMakeVisible (volModeLabel);
    addAndMakeVisible (positionXLabel);
    addAndMakeVisible (yLabel);
    addAndMakeVisible (timeLabel);
    const char* corners[] = { "A", "B", "C", "D" };

    for (size_t i = 0; i < cornerLabels.size(); ++i)
    {
        cornerLabels[i].setText (corners[i], juce::dontSendNotification);
        styleLabel (cornerLabels[i], juce::Justification::centredBottom);
        addAndMakeVisible (cornerLabels[i]);
    }

    // Must come after the loop above, since it dereferences the widgets of each row without a null
    // check.
    updateTempoSync();
}

VectorEnvelopeComponent::~VectorEnvelopeComponent()
{
    if (tempoSyncConnection != nullptr)
        tempoSyncConnection->removeListener (this);
}

// Layers 0 to 3 give 440, 441, 439 and 442, so the ids do not run in layer order. A layer outside
// that range is limited to the nearest end. Being static, it can be used while the constructor is
// still initialising members.
int VectorEnvelopeComponent::getSourceId (int layer)
{
    const int offsets[] = { 1, 2, 0, 3 };
    return 439 + offsets[juce::jlimit (0, 3, layer)];
}

// Each row keeps both kinds of duration widget alive and only their visibility changes, so no new
// layout is needed after a switch.
void VectorEnvelopeComponent::updateTempoSync()
{
    const bool synced = tempoSyncConnection != nullptr && tempoSyncConnection->getIndex() != 0;

    for (auto& row : rows)
    {
        row.time->setVisible (! synced);
        row.note->setVisible (synced);
        row.multiplier->setVisible (synced);
    }

    speedTime.setVisible (! synced);
    speedTempo.setVisible (synced);
}

void VectorEnvelopeComponent::getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections)
{
    // Both speeds are listed whatever the tempo sync state. Names the model lacks are skipped, and
    // connections already in the array are not added twice.
    for (auto* name : { "Repeats", "Speed (Time)", "Speed (Tempo)" })
        if (auto* c = model.getConnection (name))
            connections.addIfNotAlreadyThere (c);
}

void VectorEnvelopeComponent::paint (juce::Graphics& g)
{
    // The same sums as in resized(): 5 pixels of margin on each side, 130 for title and graphic,
    // 16 for the captions, and a fifth of the rest per row. At a height of 256, h is 246, the rows
    // are 20 high and the first starts at 151.
    const int w = juce::jmax (getWidth() - 10, 0), h = juce::jmax (getHeight() - 10, 0);
    const int wp = juce::jmin (w, 337);
    const int r = juce::jmax (0, (h - juce::jmin (h, 130) - juce::jmin (juce::jmax (h - 130, 0), 16)) / 5);
    int y = 5 + juce::jmin (h, 130) + juce::jmin (juce::jmax (h - 130, 0), 16);

    for (int k = 0; k < 5; ++k, y += r)
    {
        g.setColour (juce::Colour (k % 2 == 0 ? 0xff252525 : 0xff2b2b2b));
        // The three stripes lie behind the position, share and duration columns. At full width
        // these start at 5, 118 and 240.
        g.fillRect (5, y, juce::jmin (wp, 103), r);
        g.fillRect (118, y, juce::jmax (0, juce::jmin (wp - 113, 112)), r);
        g.fillRect (240, y, juce::jmax (0, juce::jmin (wp - 235, 102)), r);
    }

    // The swatches are plain components that draw nothing themselves; their bounds only mark where
    // the panel paints the point colours. This comes after the stripes, which would otherwise
    // cover them.
    for (int k = 0; k < 5; ++k)
        if (! rows[(size_t)k].swatch.getBounds().isEmpty())
        {
            g.setColour (juce::Colour (Common::VectorEnvelopeGraphicComponent::pointColours[(size_t)k]));
            g.fillRect (rows[(size_t)k].swatch.getBounds());
        }
}

void VectorEnvelopeComponent::resized()
{
    // Space is handed out in order and each size is limited to what is left, so a small panel
    // shrinks or empties the later parts instead of giving them negative sizes.
    const int w = juce::jmax (getWidth() - 10, 0), h = juce::jmax (getHeight() - 10, 0);
    const auto nonNegative = [] (int v) { return juce::jmax (0, v); };

    // Title and graphic.
    const int h0 = juce::jmin (h, 18);
    title.setBounds (5, 5, juce::jmin (w, 128), h0);
    const int gw = juce::jmin (w, 112), gh = nonNegative (juce::jmin (h - h0, 112));
    graphic.setBounds (5, 5 + h0, gw, gh);

    // Right of the graphic: speed and repeats at the right end, loop, vector volume.
    const int top = 5 + h0;
    // Here e is the graphic's right edge and f the width beyond it. For a panel 347 wide, w is
    // 337, e is 117 and f is 225; speed then sits at 286 and repeats at 230, each 56 wide, and
    // loop at 129 with a width of 75.
    const int e = gw + 5, f = w - gw;
    const int kh = juce::jmin (gh, 69);
    const int l = juce::jmin (f - juce::jmin (f, 12), 112);
    const int m = nonNegative (juce::jmin (l, 56));
    speedTime.setBounds (w + 5 - m, top, m, kh);
    // Same place as speedTime, because only one of the two is visible at a time.
    speedTempo.setBounds (w + 5 - m, top, m, kh);
    const int rw = nonNegative (juce::jmin (l - m, 56));
    repeats.setBounds (w + 5 - m - rw, top, rw, kh);
    loop.setBounds (e + juce::jmin (f, 12), top + juce::jmin (kh, 14), nonNegative (juce::jmin (f - 12 - l, 75)),
                    nonNegative (juce::jmin (kh - 14, 18)));
    vectorVolume.setBounds (e + juce::jmin (f, 17), top + kh, nonNegative (juce::jmin (f - 17, 75)),
                            nonNegative (juce::jmin (gh - kh, 18)));

    // The switch row at the bottom of the graphic.
    const int r = juce::jmin (nonNegative (gh - kh - 10), 18);
    const int sy = top + gh - r;
    const int t = juce::jmin (f, 60), u = nonNegative (juce::jmin (f - t, 49)),
              gap = nonNegative (juce::jmin (f - t - u, 31));
    volModeLabel.setBounds (e, sy, t, r);
    volumeMode.setBounds (e + t, sy, u, r);
    tempoSync.setBounds (e + t + u + gap, sy, nonNegative (juce::jmin (f - t - u - gap, 64)), r);

    // Column headers.
    const int hy = top + gh;
    const int hc = nonNegative (juce::jmin (h - h0 - gh, 16));
    const int w1 = juce::jmin (w, 103);
    positionXLabel.setBounds (5, hy, juce::jmin (w1, 66), hc);
    yLabel.setBounds (5 + juce::jmin (w1, 66), hy, nonNegative (juce::jmin (w1 - 66, 32)), hc);
    const int sx = w1 + 15;
    // Up to 112 pixels for the shares, with 15 before them and 10 after. The corner captions are
    // laid out from the same sx and sb as the share fields, which keeps each letter above its
    // column.
    const int sb = nonNegative (juce::jmin (w - w1 - 10, 112));
    int cx = sx;

    for (auto& corner : cornerLabels)
    {
        const int cw = nonNegative (juce::jmin (sx + sb - cx, 28));
        corner.setBounds (cx, hy, cw, hc);
        cx += cw;
    }

    const int tx = sx + sb + 10;
    const int c3 = nonNegative (juce::jmin (w + 5 - tx, 102));
    timeLabel.setBounds (tx, hy, c3, hc);

    // The point rows.
    const int rowHeight = nonNegative ((h - h0 - gh - hc) / 5);
    int y = hy + hc;

    for (auto& row : rows)
    {
        const int n = nonNegative (juce::jmin (rowHeight, 5 + h - y));
        // The colour bar is inset by 5 pixels at top and bottom; in a row of 10 pixels or less it
        // is empty and paint() skips it.
        row.swatch.setBounds (7, y + 5, juce::jmin (nonNegative (w1 - 4), 4), nonNegative (n - 10));
        const int pw = nonNegative (juce::jmin (w1 - 4, 20));
        row.position.setBounds (9, y, pw, n);
        int x = 9 + pw;

        for (auto* edit : { row.x.get(), row.y.get() })
        {
            const int ew = nonNegative (juce::jmin (5 + w1 - x, 37));
            edit->setBounds (x, y, ew, n);
            x += ew;
        }

        row.shares->setBounds (sx, y, sb, n);
        const int dw = juce::jmin (c3, 35);
        row.duration.setBounds (tx, y, dw, n);
        // The time field and the note and multiplier pair start at the same x, as tempo sync shows
        // one or the other. The 57 taken off for the multiplier is the 35 of the caption plus the
        // 22 of the note.
        row.time->setBounds (tx + dw, y, nonNegative (juce::jmin (c3 - 35, 50)), n);
        const int nw = nonNegative (juce::jmin (c3 - 35, 22));
        row.note->setBounds (tx + dw, y, nw, n);
        row.multiplier->setBounds (tx + dw + nw, y, nonNegative (juce::jmin (c3 - 57, 40)), n);
        y += n;
    }
}
} // namespace Corvane::Sonavex
