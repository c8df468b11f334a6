#include "engine/CustomKernel.h"

#include "engine/FilterKernels.h"
#include "engine/Numbers.h"
#include "engine/Operations.h"

#include <cassert>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

// strtod in the "C" locale: a workbench that runs under a German locale would otherwise want
// "0,5", and the comma separates the weights.
double StrtodC(const char* psz, char** ppEnd) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(psz, ppEnd, cLocale);
}

std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    const std::string str(text);
    char* pEnd = nullptr;
    const double d = StrtodC(str.c_str(), &pEnd);
    if (pEnd != str.c_str() + str.size())
        return std::nullopt;
    return d;
}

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
        const ConvolutionKernel filter = FilterKernel(k);
        CustomKernel kernel;
        for (std::size_t i = 0; i < 9; ++i)
            kernel.weights[i] = filter.pWeights[i];
        kernel.dFactor = filter.dDefaultFactor;
        kernel.bMagnitude = filter.bMagnitude;
        const char* pszName = "";
        for (const OpRow& row : OperationTable())
            if (row.nKernel == k)
                pszName = row.pszName;
        presets.push_back({pszName, kernel});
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

std::optional<CustomKernel> ParseKernelArgument(std::string_view text, bool bMagnitude) {
    const std::size_t nColon = text.find(':');
    if (nColon == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> factor = ParseNumber(text.substr(0, nColon));
    if (!factor)
        return std::nullopt;
    CustomKernel kernel;
    kernel.dFactor = *factor;
    kernel.bMagnitude = bMagnitude;
    std::string_view rest = text.substr(nColon + 1);
    std::size_t n = 0;
    while (true) {
        const std::size_t nComma = rest.find(',');
        if (n == kernel.weights.size())
            return std::nullopt;
        const std::optional<double> weight = ParseNumber(rest.substr(0, nComma));
        if (!weight)
            return std::nullopt;
        kernel.weights[n++] = *weight;
        if (nComma == std::string_view::npos)
            break;
        rest = rest.substr(nComma + 1);
    }
    if (n != 9 && n != 25)
        return std::nullopt;
    kernel.nSize = n == 9 ? 3 : 5;
    return kernel;
}

std::optional<CustomKernel> ParseKernelWord(std::string_view text) {
    for (bool bMagnitude : {false, true}) {
        const std::string_view word = bMagnitude ? g_strKernelMagnitudeName : g_strKernelName;
        if (text.size() > word.size() && text.starts_with(word) && text[word.size()] == '=')
            return ParseKernelArgument(text.substr(word.size() + 1), bMagnitude);
    }
    return std::nullopt;
}

std::string FormatKernelWord(const CustomKernel& kernel) {
    assert(kernel.nSize == 3 || kernel.nSize == 5);
    std::string text(kernel.bMagnitude ? g_strKernelMagnitudeName : g_strKernelName);
    text += '=';
    text += RoundTripNumber(kernel.dFactor);
    text += ':';
    for (int i = 0; i < kernel.Count(); ++i) {
        if (i > 0)
            text += ',';
        text += RoundTripNumber(kernel.weights[static_cast<std::size_t>(i)]);
    }
    return text;
}

std::span<const KernelPreset> KernelPresets() {
    static const std::vector<KernelPreset> s_presets = MakePresets();
    return s_presets;
}
