// The shape operations: binary morphology with the 3x3 square, hit-or-miss, thinning,
// thickening and the inner boundary.
//
// Conventions of the family: foreground is a pixel above 127 for erosion, a non-zero pixel for
// the others; a position outside the picture is background (erosion: it fails the element). Each
// reads the current plane, writes 0 or 255 into the result plane (dilation keeps a pixel it does
// not set, which is then 0) and commits.

#include "engine/FilterClass.h"
#include "engine/OperationRows.h"

namespace {

using F = CFilterClass;

constexpr ArgDescription kArgsElement[] = {{"E", "Strukturelement", ArgKind::Element, 0, 0, 0}};

// clang-format off
const OpRow kRows[] = {
    {.kind = OpKind::Erode,
     .pszWord = "erode",
     .pszHelp = "erosion with the 3x3 square",
     .pszName = "Erosion",
     .pszPrompt = "Erosion: ein Pixel wird 255, wenn alle acht Nachbarn im Bild liegen und über 127 sind, sonst 0.",
     .pszDefinition = "Binäre Erosion mit dem 3x3-Quadrat: ein Pixel wird 255, wenn alle acht Nachbarn im Bild liegen "
     "und jeder, bei 127 binarisiert (über 127 gibt 1), seinem Element (1) gleicht; der Wert des "
     "Pixels selbst zählt nicht. Sonst wird es 0. Am Bildrand gibt es daher immer 0.",
     .pfnRun = Call<&F::Erode>,
     .pfnExplain = ExplainErode,
     .example = Example::Shapes},
    {.kind = OpKind::Dilate,
     .pszWord = "dilate",
     .pszHelp = "dilation with the 3x3 square",
     .pszName = "Dilatation",
     .pszPrompt = "Dilatation: ein Pixel wird 255, wenn ein Pixel seiner 3x3-Umgebung im Bild nicht 0 ist.",
     .pszDefinition = "Binäre Dilatation mit dem 3x3-Quadrat: ein Pixel wird 255, wenn irgendein Pixel seiner "
     "3x3-Umgebung, das im Bild liegt, nicht 0 ist; sonst behält es seinen Wert, der dann 0 ist. "
     "Positionen außerhalb des Bildes zählen nicht.",
     .pfnRun = Call<&F::Dilate>,
     .pfnExplain = ExplainDilate,
     .example = Example::Shapes},
    {.kind = OpKind::Opening,
     .pszWord = "opening",
     .pszHelp = "erosion, then dilation",
     .pszName = "Opening",
     .pszPrompt = "Opening: erst Erosion, dann Dilatation; entfernt kleine Punkte und dünne Brücken.",
     .pszDefinition = "Erst die Erosion, dann die Dilatation, beide mit dem 3x3-Quadrat. Was schmaler als drei Pixel "
     "ist, verschwindet; größere Formen bleiben ungefähr, wie sie waren.",
     .pfnRun = [](F& f, const Operation&) {
         f.Erode();
         f.Dilate();
         return std::string();
     },
     .example = Example::Shapes},
    {.kind = OpKind::Closing,
     .pszWord = "closing",
     .pszHelp = "dilation, then erosion",
     .pszName = "Closing",
     .pszPrompt = "Closing: erst Dilatation, dann Erosion; schließt kleine Lücken und Löcher.",
     .pszDefinition = "Erst die Dilatation, dann die Erosion, beide mit dem 3x3-Quadrat. Lücken und Löcher, die "
     "schmaler als drei Pixel sind, werden geschlossen.",
     .pfnRun = [](F& f, const Operation&) {
         f.Dilate();
         f.Erode();
         return std::string();
     },
     .example = Example::Shapes},
    {.kind = OpKind::HitOrMiss,
     .pszWord = "hit-or-miss",
     .args = kArgsElement,
     .pszHelp = "hit-or-miss, E nine cells 1, 0 or x row by row",
     .pszName = "Alles oder Nichts",
     .pszPrompt = "Alles oder Nichts: 255, wo das 3x3-Strukturelement passt (1 Vordergrund, 0 Hintergrund, egal), "
     "sonst 0.",
     .pszDefinition = "Das Strukturelement hat neun Zellen: 1 verlangt Vordergrund (nicht 0), 0 verlangt Hintergrund "
     "(0 oder außerhalb des Bildes), egal verlangt nichts. Ein Pixel wird 255, wenn jede Zelle an ihm "
     "erfüllt ist, sonst 0. Das voreingestellte Element (Mitte 1, ringsum 0) findet einzelne Punkte.",
     .pfnRun = [](F& f, const Operation& op) {
         f.HitOrMiss(op.element);
         return std::string();
     },
     .example = Example::Shapes},
    {.kind = OpKind::Skeleton,
     .pszWord = "skeleton",
     .pszHelp = "Zhang-Suen thinning",
     .pszName = "Skelettierung",
     .pszPrompt = "Skelettierung nach Zhang und Suen: dünnt Formen zu Linien von einem Pixel Breite aus.",
     .pszDefinition = "Das Verfahren von Zhang und Suen (1984): jeder Durchlauf hat zwei Teilschritte, die jeweils "
     "alle ihre Pixel auf dem Bild entscheiden, wie es zu Beginn des Teilschritts war; Durchläufe "
     "folgen, bis einer nichts mehr löscht. Was bleibt, wird 255. Wie im Original verschwindet ein "
     "2x2-Quadrat ganz.",
     .pfnRun = Call<&F::Skeletonize>,
     .example = Example::Shapes},
    {.kind = OpKind::Thicken,
     .pszWord = "thicken",
     .pszHelp = "complement of the skeleton of the complement",
     .pszName = "Verdickung",
     .pszPrompt = "Verdickung: das Komplement des Skeletts des Komplements.",
     .pszDefinition = "Die Verdickung als Gegenstück der Skelettierung: der Hintergrund wird skelettiert (außerhalb "
     "des Bildes gilt als Hintergrund dieses Komplements), und das Ergebnis wird umgekehrt: ein Pixel "
     "wird 0, wenn es zu diesem Skelett gehört, sonst 255.",
     .pfnRun = Call<&F::Thicken>,
     .example = Example::Shapes},
    {.kind = OpKind::Boundary,
     .pszWord = "boundary",
     .pszHelp = "inner boundary (4-neighbours)",
     .pszName = "Detektion",
     .pszPrompt = "Detektion: der innere Rand: Vordergrundpixel mit einem Nachbarn im Hintergrund oder außerhalb.",
     .pszDefinition = "Ein Vordergrundpixel (nicht 0) wird 255, wenn wenigstens einer seiner vier Nachbarn (oben, "
     "unten, links, rechts) Hintergrund ist oder außerhalb des Bildes liegt; jedes andere Pixel wird "
     "0.",
     .pfnRun = Call<&F::InnerBoundary>,
     .example = Example::Shapes},
};
// clang-format on

} // namespace

std::span<const OpRow> ShapeRows() { return kRows; }
