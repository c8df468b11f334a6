#pragma once
// The families of the operation table, each defined in its own file with its conventions on top.
// Only engine/Operations.cpp gathers them.

#include "engine/Operations.h"

#include <span>

std::span<const OpRow> FilterRows();  // engine/Ops_Filters.cpp
std::span<const OpRow> PointRows();   // engine/Ops_Point.cpp
std::span<const OpRow> ShapeRows();   // engine/Ops_Shape.cpp
std::span<const OpRow> MeasureRows(); // engine/Ops_Measure.cpp

#include <limits>
#include <string>

// A row's way of running a member: what it returns is not needed, and it reports nothing.
template <auto Member>
std::string Call(CFilterClass& filter, const Operation&) {
    (filter.*Member)();
    return std::string();
}

// A row's way of running a measurement that returns its report.
template <auto Member>
std::string Report(CFilterClass& filter, const Operation&) {
    return (filter.*Member)();
}

// The ends of an open range.
inline constexpr double g_dOpenBelow = -std::numeric_limits<double>::infinity();
inline constexpr double g_dOpenAbove = std::numeric_limits<double>::infinity();
