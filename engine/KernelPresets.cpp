#include "engine/KernelPresets.h"

#include "engine/FilterKernels.h"
#include "engine/Operations.h"

#include <initializer_list>
#include <vector>

namespace {

CustomKernel Kernel3(std::initializer_list<double> weights, double dFactor, bool bMagnitude = false) {
    CustomKernel kernel;
    kernel.nSize = 3;
    std::size_t i = 0;
    for (double w : weights)
        kernel.weights[i++] = w;
    kernel.dFactor = dFactor;
    kernel.bMagnitude = bMagnitude;
    return kernel;
}

std::vector<KernelPreset> MakePresets() {
    std::vector<KernelPreset> presets;
    // The ten filters in the order of their kernel table, under the names the menus show.
    for (int k = 0; k < g_nFilterCount; ++k) {
        const char* pszName = "";
        for (const OpRow& row : OperationTable())
            if (row.nKernel == k)
                pszName = row.pszName;
        presets.push_back({pszName, FilterKernelAsCustom(k)});
    }
    presets.push_back({"Gauß 3x3", Kernel3({1, 2, 1, 2, 4, 2, 1, 2, 1}, 1.0 / 16.0)});
    // The binomial row 1 4 6 4 1 times itself.
    CustomKernel gauss5;
    gauss5.nSize = 5;
    constexpr double kBinomial[5] = {1, 4, 6, 4, 1};
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = 0; j < 5; ++j)
            gauss5.weights[i * 5 + j] = kBinomial[i] * kBinomial[j];
    gauss5.dFactor = 1.0 / 256.0;
    presets.push_back({"Gauß 5x5", gauss5});
    presets.push_back({"Laplace (8 Nachbarn)", Kernel3({-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1.0)});
    presets.push_back({"Schärfen", Kernel3({0, -1, 0, -1, 5, -1, 0, -1, 0}, 1.0)});
    return presets;
}

} // namespace

std::span<const KernelPreset> KernelPresets() {
    static const std::vector<KernelPreset> s_presets = MakePresets();
    return s_presets;
}
