// The point operations: each pixel's new value depends on its own value alone (and, for Otsu's
// threshold and the equalisation, on the histogram of the whole picture).
//
// Conventions of the family: each changes the current plane in place, visiting rows from the top
// and columns from the left; no border rule is needed. Where a value is computed in double
// precision, it is limited to 0..255 and then truncated toward zero, unless the row says another
// rounding; a value that is not finite is never converted to an integer.

#include "engine/ExactMath.h"
#include "engine/ExplainEqualize.h"
#include "engine/FilterClass.h"
#include "engine/OperationRows.h"

#include <array>
#include <cmath>

namespace {

using F = CFilterClass;

// Ignores the step and the unnamed int, since equalisation takes no arguments, and lets
// ExplainEqualizeSteps derive the level at (r, c) from the histogram of the whole picture.
BYTE ExplainEqualizeBody(const CFilterClass& filter, const Operation&, int, int r, int c, std::string& strText) {
    return ExplainEqualizeSteps(filter, r, c, strText);
}

// As for equalisation, the threshold comes from the picture, not from the step.
BYTE ExplainOtsuBody(const CFilterClass& filter, const Operation&, int, int r, int c, std::string& strText) {
    return ExplainOtsuSteps(filter, r, c, strText);
}

// The binarise threshold is the argument itself, known before the run. Since kArgsThreshold
// accepts any int, T = -5 leaves no pixel below it and makes every pixel 255, while T = 300 makes
// every pixel 0.
int BinarizeThreshold(const CFilterClass&, const Operation& op) { return op.Whole(0); }

// Computes Otsu's threshold from the current picture before the step runs, so the histogram and
// the line profile can mark it. A picture of one grey level has no threshold and yields -1, the
// no-binarise value.
int OtsuThresholdOf(const CFilterClass& filter, const Operation&) { return filter.OtsuThreshold().value_or(-1); }

// Otsu's threshold, said as a note; a picture of one grey level has none and stays as it is.
std::string RunBinarizeOtsu(F& filter, const Operation&) {
    // BinarizeOtsu both binarises and returns the threshold it used, or no value when it left the
    // picture alone, so the report says what the run actually did.
    const std::optional<int> threshold = filter.BinarizeOtsu();
    // The row sets bNote, so the workbench shows this text in the status bar and the Protokoll
    // rather than in a box.
    return threshold ? "Schwellwert nach Otsu: " + std::to_string(*threshold)
                     : std::string("Kein Schwellwert nach Otsu: das Bild hat nur einen Grauwert und bleibt, "
                                   "wie es ist.");
}

// Gamma correction: g becomes the level nearest to v = 255 x (g / 255)^G (a half rounds up). The
// power is e^(G ln(g / 255)) of engine/ExactMath.h, the same to the bit on every machine; one
// table of 256 levels, then every pixel through it.
double GammaValue(int g, double dGamma) { return 255.0 * ExactPow(static_cast<double>(g) / 255.0, dGamma); }

// Rounds to the nearest level with a half going up, using floor(v + 0.5), and caps the result at
// 255. For example, 55.98 becomes 56 and 127.5 becomes 128.
BYTE GammaLevel(double dValue) { return static_cast<BYTE>(std::min(std::floor(dValue + 0.5), 255.0)); }

// Evaluates the curve once per grey level, 256 times, then maps every pixel through the table, so
// the ExactPow work does not grow with the picture. For g = 128 and G = 2.2, 255 × e^(2.2 × ln(128
// / 255)) is about 55.98, which gives level 56.
std::string RunGamma(F& filter, const Operation& op) {
    std::array<BYTE, 256> table{};
    for (int g = 0; g < 256; ++g)
        table[static_cast<std::size_t>(g)] = GammaLevel(GammaValue(g, op.Number(0)));
    filter.MapCurrent(table.data());
    return std::string();
}

// Reads the pixel from the current plane at RowOffset(r) + c, so (r, c) must lie inside the
// picture. It runs the pixel through the same GammaValue and GammaLevel as RunGamma, so the level
// it returns is the one the run writes there.
BYTE ExplainGamma(const CFilterClass& filter, const Operation& op, int, int r, int c, std::string& strText) {
    const int g = filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)];
    const double dGamma = op.Number(0);
    const double dBase = static_cast<double>(g) / 255.0;
    const double dValue = GammaValue(g, dGamma);
    const BYTE nLevel = GammaLevel(dValue);
    strText += "G = " + RoundTripNumber(dGamma) + "\n";
    strText += "g / 255 = " + std::to_string(g) + " / 255 = " + RoundTripNumber(dBase) + "\n";
    // Computes the power again for display; with the same inputs it is the same double that
    // GammaValue multiplies by 255.
    strText += "(g / 255)^G = e^(G × ln(g / 255)) = " + RoundTripNumber(ExactPow(dBase, dGamma)) + "\n";
    strText += "255 × (g / 255)^G = " + RoundTripNumber(dValue) + "\n";
    strText += "Die nächste Stufe (eine Hälfte aufgerundet): " + std::to_string(nLevel) + "\n";
    return nLevel;
}

