#include "engine/Operations.h"

#include "engine/ExplainEqualize.h"
#include "engine/ExplainWindow.h"
#include "engine/FilterClass.h"
#include "engine/FilterKernels.h"
#include "platform/core/MessageBox.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

using F = CFilterClass;

// A row's way of running: a member without arguments (what it returns is not needed), or a
// lambda for the rest.
template <auto Member>
void Call(F& filter, const Operation&) {
    (filter.*Member)();
}

constexpr ExplainBody kNoExplain = nullptr;

BYTE ExplainKernelBody(const CFilterClass& filter, const Operation& op, int, int r, int c, std::string& strText) {
    return ExplainKernelSteps(filter, op.kernel, r, c, strText);
}

BYTE ExplainMedianBody(const CFilterClass& filter, const Operation& op, int, int r, int c, std::string& strText) {
    return ExplainMedianSteps(filter, op.nFirst, r, c, strText);
}

BYTE ExplainEqualizeBody(const CFilterClass& filter, const Operation&, int, int r, int c, std::string& strText) {
    return ExplainEqualizeSteps(filter, r, c, strText);
}

int BinarizeThreshold(const CFilterClass&, const Operation& op) { return op.nFirst; }

int OtsuThresholdOf(const CFilterClass& filter, const Operation&) { return filter.OtsuThreshold().value_or(-1); }

// Otsu's threshold, said as a note; a picture of one grey level has none and stays as it is.
void RunBinarizeOtsu(F& filter, const Operation&) {
    const std::optional<int> threshold = filter.BinarizeOtsu();
    AfxMessageBox(threshold ? "Schwellwert nach Otsu: " + std::to_string(*threshold)
                            : std::string("Kein Schwellwert nach Otsu: das Bild hat nur einen Grauwert und bleibt, "
                                          "wie es ist."),
                  MB_OK | MB_ICONINFORMATION);
}
constexpr int kNoKernel = -1;

