#pragma once

#include "BenchProduct.h"

#include "Mixer/Mixer.h"
#include "Mixer/MixerOwner.h"

/** A benchmark product that owns a mixer and its slot table, with no mixer core. */
class BenchMixerProduct : public BenchProduct, public Corvane::MixerOwner
{
public:
    Corvane::MixerSlotTable& getMixerSlotTable() override { return table; }
    Corvane::MixerCore* getMixerCore() const override { return nullptr; }
    Corvane::Mixer* getMixer() const override { return const_cast<Corvane::Mixer*> (&mixer); }

    Corvane::MixerSlotTable table;
    Corvane::Mixer mixer { *this };
};
