// The filters: the multiplier, the ten 3x3 convolution filters, the own kernel and the medians.
//
// Conventions of the family: each reads the current plane, writes every pixel of the result plane
// and commits. A position of the window outside the picture takes the centre pixel's value. A
// convolution sums s = s + ((p x w) x f) position by position, row by row, in double precision
// from s = 0, f the multiplier (above 0 the picture's, else the kernel's own); then the output
// rule: clamp (below 0 gives 0, above 255 gives 255, NaN gives 0) or magnitude (|s|, at most 255),
// truncated toward zero. A median orders the window's values and takes the middle one.

#include "engine/ExplainWindow.h"
#include "engine/FilterClass.h"
#include "engine/OperationRows.h"

namespace {

using F = CFilterClass;

// Fits ExplainKernelSteps to the ExplainBody shape and ignores the unnamed int. It passes on only
// op.kernel, never the kind, so the clamp or magnitude rule that tells "kernel" from
// "kernel-magnitude" has to travel inside the kernel itself. Both own-kernel rows share this body,
// and the byte it returns is what the step writes at (r, c).
BYTE ExplainKernelBody(const CFilterClass& filter, const Operation& op, int, int r, int c, std::string& strText) {
    return ExplainKernelSteps(filter, op.kernel, r, c, strText);
}

// Hands the window size op.Whole(0) to ExplainMedianSteps. This is the same value the median row's
// run passes to Median, so the explained pixel and the written one come from the same window.
BYTE ExplainMedianBody(const CFilterClass& filter, const Operation& op, int, int r, int c, std::string& strText) {
    return ExplainMedianSteps(filter, op.Whole(0), r, c, strText);
}

// The multiplier has open bounds on both sides and defaults to 0. By the family's rule only a
// value above 0 replaces a kernel's own, so the default leaves every filter at its own multiplier.
constexpr ArgDescription kArgsFactor[] = {
    {"X", "Multiplikator", ArgKind::Decimal, g_dOpenBelow, g_dOpenAbove, 0.0, "", false, true}};
// The kernel's default is the first preset; the default value says the output rule (1: magnitude).
constexpr ArgDescription kArgsKernel[] = {{"F:W1,...,Wn", "Faltmatrix", ArgKind::Kernel, 0, 1, 0}};
// Same description as kArgsKernel except for the default 1, which by the note above selects the
// magnitude rule. That default is the only difference between the argument descriptions of the two
// own-kernel words.
constexpr ArgDescription kArgsKernelMagnitude[] = {{"F:W1,...,Wn", "Faltmatrix", ArgKind::Kernel, 0, 1, 1}};
// The window size N is a whole number from 3 to 5, default 3, unit Pixel; the median row's run and
// explanation both read it as op.Whole(0).
constexpr ArgDescription kArgsWindow[] = {{"N", "Fenstergröße", ArgKind::Whole, 3, 5, 3, "Pixel", true}};

// clang-format off
const OpRow kRows[] = {
    {.kind = OpKind::Factor,
     .pszWord = "factor",
     .args = kArgsFactor,
     .pszHelp = "filter multiplier; above 0 it replaces each kernel's own",
     .pszName = "Multiplikator",
     .pszPrompt = "Multiplikator der Filter: über 0 ersetzt er den eigenen Multiplikator jedes Kerns.",
     .pszDefinition = "Setzt den Multiplikator f der zehn Faltkernfilter. Über 0 ersetzt er den eigenen Multiplikator "
     "jedes Kerns; 0, negative Zahlen und NaN lassen jedem Kern seinen eigenen. In der Werkbank "
     "setzen ihn der Schieberegler (Position / 100) und \"Bildeinstellungen\".",
     .bChangesPixels = false,
     .pfnRun = [](F& f, const Operation& op) {
         // Stores the multiplier in the filter's state without touching pixels, so it only affects
         // bUsesFactor steps that run after it. For example, with factor=0.5, low-pass-mean over a
         // uniform area of 100 gives 9 × 100 × 0.5 = 450, clamped to 255, while the own multiplier
         // 0.11111111111111 gives just under 100, truncated to 99. Like every pfnRun in these
         // tables, the lambda captures nothing, which is what lets it convert to the RunFunction
         // pointer.
         f.m_dFactor = op.Number(0);
         // An empty text means no report; the row leaves bReports false.
         return std::string();
     },
     .pszExample = "0.5"},
    {.kind = OpKind::LowPassMean,
     .pszWord = "low-pass-mean",
     .pszHelp = "mean low-pass",
     .pszName = "Tiefpass (Mittelwertoperator)",
     .pszPrompt = "Tiefpass: die Summe der 3x3-Umgebung mal dem Multiplikator (der eigene, 0.11111111111111, gibt "
     "knapp ihren Mittelwert); glättet Rauschen.",
     .pszDefinition = "Jedes Pixel wird zum Mittelwert seiner 3x3-Umgebung: alle neun Gewichte sind 1, der eigene "
     "Multiplikator ist 0.11111111111111 (knapp unter 1/9, so dass eine gleichmäßige Fläche v als v - "
     "1 herauskommt).",
     .bUsesFactor = true,
     .pfnRun = Call<&F::LowPassMean>,
     .pfnExplain = ExplainFilter,
     .nKernel = 0},
    {.kind = OpKind::HighPassLaplace,
     .pszWord = "high-pass-laplace",
     .pszHelp = "Laplace high-pass",
     .pszName = "Hochpass (Laplace)",
     .pszPrompt = "Hochpass (Laplace): 4 × Pixel minus seine vier Nachbarn; hebt Kanten und Punkte hervor.",
     .pszDefinition = "Der Laplace-Operator: das Vierfache des Pixels minus seine Nachbarn oben, unten, links und "
     "rechts. In gleichmäßigen Flächen ergibt er 0, an Kanten und einzelnen Punkten große Werte.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::HighPassLaplace>,
     .pfnExplain = ExplainFilter,
     .nKernel = 1},
    {.kind = OpKind::EdgeNorth,
     .pszWord = "edge-north",
     .pszHelp = "compass edges, north",
     .pszName = "Kantendetektion Nord",
     .pszPrompt = "Kantendetektion Nord: die Zeile darüber minus die Zeile darunter; zeigt, wo es nach oben heller wird.",
     .pszDefinition = "Kompassmaske Nord: die drei Pixel darüber mit +1, die drei darunter mit -1, links und rechts "
     "+1, das Pixel selbst -2. Positiv, wo es nach Norden heller wird; was negativ ist, wird 0.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::EdgeNorth>,
     .pfnExplain = ExplainFilter,
     .nKernel = 2},
    {.kind = OpKind::EdgeNorthEast,
     .pszWord = "edge-north-east",
     .pszHelp = "compass edges, north-east",
     .pszName = "Kantendetektion Nord-Ost",
     .pszPrompt = "Kantendetektion Nord-Ost: Kompassmaske, Betrag; zeigt Übergänge, die nach rechts oben heller werden.",
     .pszDefinition = "Kompassmaske Nord-Ost: +1 oben und rechts, -1 unten und links, das Pixel selbst -2. Der Betrag "
     "der Summe zählt, so dass Übergänge beider Richtungen erscheinen.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::EdgeNorthEast>,
     .pfnExplain = ExplainFilter,
     .nKernel = 3},
    {.kind = OpKind::EdgeEast,
     .pszWord = "edge-east",
     .pszHelp = "compass edges, east",
     .pszName = "Kantendetektion Ost",
     .pszPrompt = "Kantendetektion Ost: Kompassmaske, Betrag; zeigt senkrechte Übergänge.",
     .pszDefinition = "Kompassmaske Ost: +1 in der Spalte rechts und oben und unten in der Mitte, -1 in der Spalte "
     "links, das Pixel selbst -2. Der Betrag der Summe zählt.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::EdgeEast>,
     .pfnExplain = ExplainFilter,
     .nKernel = 4},
    {.kind = OpKind::EdgeSouthEast,
     .pszWord = "edge-south-east",
     .pszHelp = "compass edges, south-east",
     .pszName = "Kantendetektion Süd-Ost",
     .pszPrompt = "Kantendetektion Süd-Ost: Kompassmaske, Betrag; zeigt Übergänge, die nach rechts unten heller werden.",
     .pszDefinition = "Kompassmaske Süd-Ost: +1 unten und rechts, -1 oben und links, das Pixel selbst -2. Der Betrag "
     "der Summe zählt.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::EdgeSouthEast>,
     .pfnExplain = ExplainFilter,
     .nKernel = 5},
    {.kind = OpKind::SobelVertical,
     .pszWord = "sobel-vertical",
     .pszHelp = "Sobel, vertical",
     .pszName = "Sobeloperator vertikal",
     .pszPrompt = "Sobeloperator vertikal: die linke Spalte minus die rechte, die Mitte doppelt; hebt senkrechte "
     "Kanten hervor.",
     .pszDefinition = "Sobel in waagrechter Richtung: Gewichte 1, 2, 1 in der linken Spalte und -1, -2, -1 in der "
     "rechten. Positiv, wo es nach links heller wird; was negativ ist, wird 0.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::SobelVertical>,
     .pfnExplain = ExplainFilter,
     .nKernel = 6},
    {.kind = OpKind::SobelHorizontal,
     .pszWord = "sobel-horizontal",
     .pszHelp = "Sobel, horizontal",
     .pszName = "Sobeloperator horizontal",
     .pszPrompt = "Sobeloperator horizontal: die Zeile darüber minus die darunter, die Mitte doppelt; hebt "
     "waagrechte Kanten hervor.",
     .pszDefinition = "Sobel in senkrechter Richtung: Gewichte 1, 2, 1 in der Zeile darüber und -1, -2, -1 in der "
     "darunter. Positiv, wo es nach oben heller wird; was negativ ist, wird 0.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::SobelHorizontal>,
     .pfnExplain = ExplainFilter,
     .nKernel = 7},
    {.kind = OpKind::VerticalEdges,
     .pszWord = "vertical-edges",
     .pszHelp = "pixel below minus the pixel",
     .pszName = "Vertikale Kanten hervorheben",
     .pszPrompt = "Vertikale Kanten: Differenz zum Pixel darunter (Betrag); hebt waagrechte Kanten hervor.",
     .pszDefinition = "Einfache Differenzbildung in senkrechter Richtung: das Pixel darunter minus das Pixel, als "
     "Betrag. Der Name meint die Richtung der Differenz: sichtbar werden waagrechte Kanten.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::VerticalEdges>,
     .pfnExplain = ExplainFilter,
     .nKernel = 8},
    {.kind = OpKind::HorizontalEdges,
     .pszWord = "horizontal-edges",
     .pszHelp = "pixel to the right minus the pixel",
     .pszName = "Horizontale Kanten hervorheben",
     .pszPrompt = "Horizontale Kanten: Differenz zum Pixel rechts daneben (Betrag); hebt senkrechte Kanten hervor.",
     .pszDefinition = "Einfache Differenzbildung in waagrechter Richtung: das Pixel rechts daneben minus das Pixel, "
     "als Betrag. Der Name meint die Richtung der Differenz: sichtbar werden senkrechte Kanten.",
     .bUsesFactor = true,
     .pfnRun = Call<&F::HorizontalEdges>,
     .pfnExplain = ExplainFilter,
     .nKernel = 9},
    {.kind = OpKind::Kernel,
     .pszWord = "kernel",
     .args = kArgsKernel,
     .pszHelp = "own 3x3 or 5x5 kernel (n = 9 or 25 weights row by row), multiplier F, clamp rule",
     .pszName = "Eigene Faltmatrix",
     .pszPrompt = "Eigene Faltmatrix: die Summe der Umgebung, jedes Pixel mit seinem Gewicht und dem Multiplikator; "
     "auf 0 bis 255 begrenzt.",
     .pszDefinition = "Eine Faltmatrix aus eigenen Gewichten, 3x3 oder 5x5, mit eigenem Multiplikator F: jeder Term "
     "(p × w) × F kommt zur laufenden Summe, Position für Position zeilenweise, in doppelter Genauigkeit; "
     "eine Position außerhalb des Bildes zählt mit dem Wert des Mittelpunkts. Ausgaberegel Begrenzung: "
     "unter 0 gibt 0, über 255 gibt 255 (NaN gibt 0), sonst zur Null hin abgeschnitten. Der Multiplikator "
     "des Schiebereglers gilt hier nicht.",
     .pfnRun = [](F& f, const Operation& op) {
         // Applies the parsed kernel with its own multiplier F. The row leaves bUsesFactor false,
         // marking the result as independent of the slider's multiplier, as the definition text
         // says.
         f.ApplyKernel(op.kernel);
         return std::string();
     },
     .pfnExplain = ExplainKernelBody},
    {.kind = OpKind::KernelMagnitude,
     .pszWord = "kernel-magnitude",
     .args = kArgsKernelMagnitude,
     .pszHelp = "own 3x3 or 5x5 kernel, multiplier F, magnitude rule",
     .pszName = "Eigene Faltmatrix (Betrag)",
     .pszPrompt = "Eigene Faltmatrix mit der Ausgaberegel Betrag: |Summe|, höchstens 255.",
     .pszDefinition = "Wie \"Eigene Faltmatrix\", aber mit der Ausgaberegel Betrag: |s|, höchstens 255 (NaN gibt 0), zur Null "
     "hin abgeschnitten; so erscheinen Kanten beider Richtungen.",
     .pfnRun = [](F& f, const Operation& op) {
         // Identical to the kernel row's run, so the magnitude rule comes only from what op.kernel
         // carries. For a window sum of -300 this row writes min(|-300|, 255) = 255, where the
         // clamp rule writes 0.
         f.ApplyKernel(op.kernel);
         return std::string();
     },
     .pfnExplain = ExplainKernelBody},
    {.kind = OpKind::Median,
     .pszWord = "median",
     .args = kArgsWindow,
     .pszHelp = "median of the N x N window, N 3 or 5",
     .pszName = "Median",
     .pszPrompt = "Median: der mittlere Wert der 3x3- oder 5x5-Umgebung; entfernt einzelne Ausreißer, erhält Kanten.",
     .pszDefinition = "Jedes Pixel wird zum Median seiner Umgebung: die 9 (3x3) oder 25 (5x5) Werte aufsteigend geordnet, der "
     "5. oder 13. gewinnt. Eine Position außerhalb des Bildes zählt mit dem Wert des Mittelpunkts, wie bei "
     "den Filtern.",
     .pfnRun = [](F& f, const Operation& op) {
         // Median over the N x N window, with the centre value standing in outside the picture.
         // For a lone 255 amid eight 0s, the sorted values are eight 0s then 255, and the 5th of
         // those 9 is 0, so the point vanishes.
         f.Median(op.Whole(0));
         return std::string();
     },
     .pfnExplain = ExplainMedianBody},
};
// clang-format on

} // namespace

// Returns a view of the static kRows, valid for the whole run. The ten filter rows carry nKernel 0
// to 9 in row order, so the kernel table must keep that order; the factor, own-kernel and median
// rows keep -1.
std::span<const OpRow> FilterRows() { return kRows; }