// clang-format off
const OpRow kRows[] = {
    {OpKind::Factor, "factor", ArgShape::Double, "factor=X",
     "filter multiplier; above 0 it replaces each kernel's own", "Multiplikator",
     "Multiplikator der Filter: über 0 ersetzt er den eigenen Multiplikator jedes Kerns.",
     "Setzt den Multiplikator f der zehn Faltkernfilter. Über 0 ersetzt er den eigenen Multiplikator "
     "jedes Kerns; 0, negative Zahlen und NaN lassen jedem Kern seinen eigenen. In der Werkbank "
     "setzen ihn der Schieberegler (Position / 100) und \"Bildeinstellungen\".",
     false, false, false, [](F& f, const Operation& op) { f.m_dFactor = op.dValue; }, kNoExplain, kNoKernel},
    {OpKind::LowPassMean, "low-pass-mean", ArgShape::None, "low-pass-mean", "mean low-pass",
     "Tiefpass (Mittelwertoperator)",
     "Tiefpass: die Summe der 3x3-Umgebung mal 0.11111111111111, also ihr Mittelwert; glättet Rauschen.",
     "Jedes Pixel wird zum Mittelwert seiner 3x3-Umgebung: alle neun Gewichte sind 1, der eigene "
     "Multiplikator ist 0.11111111111111 (knapp unter 1/9, so dass eine gleichmäßige Fläche v als v - "
     "1 herauskommt).", true, true, false, Call<&F::LowPassMean>, ExplainFilter, 0},
    {OpKind::HighPassLaplace, "high-pass-laplace", ArgShape::None, "high-pass-laplace", "Laplace high-pass",
     "Hochpass (Laplace)",
     "Hochpass (Laplace): 4 × Pixel minus seine vier Nachbarn; hebt Kanten und Punkte hervor.",
     "Der Laplace-Operator: das Vierfache des Pixels minus seine Nachbarn oben, unten, links und "
     "rechts. In gleichmäßigen Flächen ergibt er 0, an Kanten und einzelnen Punkten große Werte.",
     true, true, false, Call<&F::HighPassLaplace>, ExplainFilter, 1},
    {OpKind::EdgeNorth, "edge-north", ArgShape::None, "edge-north", "compass edges, north",
     "Kantendetektion Nord",
     "Kantendetektion Nord: die Zeile darüber minus die Zeile darunter; zeigt, wo es nach oben heller wird.",
     "Kompassmaske Nord: die drei Pixel darüber mit +1, die drei darunter mit -1, links und rechts "
     "+1, das Pixel selbst -2. Positiv, wo es nach Norden heller wird; was negativ ist, wird 0.",
     true, true, false, Call<&F::EdgeNorth>, ExplainFilter, 2},
    {OpKind::EdgeNorthEast, "edge-north-east", ArgShape::None, "edge-north-east", "compass edges, north-east",
     "Kantendetektion Nord-Ost",
     "Kantendetektion Nord-Ost: Kompassmaske, Betrag; zeigt Übergänge, die nach rechts oben heller werden.",
     "Kompassmaske Nord-Ost: +1 oben und rechts, -1 unten und links, das Pixel selbst -2. Der Betrag "
     "der Summe zählt, so dass Übergänge beider Richtungen erscheinen.",
     true, true, false, Call<&F::EdgeNorthEast>, ExplainFilter, 3},
    {OpKind::EdgeEast, "edge-east", ArgShape::None, "edge-east", "compass edges, east",
     "Kantendetektion Ost",
     "Kantendetektion Ost: Kompassmaske, Betrag; zeigt senkrechte Übergänge.",
     "Kompassmaske Ost: +1 in der Spalte rechts und oben und unten in der Mitte, -1 in der Spalte "
     "links, das Pixel selbst -2. Der Betrag der Summe zählt.",
     true, true, false, Call<&F::EdgeEast>, ExplainFilter, 4},
    {OpKind::EdgeSouthEast, "edge-south-east", ArgShape::None, "edge-south-east", "compass edges, south-east",
     "Kantendetektion Süd-Ost",
     "Kantendetektion Süd-Ost: Kompassmaske, Betrag; zeigt Übergänge, die nach rechts unten heller werden.",
     "Kompassmaske Süd-Ost: +1 unten und rechts, -1 oben und links, das Pixel selbst -2. Der Betrag "
     "der Summe zählt.", true, true, false, Call<&F::EdgeSouthEast>, ExplainFilter, 5},
    {OpKind::SobelVertical, "sobel-vertical", ArgShape::None, "sobel-vertical", "Sobel, vertical",
     "Sobeloperator vertikal",
     "Sobeloperator vertikal: die linke Spalte minus die rechte, die Mitte doppelt; hebt senkrechte "
     "Kanten hervor.",
     "Sobel in waagrechter Richtung: Gewichte 1, 2, 1 in der linken Spalte und -1, -2, -1 in der "
     "rechten. Positiv, wo es nach links heller wird; was negativ ist, wird 0.",
     true, true, false, Call<&F::SobelVertical>, ExplainFilter, 6},
    {OpKind::SobelHorizontal, "sobel-horizontal", ArgShape::None, "sobel-horizontal", "Sobel, horizontal",
     "Sobeloperator horizontal",
     "Sobeloperator horizontal: die Zeile darüber minus die darunter, die Mitte doppelt; hebt "
     "waagrechte Kanten hervor.",
     "Sobel in senkrechter Richtung: Gewichte 1, 2, 1 in der Zeile darüber und -1, -2, -1 in der "
     "darunter. Positiv, wo es nach oben heller wird; was negativ ist, wird 0.",
     true, true, false, Call<&F::SobelHorizontal>, ExplainFilter, 7},
    {OpKind::VerticalEdges, "vertical-edges", ArgShape::None, "vertical-edges", "pixel below minus the pixel",
     "Vertikale Kanten hervorheben",
     "Vertikale Kanten: Differenz zum Pixel darunter (Betrag); hebt waagrechte Kanten hervor.",
     "Einfache Differenzbildung in senkrechter Richtung: das Pixel darunter minus das Pixel, als "
     "Betrag. Der Name meint die Richtung der Differenz: sichtbar werden waagrechte Kanten.",
     true, true, false, Call<&F::VerticalEdges>, ExplainFilter, 8},
    {OpKind::HorizontalEdges, "horizontal-edges", ArgShape::None, "horizontal-edges",
     "pixel to the right minus the pixel", "Horizontale Kanten hervorheben",
     "Horizontale Kanten: Differenz zum Pixel rechts daneben (Betrag); hebt senkrechte Kanten hervor.",
     "Einfache Differenzbildung in waagrechter Richtung: das Pixel rechts daneben minus das Pixel, "
     "als Betrag. Der Name meint die Richtung der Differenz: sichtbar werden senkrechte Kanten.",
     true, true, false,
     Call<&F::HorizontalEdges>, ExplainFilter, 9},
    {OpKind::Binarize, "binarize", ArgShape::OptionalInt, "binarize[=T]",
     "pixels below T (default 127) become 0, the others 255", "Binärisieren",
     "Binärisieren: Grauwerte unter dem Schwellwert (127) werden 0, alle anderen 255.",
     "Jedes Pixel p wird 0, wenn p kleiner als der Schwellwert T ist, sonst 255. Der Befehl "
     "\"Binärisieren\" nimmt T = 127, \"Bildeinstellungen\" den Schwellwert des Schiebereglers. Jedes "
     "Pixel für sich: kein Rand, keine Rundung.", false, true, false,
     [](F& f, const Operation& op) { f.Binarize(op.nFirst); }, ExplainBinarize, kNoKernel, false, BinarizeThreshold},
    {OpKind::Invert, "invert", ArgShape::None, "invert", "p becomes 255 - p", "Invertieren",
     "Invertieren: jedes Pixel p wird 255 - p.",
     "Jedes Pixel p wird 255 - p: Schwarz wird Weiß und umgekehrt. Zweimal angewandt ergibt es das "
     "Bild wieder.", false, true, false,
     Call<&F::Invert>, ExplainInvert, kNoKernel},
    {OpKind::StretchGray, "stretch-gray", ArgShape::None, "stretch-gray",
     "stretch the grey levels 1..254 found onto 0..255", "Lineares Dehnen der Graustufen",
     "Lineares Dehnen: der kleinste und der größte Grauwert von 1 bis 254 werden auf 0 und 255 gedehnt.",
     "Gesucht werden der kleinste Grauwert min und der größte max unter den Werten 1 bis 254 (0 und "
     "255 zählen nicht). Dann wird v = 255 / (max - min) × (p - min) in doppelter Genauigkeit "
     "gerechnet, auf 0 bis 255 begrenzt und zur Null hin abgeschnitten. Gibt es nur einen solchen "
     "Wert, wird alles darüber 255 und der Rest 0; gibt es keinen, kehrt sich das Bild um.",
     false, true, false,
     Call<&F::StretchGray>, ExplainStretch, kNoKernel},
    {OpKind::GainOffset, "gain-offset", ArgShape::DoubleInt, "gain-offset=G,O",
     "trunc(G * p) + O, limited to 0..255", "Verstärkung und Verschiebung",
     "Verstärkung und Verschiebung: trunc(G × p) + O, auf 0 bis 255 begrenzt.",
     "Jedes Pixel p wird trunc(G × p) + O, auf 0 bis 255 begrenzt: G ist die Verstärkung (eine Zahl), "
     "O die Verschiebung (eine ganze Zahl). Ein unendliches Produkt zählt als so groß wie möglich, 0 "
     "× unendlich als 0.", false, true, false,
     [](F& f, const Operation& op) { f.ApplyGainOffset(op.dValue, op.nFirst); }, kNoExplain, kNoKernel},
    {OpKind::BrightnessContrast, "brightness-contrast", ArgShape::IntInt, "brightness-contrast=B,C",
     "brightness B -127..128, contrast C 1..256 (gain 127/(255-C))", "Helligkeit/Kontrast",
     "Helligkeit/Kontrast: trunc(127 / (255 - K) × p) + H, auf 0 bis 255 begrenzt.",
     "Die Kontrastposition K (1 bis 256) gibt die Verstärkung g = 127 / (255 - K), die Helligkeit H "
     "(-127 bis 128) die Verschiebung: jedes Pixel p wird trunc(g × p) + H, auf 0 bis 255 begrenzt. "
     "Bei K = 255 ist g unendlich: jedes Pixel über 0 wird 255, ein Pixel 0 wird H (begrenzt).",
     false, true, false,
     [](F& f, const Operation& op) { f.ApplyBrightnessContrast(op.nFirst, op.nSecond); },
     ExplainBrightnessContrast, kNoKernel},
    {OpKind::Erode, "erode", ArgShape::None, "erode", "erosion with the 3x3 square", "Erosion",
     "Erosion: ein Pixel wird 255, wenn alle acht Nachbarn im Bild liegen und über 127 sind, sonst 0.",
     "Binäre Erosion mit dem 3x3-Quadrat: ein Pixel wird 255, wenn alle acht Nachbarn im Bild liegen "
     "und jeder, bei 127 binarisiert (über 127 gibt 1), seinem Element (1) gleicht; der Wert des "
     "Pixels selbst zählt nicht. Sonst wird es 0. Am Bildrand gibt es daher immer 0.", false, true, false,
     Call<&F::Erode>, ExplainErode, kNoKernel},
    {OpKind::Dilate, "dilate", ArgShape::None, "dilate", "dilation with the 3x3 square", "Dilatation",
     "Dilatation: ein Pixel wird 255, wenn ein Pixel seiner 3x3-Umgebung im Bild nicht 0 ist.",
     "Binäre Dilatation mit dem 3x3-Quadrat: ein Pixel wird 255, wenn irgendein Pixel seiner "
     "3x3-Umgebung, das im Bild liegt, nicht 0 ist; sonst behält es seinen Wert, der dann 0 ist. "
     "Positionen außerhalb des Bildes zählen nicht.", false, true,
     false, Call<&F::Dilate>, ExplainDilate, kNoKernel},
    {OpKind::Opening, "opening", ArgShape::None, "opening", "erosion, then dilation", "Opening",
     "Opening: erst Erosion, dann Dilatation; entfernt kleine Punkte und dünne Brücken.",
     "Erst die Erosion, dann die Dilatation, beide mit dem 3x3-Quadrat. Was schmaler als drei Pixel "
     "ist, verschwindet; größere Formen bleiben ungefähr, wie sie waren.", false, true, false,
     [](F& f, const Operation&) { f.Erode(); f.Dilate(); }, kNoExplain, kNoKernel},
    {OpKind::Closing, "closing", ArgShape::None, "closing", "dilation, then erosion", "Closing",
     "Closing: erst Dilatation, dann Erosion; schließt kleine Lücken und Löcher.",
     "Erst die Dilatation, dann die Erosion, beide mit dem 3x3-Quadrat. Lücken und Löcher, die "
     "schmaler als drei Pixel sind, werden geschlossen.", false, true, false,
     [](F& f, const Operation&) { f.Dilate(); f.Erode(); }, kNoExplain, kNoKernel},
    {OpKind::LabelComponents, "label-components", ArgShape::None, "label-components",
     "label the 4-connected segments and print their count", "Komponentenerkennung",
     "Komponentenerkennung: zählt die zusammenhängenden Segmente und gibt jedem einen eigenen Grauwert.",
     "Vordergrund ist jedes Pixel, das nicht 0 ist; Zeile 0 und Spalte 0 zählen als Hintergrund. "
     "Segmente sind die über die vier Nachbarn (oben, unten, links, rechts) zusammenhängenden "
     "Vordergrundpixel. Ein Durchlauf vergibt vorläufige Marken (die linke gewinnt), dann werden "
     "berührende Marken zusammengelegt, bis sich nichts mehr ändert. Marke p wird als Grauwert "
     "trunc(127 / p + 128) gezeigt; die Anzahl der Segmente steht in einer Meldung.", false, true, true,
     Call<&F::LabelComponents>, kNoExplain, kNoKernel},
    {OpKind::EulerNumber, "euler-number", ArgShape::None, "euler-number",
     "print the Euler number: segments minus holes", "Eulerzahl",
     "Eulerzahl: die Segmente minus die Löcher des Bildes.",
     "Auf dem Bild, wie die Komponentenerkennung es sieht (Zeile 0 und Spalte 0 sind Hintergrund): "
     "Segmente sind die 4-zusammenhängenden Vordergrundpixel, Löcher die 8-zusammenhängenden Teile "
     "des Hintergrunds, die keinen Bildrand berühren. Die Eulerzahl ist Segmente minus Löcher; das "
     "Bild bleibt, wie es ist.", false, false, true,
     Call<&F::ShowEulerNumber>, kNoExplain, kNoKernel},
    {OpKind::HitOrMiss, "hit-or-miss", ArgShape::Element, "hit-or-miss=E",
     "hit-or-miss, E nine cells 1, 0 or x row by row", "Alles oder Nichts",
     "Alles oder Nichts: 255, wo das 3x3-Strukturelement passt (1 Vordergrund, 0 Hintergrund, egal), "
     "sonst 0.",
     "Das Strukturelement hat neun Zellen: 1 verlangt Vordergrund (nicht 0), 0 verlangt Hintergrund "
     "(0 oder außerhalb des Bildes), egal verlangt nichts. Ein Pixel wird 255, wenn jede Zelle an ihm "
     "erfüllt ist, sonst 0. Das voreingestellte Element (Mitte 1, ringsum 0) findet einzelne Punkte.",
     false, true, false,
     [](F& f, const Operation& op) { f.HitOrMiss(op.element); }, kNoExplain, kNoKernel},
    {OpKind::Skeleton, "skeleton", ArgShape::None, "skeleton", "Zhang-Suen thinning", "Skelettierung",
     "Skelettierung nach Zhang und Suen: dünnt Formen zu Linien von einem Pixel Breite aus.",
     "Das Verfahren von Zhang und Suen (1984): jeder Durchlauf hat zwei Teilschritte, die jeweils "
     "alle ihre Pixel auf dem Bild entscheiden, wie es zu Beginn des Teilschritts war; Durchläufe "
     "folgen, bis einer nichts mehr löscht. Was bleibt, wird 255. Wie im Original verschwindet ein "
     "2x2-Quadrat ganz.", false, true,
     false, Call<&F::Skeletonize>, kNoExplain, kNoKernel},
    {OpKind::Thicken, "thicken", ArgShape::None, "thicken", "complement of the skeleton of the complement",
     "Verdickung",
     "Verdickung: das Komplement des Skeletts des Komplements.",
     "Die Verdickung als Gegenstück der Skelettierung: der Hintergrund wird skelettiert (außerhalb "
     "des Bildes gilt als Hintergrund dieses Komplements), und das Ergebnis wird umgekehrt: ein Pixel "
     "wird 0, wenn es zu diesem Skelett gehört, sonst 255.",
     false, true, false, Call<&F::Thicken>, kNoExplain, kNoKernel},
    {OpKind::Boundary, "boundary", ArgShape::None, "boundary", "inner boundary (4-neighbours)", "Detektion",
     "Detektion: der innere Rand: Vordergrundpixel mit einem Nachbarn im Hintergrund oder außerhalb.",
     "Ein Vordergrundpixel (nicht 0) wird 255, wenn wenigstens einer seiner vier Nachbarn (oben, "
     "unten, links, rechts) Hintergrund ist oder außerhalb des Bildes liegt; jedes andere Pixel wird "
     "0.",
     false, true, false, Call<&F::InnerBoundary>, kNoExplain, kNoKernel},
    {OpKind::Moments, "moments", ArgShape::None, "moments", "print m00, m10, m01 and the centroid", "Momente",
     "Momente m00, m10, m01 und der Schwerpunkt des Vordergrunds.",
     "Die vier Meldungen von \"0-te Ordnung (Fläche)\", \"Zeilenanzahl\", \"Spaltenanzahl\" und "
     "\"Objektschwerpunkt\" nacheinander.",
     false, false, true,
     [](F& f, const Operation&) {
         f.ShowArea();
         f.ShowRowMoment();
         f.ShowColumnMoment();
         f.ShowCentroid();
     },
     kNoExplain, kNoKernel},
    {OpKind::Area, "area", ArgShape::None, "area", "print m00, the area", "0-te Ordnung (Fläche)",
     "Fläche: die Anzahl der Vordergrundpixel (Moment m00).",
     "m00 ist die Anzahl der Pixel, die nicht 0 sind. Das Bild bleibt, wie es ist.", false, false,
     true, Call<&F::ShowArea>, kNoExplain, kNoKernel},
    {OpKind::RowMoment, "row-moment", ArgShape::None, "row-moment", "print m10, the sum of the rows",
     "Zeilenanzahl",
     "Moment m10: die Summe der Zeilennummern aller Vordergrundpixel.",
     "m10 ist die Summe von r über alle Vordergrundpixel (r die Zeile, ab 0 oben), als ganze Zahl.",
     false, false, true, Call<&F::ShowRowMoment>, kNoExplain, kNoKernel},
    {OpKind::ColumnMoment, "column-moment", ArgShape::None, "column-moment", "print m01, the sum of the columns",
     "Spaltenanzahl",
     "Moment m01: die Summe der Spaltennummern aller Vordergrundpixel.",
     "m01 ist die Summe von c über alle Vordergrundpixel (c die Spalte, ab 0 links), als ganze Zahl.",
     false, false, true, Call<&F::ShowColumnMoment>, kNoExplain, kNoKernel},
    {OpKind::Centroid, "centroid", ArgShape::None, "centroid", "print the centroid (row, column)",
     "Objektschwerpunkt",
     "Objektschwerpunkt: Zeile m10 / m00 und Spalte m01 / m00.",
     "Der Schwerpunkt des Vordergrunds: Zeile m10 / m00 und Spalte m01 / m00, in doppelter "
     "Genauigkeit. Ohne Vordergrund gibt es keinen.",
     false, false, true, Call<&F::ShowCentroid>, kNoExplain, kNoKernel},
    {OpKind::CentralMoment, "central-moment", ArgShape::Orders, "central-moment=P,Q",
     "print mu(P,Q), P and Q 0..9", "Zentriertes Moment",
     "Zentriertes Moment mu(p,q): die Summe von (r - Zeile des Schwerpunkts)^p × (c - Spalte)^q.",
     "mu(p,q) ist die Summe von (r - R)^p × (c - C)^q über alle Vordergrundpixel in "
     "Zeilenreihenfolge, (R, C) der Schwerpunkt; p und q von 0 bis 9.", false, false, true,
     [](F& f, const Operation& op) { f.ShowCentralMoment(op.nFirst, op.nSecond); }, kNoExplain, kNoKernel},
    {OpKind::NormalizedCentralMoment, "normalized-central-moment", ArgShape::Orders,
     "normalized-central-moment=P,Q", "print eta(P,Q), P and Q 0..9", "Normiertes zentriertes Moment",
     "Normiertes zentriertes Moment eta(p,q) = mu(p,q) / m00^(1 + (p+q)/2).",
     "eta(p,q) ist mu(p,q) geteilt durch m00 hoch 1 + (p+q)/2 (bei ungeradem p + q mit einer Wurzel); "
     "so hängt es nicht mehr von der Größe der Form ab.", false,
     false, true, [](F& f, const Operation& op) { f.ShowNormalizedCentralMoment(op.nFirst, op.nSecond); },
     kNoExplain, kNoKernel},
    {OpKind::Kernel, "kernel", ArgShape::Kernel, "kernel=F:W1,...,Wn",
     "own 3x3 or 5x5 kernel (n = 9 or 25 weights row by row), multiplier F, clamp rule",
     "Eigene Faltmatrix",
     "Eigene Faltmatrix: die Summe der Umgebung, jedes Pixel mit seinem Gewicht und dem Multiplikator; "
     "auf 0 bis 255 begrenzt.",
     "Eine Faltmatrix aus eigenen Gewichten, 3x3 oder 5x5, mit eigenem Multiplikator F: jeder Term "
     "(p × w) × F kommt zur laufenden Summe, Position für Position zeilenweise, in doppelter Genauigkeit; "
     "eine Position außerhalb des Bildes zählt mit dem Wert des Mittelpunkts. Ausgaberegel Begrenzung: "
     "unter 0 gibt 0, über 255 gibt 255 (NaN gibt 0), sonst zur Null hin abgeschnitten. Der Multiplikator "
     "des Schiebereglers gilt hier nicht.",
     false, true, false, [](F& f, const Operation& op) { f.ApplyKernel(op.kernel); }, ExplainKernelBody,
     kNoKernel},
    {OpKind::KernelMagnitude, "kernel-magnitude", ArgShape::Kernel, "kernel-magnitude=F:W1,...,Wn",
     "own 3x3 or 5x5 kernel, multiplier F, magnitude rule", "Eigene Faltmatrix (Betrag)",
     "Eigene Faltmatrix mit der Ausgaberegel Betrag: |Summe|, höchstens 255.",
     "Wie \"Eigene Faltmatrix\", aber mit der Ausgaberegel Betrag: |s|, höchstens 255 (NaN gibt 0), zur Null "
     "hin abgeschnitten; so erscheinen Kanten beider Richtungen.",
     false, true, false, [](F& f, const Operation& op) { f.ApplyKernel(op.kernel); }, ExplainKernelBody,
     kNoKernel},
    {OpKind::Median, "median", ArgShape::WindowSize, "median=N", "median of the N x N window, N 3 or 5", "Median",
     "Median: der mittlere Wert der 3x3- oder 5x5-Umgebung; entfernt einzelne Ausreißer, erhält Kanten.",
     "Jedes Pixel wird zum Median seiner Umgebung: die 9 (3x3) oder 25 (5x5) Werte aufsteigend geordnet, der "
     "5. oder 13. gewinnt. Eine Position außerhalb des Bildes zählt mit dem Wert des Mittelpunkts, wie bei "
     "den Filtern.",
     false, true, false, [](F& f, const Operation& op) { f.Median(op.nFirst); }, ExplainMedianBody, kNoKernel},
    {OpKind::BinarizeOtsu, "binarize-otsu", ArgShape::None, "binarize-otsu",
     "binarize at Otsu's threshold and print it", "Binärisieren (Otsu)",
     "Binärisieren nach Otsu: der Schwellwert, der die beiden Klassen des Histogramms am besten trennt.",
     "Der Schwellwert t (1 bis 255) macht die Varianz zwischen den Klassen am größten: Klasse 0 sind die "
     "Grauwerte unter t, Klasse 1 die von t an, wie beim Binärisieren. Gerechnet wird genau in ganzen "
     "Zahlen (Anzahlen und Summen in 64 Bit, die Brüche über Kreuz in 128 Bit verglichen); bei Gleichstand "
     "gewinnt das kleinste t. Dann wird mit t binärisiert. Ein Bild mit nur einem Grauwert bleibt, wie es ist.",
     false, true, true, RunBinarizeOtsu, kNoExplain, kNoKernel, true, OtsuThresholdOf},
    {OpKind::Equalize, "equalize", ArgShape::None, "equalize", "histogram equalisation", "Histogrammausgleich",
     "Histogrammausgleich: jeder Grauwert g wird (510 × cdf(g) + N) div (2 × N).",
     "cdf(g) ist die Anzahl der Pixel mit einem Grauwert bis g, N die Anzahl aller Pixel. Jedes Pixel mit dem "
     "Grauwert g wird (510 × cdf(g) + N) div (2 × N), also 255 × cdf(g) / N, halb aufgerundet, in ganzen "
     "Zahlen. So verteilen sich die Grauwerte über den ganzen Bereich.",
     false, true, false, Call<&F::EqualizeHistogram>, ExplainEqualizeBody, kNoKernel},
};
// clang-format on

