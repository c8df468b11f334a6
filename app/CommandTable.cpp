/*
 * Maps menu command IDs to the operation kind they run, a flag, and an optional window size, and
 * turns an entry into a step. FindImageCommand searches linearly by ID and returns null when
 * nothing matches. StepOfCommand starts from the kind's default step and puts the entry's size in
 * nFirst when it is nonzero.
 */
#include "app/CommandTable.h"

#include "app/Resource.h"

#include <algorithm>

namespace {

// ID_ERODE_BAR and ID_ERODE both run Erode; the two median IDs differ only in size, 3 or 5.
constexpr ImageCommand g_imageCommands[] = {
    {ID_HIGHPASS, OpKind::HighPassLaplace, false},
    {ID_LOWPASS, OpKind::LowPassMean, false},
    {ID_EDGE_NORTHEAST, OpKind::EdgeNorthEast, false},
    {ID_EDGE_NORTH, OpKind::EdgeNorth, false},
    {ID_EDGE_EAST, OpKind::EdgeEast, false},
    {ID_EDGE_SOUTHEAST, OpKind::EdgeSouthEast, false},
    {ID_SOBEL_VERTICAL, OpKind::SobelVertical, false},
    {ID_SOBEL_HORIZONTAL, OpKind::SobelHorizontal, false},
    {ID_VERTICAL_EDGES, OpKind::VerticalEdges, false},
    {ID_HORIZONTAL_EDGES, OpKind::HorizontalEdges, false},
    {ID_ERODE_BAR, OpKind::Erode, false},
    {ID_ERODE, OpKind::Erode, false},
    {ID_DILATE, OpKind::Dilate, false},
    {ID_OPENING, OpKind::Opening, false},
    {ID_CLOSING, OpKind::Closing, false},
    {ID_INVERT, OpKind::Invert, false},
    {ID_STRETCH_GRAY, OpKind::StretchGray, false},
    {ID_BINARIZE, OpKind::Binarize, false},
    {ID_LABEL_COMPONENTS, OpKind::LabelComponents, false},
    {ID_HIT_OR_MISS, OpKind::HitOrMiss, true},
    {ID_SKELETON, OpKind::Skeleton, false},
    {ID_THICKEN, OpKind::Thicken, false},
    {ID_BOUNDARY, OpKind::Boundary, false},
    {ID_EULER_NUMBER, OpKind::EulerNumber, false},
    {ID_MOMENT_AREA, OpKind::Area, false},
    {ID_MOMENT_ROWS, OpKind::RowMoment, false},
    {ID_MOMENT_COLUMNS, OpKind::ColumnMoment, false},
    {ID_CENTROID, OpKind::Centroid, false},
    {ID_CENTRAL_MOMENT, OpKind::CentralMoment, true},
    {ID_NORMALIZED_CENTRAL_MOMENT, OpKind::NormalizedCentralMoment, true},
    {ID_OWN_KERNEL, OpKind::Kernel, true},
    {ID_MEDIAN3, OpKind::Median, false, 3},
    {ID_MEDIAN5, OpKind::Median, false, 5},
    {ID_BINARIZE_OTSU, OpKind::BinarizeOtsu, false},
    {ID_EQUALIZE, OpKind::Equalize, false},
};

} // namespace

std::span<const ImageCommand> ImageCommands() { return g_imageCommands; }

const ImageCommand* FindImageCommand(UINT nID) {
    const auto it = std::find_if(std::begin(g_imageCommands), std::end(g_imageCommands),
                                 [nID](const ImageCommand& command) { return command.nID == nID; });
    return it == std::end(g_imageCommands) ? nullptr : it;
}

Operation StepOfCommand(const ImageCommand& command) {
    // ID_MEDIAN5 gives the median's default step with nFirst 5; entries without a size keep the
    // default's nFirst.
    Operation op = DefaultStep(command.kind);
    if (command.nSize != 0)
        op.nFirst = command.nSize;
    return op;
}