// Gamma ranges from 0.1 to 10 and defaults to 1, the value that leaves the picture as it is.
constexpr ArgDescription kArgsGamma[] = {{"G", "Gamma", ArgKind::Decimal, 0.1, 10.0, 1.0}};

// Any 32-bit int is a valid threshold, default 127. With bBareWhenDefault set, the plain word
// "binarize" stands for binarize=127.
constexpr ArgDescription kArgsThreshold[] = {
    {"T", "Schwellwert", ArgKind::Whole, -2147483648.0, 2147483647.0, g_nDefaultThreshold}};
// Gain has open bounds and defaults to 1; the whole offset spans the int range and defaults to 0.
// Together the defaults give trunc(1 × p) + 0 = p.
constexpr ArgDescription kArgsGainOffset[] = {
    {"G", "Verstärkung", ArgKind::Decimal, g_dOpenBelow, g_dOpenAbove, 1.0, "", false, true},
    {"O", "Verschiebung", ArgKind::Whole, -2147483648.0, 2147483647.0, 0.0}};
// Ranges and defaults are the settings dialog's slider constants, but the defaults are not the
// identity. Gain 127 / (255 - 127) = 0.9921875 takes p = 100 to trunc(99.22) = 99 and p = 255 to
// 253.
constexpr ArgDescription kArgsBrightnessContrast[] = {
    {"B", "Helligkeit", ArgKind::Whole, g_nBrightnessMin, g_nBrightnessMax, g_nBrightnessStart},
    {"C", "Kontrast", ArgKind::Whole, g_nContrastMin, g_nContrastMax, g_nContrastStart}};