// strtod and strtol skip leading blanks; a strict reading does not.
bool StartsCleanly(std::string_view text) {
    return !text.empty() && !std::isspace(static_cast<unsigned char>(text.front()));
}

// Any double strtod reads in full, including 0, negatives, "inf", "nan" and values beyond the
// range ("1e999" reads as infinity).
bool ParseDouble(std::string_view text, double& dOut) {
    if (!StartsCleanly(text))
        return false;
    const std::string str(text);
    char* pEnd = nullptr;
    errno = 0;
    const double d = std::strtod(str.c_str(), &pEnd);
    if (pEnd != str.c_str() + str.size())
        return false;
    dOut = d;
    return true;
}

bool ParseInt(std::string_view text, int& nOut) {
    if (!StartsCleanly(text))
        return false;
    const std::string str(text);
    char* pEnd = nullptr;
    errno = 0;
    const long n = std::strtol(str.c_str(), &pEnd, 10);
    if (pEnd != str.c_str() + str.size() || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    nOut = static_cast<int>(n);
    return true;
}

bool SplitPair(std::string_view text, std::string_view& first, std::string_view& second) {
    const auto nComma = text.find(',');
    if (nComma == std::string_view::npos)
        return false;
    first = text.substr(0, nComma);
    second = text.substr(nComma + 1);
    return true;
}

// Built by appending: GCC 12 at -O3 warns about "'" + std::string (-Wrestrict, a known false
// alarm).
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

bool ParseArgument(const OpRow& row, bool bHasArg, std::string_view arg, Operation& op, std::string& strWhy) {
    switch (row.shape) {
    case ArgShape::None:
        if (bHasArg)
            strWhy = "this operation takes no argument";
        return !bHasArg;
    case ArgShape::Double:
        if (bHasArg && ParseDouble(arg, op.dValue))
            return true;
        strWhy = "expected " + std::string(row.pszSynopsis) + " with a number X";
        return false;
    case ArgShape::OptionalInt:
        op.nFirst = g_nDefaultThreshold;
        if (!bHasArg || ParseInt(arg, op.nFirst))
            return true;
        strWhy = "expected " + std::string(row.pszSynopsis) + " with an integer T";
        return false;
    case ArgShape::DoubleInt: {
        std::string_view first, second;
        if (bHasArg && SplitPair(arg, first, second) && ParseDouble(first, op.dValue) && ParseInt(second, op.nFirst))
            return true;
        strWhy = "expected gain-offset=G,O with a number G and an integer O";
        return false;
    }
    case ArgShape::IntInt: {
        std::string_view first, second;
        if (!bHasArg || !SplitPair(arg, first, second) || !ParseInt(first, op.nFirst) ||
            !ParseInt(second, op.nSecond)) {
            strWhy = "expected brightness-contrast=B,C with integers B and C";
            return false;
        }
        if (op.nFirst < g_nBrightnessMin || op.nFirst > g_nBrightnessMax) {
            strWhy = "the brightness must lie from " + std::to_string(g_nBrightnessMin) + " to " +
                     std::to_string(g_nBrightnessMax);
            return false;
        }
        if (op.nSecond < g_nContrastMin || op.nSecond > g_nContrastMax) {
            strWhy = "the contrast must lie from " + std::to_string(g_nContrastMin) + " to " +
                     std::to_string(g_nContrastMax);
            return false;
        }
        return true;
    }
    case ArgShape::Element: {
        const auto element = bHasArg ? ParseHitMissElement(arg) : std::nullopt;
        if (!element) {
            strWhy = "expected hit-or-miss=E with nine characters 1, 0 or x";
            return false;
        }
        op.element = *element;
        return true;
    }
    case ArgShape::Kernel: {
        const auto kernel = bHasArg ? ParseKernelArgument(arg, row.kind == OpKind::KernelMagnitude) : std::nullopt;
        if (!kernel) {
            strWhy = "expected " + std::string(row.pszSynopsis) + " with a number F and 9 or 25 numbers W";
            return false;
        }
        op.kernel = *kernel;
        return true;
    }
    case ArgShape::WindowSize:
        if (bHasArg && ParseInt(arg, op.nFirst) && (op.nFirst == 3 || op.nFirst == 5))
            return true;
        strWhy = "expected median=3 or median=5";
        return false;
    case ArgShape::Orders: {
        std::string_view p, q;
        if (!bHasArg || !SplitPair(arg, p, q) || !ParseInt(p, op.nFirst) || !ParseInt(q, op.nSecond)) {
            strWhy = "expected " + std::string(row.pszSynopsis) + " with integers P and Q";
            return false;
        }
        if (op.nFirst < 0 || op.nFirst > g_nMaxMomentOrder || op.nSecond < 0 || op.nSecond > g_nMaxMomentOrder) {
            strWhy = "P and Q must lie from 0 to " + std::to_string(g_nMaxMomentOrder);
            return false;
        }
        return true;
    }
    }
    strWhy = "unreadable";
    return false;
}

} // namespace

