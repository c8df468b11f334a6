// The measurements: segments, the Euler number and the moments of the foreground.
//
// Conventions of the family: foreground is a non-zero pixel; r is the row and c the column of a
// pixel, both from 0 at the top left. Each returns its result as a text; only the labelling
// changes the picture (each segment in its own grey level). Integers are exact (64 bits); doubles
// are summed in raster order and written with a decimal point whatever the locale.

#include "engine/ExplainEqualize.h"
#include "engine/FilterClass.h"
#include "engine/OperationRows.h"

namespace {

using F = CFilterClass;

// Ignores the step and the unnamed int, since labelling takes no arguments, and lets
// ExplainLabelSteps work out the mark at (r, c). By the row's definition, mark p is shown as
// trunc(127 / p + 128), so mark 1 becomes 255 and mark 2 becomes trunc(191.5) = 191.
BYTE ExplainLabelBody(const CFilterClass& filter, const Operation&, int, int r, int c, std::string& strText) {
    return ExplainLabelSteps(filter, r, c, strText);
}

// P and Q are whole numbers from 0 to g_nMaxMomentOrder, both defaulting to 0, written in that
// order and split by the row's separator, a comma. So central-moment=2,0 gives op.Whole(0) = 2 and
// op.Whole(1) = 0. For a lone 3x3 block in rows 1 to 3, R = 2 and mu(2,0) = 3 × (1 + 0 + 1) = 6.
// The normalized row shares the pair, giving eta(2,0) = 6 / 9^2 = 6 / 81.
constexpr ArgDescription kArgsOrders[] = {
    {"P", "p", ArgKind::Whole, 0, g_nMaxMomentOrder, 0},
    {"Q", "q", ArgKind::Whole, 0, g_nMaxMomentOrder, 0}};

// clang-format off
const OpRow kRows[] = {
    {.kind = OpKind::LabelComponents,
     .pszWord = "label-components",
     .pszHelp = "label the 4-connected segments and print their count",
     .pszName = "Komponentenerkennung",
     .pszPrompt = "Komponentenerkennung: zählt die zusammenhängenden Segmente und gibt jedem einen eigenen Grauwert.",
     .pszDefinition = "Vordergrund ist jedes Pixel, das nicht 0 ist; Zeile 0 und Spalte 0 zählen als Hintergrund. "
     "Segmente sind die über die vier Nachbarn (oben, unten, links, rechts) zusammenhängenden "
     "Vordergrundpixel. Ein Durchlauf vergibt vorläufige Marken (die linke gewinnt), dann werden "
     "berührende Marken zusammengelegt, bis sich nichts mehr ändert. Marke p wird als Grauwert "
     "trunc(127 / p + 128) gezeigt; die Anzahl der Segmente steht in einer Meldung.",
     .bReports = true,
     .pfnRun = [](F& f, const Operation&) { return SegmentCountText(f.LabelAndCount()); },
     .pfnExplain = ExplainLabelBody,
     .example = Example::Shapes},
    {.kind = OpKind::EulerNumber,
     .pszWord = "euler-number",
     .pszHelp = "print the Euler number: segments minus holes",
     .pszName = "Eulerzahl",
     .pszPrompt = "Eulerzahl: die Segmente minus die Löcher des Bildes.",
     .pszDefinition = "Auf dem Bild, wie die Komponentenerkennung es sieht (Zeile 0 und Spalte 0 sind Hintergrund): "
     "Segmente sind die 4-zusammenhängenden Vordergrundpixel, Löcher die 8-zusammenhängenden Teile "
     "des Hintergrunds, die keinen Bildrand berühren. Die Eulerzahl ist Segmente minus Löcher; das "
     "Bild bleibt, wie es ist.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = Report<&F::EulerNumberText>,
     .example = Example::Shapes},
    {.kind = OpKind::Moments,
     .pszWord = "moments",
     .pszHelp = "print m00, m10, m01 and the centroid",
     .pszName = "Momente",
     .pszPrompt = "Momente m00, m10, m01 und der Schwerpunkt des Vordergrunds.",
     .pszDefinition = "Die vier Meldungen von \"0-te Ordnung (Fläche)\", \"Zeilenanzahl\", \"Spaltenanzahl\" und "
     "\"Objektschwerpunkt\" nacheinander.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = [](F& f, const Operation&) {
         // Joins the area, row moment, column moment and centroid reports in that order, with a
         // newline between them and none at the end, so vorlix-cli prints four lines. For a lone
         // 3x3 block in rows 1 to 3 and columns 1 to 3, that is m00 = 9, m10 = 3 × (1 + 2 + 3) =
         // 18, m01 = 18 and the centroid (18 / 9, 18 / 9) = (2, 2).
         return f.AreaText() + "\n" + f.RowMomentText() + "\n" + f.ColumnMomentText() + "\n" + f.CentroidText();
     },
     .example = Example::Shapes},
    {.kind = OpKind::Area,
     .pszWord = "area",
     .pszHelp = "print m00, the area",
     .pszName = "0-te Ordnung (Fläche)",
     .pszPrompt = "Fläche: die Anzahl der Vordergrundpixel (Moment m00).",
     .pszDefinition = "m00 ist die Anzahl der Pixel, die nicht 0 sind. Das Bild bleibt, wie es ist.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = Report<&F::AreaText>,
     .example = Example::Shapes},
    {.kind = OpKind::RowMoment,
     .pszWord = "row-moment",
     .pszHelp = "print m10, the sum of the rows",
     .pszName = "Zeilenanzahl",
     .pszPrompt = "Moment m10: die Summe der Zeilennummern aller Vordergrundpixel.",
     .pszDefinition = "m10 ist die Summe von r über alle Vordergrundpixel (r die Zeile, ab 0 oben), als ganze Zahl.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = Report<&F::RowMomentText>,
     .example = Example::Shapes},
    {.kind = OpKind::ColumnMoment,
     .pszWord = "column-moment",
     .pszHelp = "print m01, the sum of the columns",
     .pszName = "Spaltenanzahl",
     .pszPrompt = "Moment m01: die Summe der Spaltennummern aller Vordergrundpixel.",
     .pszDefinition = "m01 ist die Summe von c über alle Vordergrundpixel (c die Spalte, ab 0 links), als ganze Zahl.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = Report<&F::ColumnMomentText>,
     .example = Example::Shapes},
    {.kind = OpKind::Centroid,
     .pszWord = "centroid",
     .pszHelp = "print the centroid (row, column)",
     .pszName = "Objektschwerpunkt",
     .pszPrompt = "Objektschwerpunkt: Zeile m10 / m00 und Spalte m01 / m00.",
     .pszDefinition = "Der Schwerpunkt des Vordergrunds: Zeile m10 / m00 und Spalte m01 / m00, in doppelter "
     "Genauigkeit. Ohne Vordergrund gibt es keinen.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = Report<&F::CentroidText>,
     .example = Example::Shapes},
    {.kind = OpKind::CentralMoment,
     .pszWord = "central-moment",
     .args = kArgsOrders,
     .pszHelp = "print mu(P,Q), P and Q 0..9",
     .pszName = "Zentriertes Moment",
     .pszPrompt = "Zentriertes Moment mu(p,q): die Summe von (r - Zeile des Schwerpunkts)^p × (c - Spalte)^q.",
     .pszDefinition = "mu(p,q) ist die Summe von (r - R)^p × (c - C)^q über alle Vordergrundpixel in "
     "Zeilenreihenfolge, (R, C) der Schwerpunkt; p und q von 0 bis 9.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = [](F& f, const Operation& op) { return f.CentralMomentText(op.Whole(0), op.Whole(1)); },
     .example = Example::Shapes,
     .pszExample = "2,0"},
    {.kind = OpKind::NormalizedCentralMoment,
     .pszWord = "normalized-central-moment",
     .args = kArgsOrders,
     .pszHelp = "print eta(P,Q), P and Q 0..9",
     .pszName = "Normiertes zentriertes Moment",
     .pszPrompt = "Normiertes zentriertes Moment eta(p,q) = mu(p,q) / m00^(1 + (p+q)/2).",
     .pszDefinition = "eta(p,q) ist mu(p,q) geteilt durch m00 hoch 1 + (p+q)/2 (bei ungeradem p + q mit einer Wurzel); "
     "so hängt es nicht mehr von der Größe der Form ab.",
     .bChangesPixels = false,
     .bReports = true,
     .pfnRun = [](F& f, const Operation& op) { return f.NormalizedCentralMomentText(op.Whole(0), op.Whole(1)); },
     .example = Example::Shapes,
     .pszExample = "2,0"},
};
// clang-format on

} // namespace

// Returns a view of the static kRows. All nine rows report and use the Shapes example. Only
// label-components keeps bChangesPixels at its default true, because it writes each segment's grey
// level; the other rows leave the picture as it is.
std::span<const OpRow> MeasureRows() { return kRows; }