// clang-format off
const OpRow kRows[] = {
    {.kind = OpKind::Binarize,
     .pszWord = "binarize",
     .args = kArgsThreshold,
     .pszHelp = "pixels below T (default 127) become 0, the others 255",
     .pszName = "Binärisieren",
     .pszPrompt = "Binärisieren: Grauwerte unter dem Schwellwert (127) werden 0, alle anderen 255.",
     .pszDefinition = "Jedes Pixel p wird 0, wenn p kleiner als der Schwellwert T ist, sonst 255. Der Befehl "
     "\"Binärisieren\" nimmt T = 127, \"Bildeinstellungen\" den Schwellwert des Schiebereglers. Jedes "
     "Pixel für sich: kein Rand, keine Rundung.",
     .pfnRun = [](F& f, const Operation& op) {
         // Each pixel below the argument becomes 0 and every other pixel 255. The same op.Whole(0)
         // is what BinarizeThreshold reports in advance.
         f.Binarize(op.Whole(0));
         return std::string();
     },
     .pfnExplain = ExplainBinarize,
     .pfnThreshold = BinarizeThreshold,
     .bBareWhenDefault = true},
    {.kind = OpKind::Invert,
     .pszWord = "invert",
     .pszHelp = "p becomes 255 - p",
     .pszName = "Invertieren",
     .pszPrompt = "Invertieren: jedes Pixel p wird 255 - p.",
     .pszDefinition = "Jedes Pixel p wird 255 - p: Schwarz wird Weiß und umgekehrt. Zweimal angewandt ergibt es das "
     "Bild wieder.",
     .pfnRun = Call<&F::Invert>,
     .pfnExplain = ExplainInvert},
    {.kind = OpKind::StretchGray,
     .pszWord = "stretch-gray",
     .pszHelp = "stretch the grey levels 1..254 found onto 0..255",
     .pszName = "Lineares Dehnen der Graustufen",
     .pszPrompt = "Lineares Dehnen: der kleinste und der größte Grauwert von 1 bis 254 werden auf 0 und 255 gedehnt.",
     .pszDefinition = "Gesucht werden der kleinste Grauwert min und der größte max unter den Werten 1 bis 254 (0 und "
     "255 zählen nicht). Dann wird v = 255 / (max - min) × (p - min) in doppelter Genauigkeit "
     "gerechnet, auf 0 bis 255 begrenzt und zur Null hin abgeschnitten. Gibt es nur einen solchen "
     "Wert, wird alles darüber 255 und der Rest 0; gibt es keinen, kehrt sich das Bild um.",
     .pfnRun = Call<&F::StretchGray>,
     .pfnExplain = ExplainStretch},
    {.kind = OpKind::GainOffset,
     .pszWord = "gain-offset",
     .args = kArgsGainOffset,
     .pszHelp = "trunc(G * p) + O, limited to 0..255",
     .pszName = "Verstärkung und Verschiebung",
     .pszPrompt = "Verstärkung und Verschiebung: trunc(G × p) + O, auf 0 bis 255 begrenzt.",
     .pszDefinition = "Jedes Pixel p wird trunc(G × p) + O, auf 0 bis 255 begrenzt: G ist die Verstärkung (eine Zahl), "
     "O die Verschiebung (eine ganze Zahl). Ein unendliches Produkt zählt als so groß wie möglich, 0 "
     "× unendlich als 0.",
     .pfnRun = [](F& f, const Operation& op) {
         // Gain first, offset second, as the word writes them. With the example 1.5,-20, p = 100
         // gives trunc(150) - 20 = 130, and p = 10 gives 15 - 20 = -5, which is limited to 0.
         f.ApplyGainOffset(op.Number(0), op.Whole(1));
         return std::string();
     },
     .pszExample = "1.5,-20"},
    {.kind = OpKind::BrightnessContrast,
     .pszWord = "brightness-contrast",
     .args = kArgsBrightnessContrast,
     .pszHelp = "brightness B -127..128, contrast C 1..256 (gain 127/(255-C))",
     .pszName = "Helligkeit/Kontrast",
     .pszPrompt = "Helligkeit/Kontrast: trunc(127 / (255 - K) × p) + H, auf 0 bis 255 begrenzt.",
     .pszDefinition = "Die Kontrastposition K (1 bis 256) gibt die Verstärkung g = 127 / (255 - K), die Helligkeit H "
     "(-127 bis 128) die Verschiebung: jedes Pixel p wird trunc(g × p) + H, auf 0 bis 255 begrenzt. "
     "Bei K = 255 ist g unendlich: jedes Pixel über 0 wird 255, ein Pixel 0 wird H (begrenzt).",
     .pfnRun = [](F& f, const Operation& op) {
         // Brightness first, then contrast, in the order the word writes them.
         f.ApplyBrightnessContrast(op.Whole(0), op.Whole(1));
         return std::string();
     },
     .pfnExplain = ExplainBrightnessContrast},
    {.kind = OpKind::BinarizeOtsu,
     .pszWord = "binarize-otsu",
     .pszHelp = "binarize at Otsu's threshold and print it",
     .pszName = "Binärisieren (Otsu)",
     .pszPrompt = "Binärisieren nach Otsu: der Schwellwert, der die beiden Klassen des Histogramms am besten trennt.",
     .pszDefinition = "Der Schwellwert t (1 bis 255) macht die Varianz zwischen den Klassen am größten: Klasse 0 sind die "
     "Grauwerte unter t, Klasse 1 die von t an, wie beim Binärisieren. Gerechnet wird genau in ganzen "
     "Zahlen (Anzahlen und Summen in 64 Bit, die Brüche über Kreuz in 128 Bit verglichen); bei Gleichstand "
     "gewinnt das kleinste t. Dann wird mit t binärisiert. Ein Bild mit nur einem Grauwert bleibt, wie es ist.",
     .bReports = true,
     .pfnRun = RunBinarizeOtsu,
     .pfnExplain = ExplainOtsuBody,
     .bNote = true,
     .pfnThreshold = OtsuThresholdOf},
    {.kind = OpKind::Equalize,
     .pszWord = "equalize",
     .pszHelp = "histogram equalisation",
     .pszName = "Histogrammausgleich",
     .pszPrompt = "Histogrammausgleich: jeder Grauwert g wird (510 × cdf(g) + N) div (2 × N).",
     .pszDefinition = "cdf(g) ist die Anzahl der Pixel mit einem Grauwert bis g, N die Anzahl aller Pixel. Jedes Pixel mit dem "
     "Grauwert g wird (510 × cdf(g) + N) div (2 × N), also 255 × cdf(g) / N, halb aufgerundet, in ganzen "
     "Zahlen. So verteilen sich die Grauwerte über den ganzen Bereich.",
     .pfnRun = Call<&F::EqualizeHistogram>,
     .pfnExplain = ExplainEqualizeBody},
    {.kind = OpKind::Gamma,
     .pszWord = "gamma",
     .args = kArgsGamma,
     .pszHelp = "gamma correction: the level nearest to 255 * (g / 255)^G, G 0.1..10",
     .pszName = "Gammakorrektur",
     .pszPrompt = "Gammakorrektur: jeder Grauwert g wird die Stufe, die 255 × (g / 255)^G am nächsten liegt.",
     .pszDefinition = "Jeder Grauwert g wird die Stufe, deren Wert 255 × (g / 255)^G am nächsten liegt (eine Hälfte "
     "wird aufgerundet). G unter 1 hellt das Bild auf, G über 1 dunkelt es ab, 0 und 255 bleiben; G = 1 "
     "lässt das Bild, wie es ist. Die Potenz wird als e^(G × ln(g / 255)) mit eigenen Reihen in doppelter Genauigkeit "
     "berechnet, nicht mit der Bibliothek des Systems, damit jede Maschine dieselben Stufen erhält; daraus "
     "entsteht eine Tabelle von 256 Stufen, durch die jedes Pixel geht.",
     .pfnRun = RunGamma,
     .pfnExplain = ExplainGamma,
     .pszExample = "2.2"},
};
// clang-format on

} // namespace

// Returns a view of the static kRows. Binarize and binarize-otsu are the only rows here with a
// pfnThreshold, and binarize-otsu is the only one that reports.
std::span<const OpRow> PointRows() { return kRows; }