std::span<const OpRow> OperationTable() {
    return kRows;
}

const OpRow& RowOf(OpKind kind) {
    // The rows stand in the order of the kinds.
    static_assert(std::size(kRows) == static_cast<std::size_t>(OpKind::Equalize) + 1);
    return kRows[static_cast<std::size_t>(kind)];
}

Operation DefaultStep(OpKind kind) {
    Operation op;
    op.kind = kind;
    switch (RowOf(kind).shape) {
    case ArgShape::OptionalInt:
        op.nFirst = g_nDefaultThreshold;
        break;
    case ArgShape::IntInt:
        op.nFirst = g_nBrightnessStart;
        op.nSecond = g_nContrastStart;
        break;
    case ArgShape::WindowSize:
        op.nFirst = 3;
        break;
    case ArgShape::Kernel:
        // The first preset, the mean low-pass.
        op.kernel = FilterKernelAsCustom(0);
        op.kernel.bMagnitude = kind == OpKind::KernelMagnitude;
        break;
    default:
        break;
    }
    return op;
}

bool ParseOperation(std::string_view word, Operation& op, std::string& strError) {
    const auto nEquals = word.find('=');
    const std::string_view name = word.substr(0, nEquals);
    const bool bHasArg = nEquals != std::string_view::npos;
    const std::string_view arg = bHasArg ? word.substr(nEquals + 1) : std::string_view{};

    for (const OpRow& row : kRows) {
        if (name != row.pszWord)
            continue;
        Operation parsed = DefaultStep(row.kind);
        std::string strWhy;
        if (!ParseArgument(row, bHasArg, arg, parsed, strWhy)) {
            strError = "bad argument in " + Quoted(word) + ": " + strWhy;
            return false;
        }
        op = parsed;
        return true;
    }
    strError = "unknown operation " + Quoted(word);
    return false;
}

