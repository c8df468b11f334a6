#pragma once
// The kernels a dialog offers to start an own kernel from.

#include "engine/CustomKernel.h"

#include <span>

struct KernelPreset {
    const char* pszName; // German, as a dialog lists it
    CustomKernel kernel;
};

// The ten filters (their weights, default multiplier and output rule, under their menu names),
// then Gauß 3x3 and 5x5, Laplace with 8 neighbours and Schärfen.
std::span<const KernelPreset> KernelPresets();