std::string FormatOperation(const Operation& op) {
    const OpRow& row = RowOf(op.kind);
    std::string word = row.pszWord;
    // Appended piece by piece, for the same reason as in Quoted.
    const auto arg = [&word](const std::string& strFirst) {
        word += '=';
        word += strFirst;
    };
    const auto pair = [&word, &arg](const std::string& strFirst, const std::string& strSecond) {
        arg(strFirst);
        word += ',';
        word += strSecond;
    };
    switch (row.shape) {
    case ArgShape::None:
        break;
    case ArgShape::Double:
        arg(RoundTripNumber(op.dValue));
        break;
    case ArgShape::OptionalInt:
        if (op.nFirst != g_nDefaultThreshold)
            arg(std::to_string(op.nFirst));
        break;
    case ArgShape::DoubleInt:
        pair(RoundTripNumber(op.dValue), std::to_string(op.nFirst));
        break;
    case ArgShape::IntInt:
    case ArgShape::Orders:
        pair(std::to_string(op.nFirst), std::to_string(op.nSecond));
        break;
    case ArgShape::Element:
        arg(FormatHitMissElement(op.element));
        break;
    case ArgShape::Kernel: {
        CustomKernel kernel = op.kernel;
        kernel.bMagnitude = op.kind == OpKind::KernelMagnitude;
        return FormatKernelWord(kernel);
    }
    case ArgShape::WindowSize:
        arg(std::to_string(op.nFirst));
        break;
    }
    return word;
}

void RunOperation(CFilterClass& filter, const Operation& op) {
    RowOf(op.kind).pfnRun(filter, op);
}

PixelExplanation ExplainOperation(const CFilterClass& filter, const Operation& op, int r, int c) {
    const OpRow& row = RowOf(op.kind);
    return Explain(row.pfnExplain, row.pszName, filter, op, row.nKernel, r, c);
}
