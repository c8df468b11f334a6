#pragma once
// The networks of minima and maxima that the median filters run, derived at compile time from
// Batcher's odd-even merge (Knuth, TAOCP 5.3.4) except the one for three sorted columns, and
// kept here apart so that the tests can run them on every input of 0s and 1s.
//
// A step compares the values at two positions and leaves the smaller at nLow and the larger at
// nHigh. A network that only has to deliver one output keeps the steps that output depends on,
// and of a kept step only the half that is read later (bMin, bMax).

#include <array>
#include <cstddef>
#include <cstdint>

struct MedianStep {
    int nLow = 0;
    int nHigh = 0;
    bool bMin = true;
    bool bMax = true;
};

struct MedianNetwork {
    static constexpr int kMaxSteps = 128;
    std::array<MedianStep, kMaxSteps> steps{};
    int nSteps = 0;
    // Where each rank ends up after all steps (only meaningful for a full sort).
    std::array<int, 25> order{};
    // Where the middle rank ends up.
    int nMedian = 0;
};

namespace mediannetwork {

// A sorted list of at most 25 positions.
struct Positions {
    std::array<int, 25> at{};
    int n = 0;
    constexpr void Add(int p) { at[static_cast<std::size_t>(n++)] = p; }
};

struct Builder {
    std::array<MedianStep, 256> steps{};
    int nSteps = 0;
    constexpr void Add(int nLow, int nHigh) { steps[static_cast<std::size_t>(nSteps++)] = {nLow, nHigh, true, true}; }
};

// Batcher's merge of two sorted lists of any lengths: the elements at even indices and those at
// odd indices are merged on their own, and then one row of steps interleaves the two results.
constexpr Positions Merge(const Positions& x, const Positions& y, Builder& b) {
    if (x.n == 0)
        return y;
    if (y.n == 0)
        return x;
    Positions merged;
    if (x.n == 1 && y.n == 1) {
        b.Add(x.at[0], y.at[0]);
        merged.Add(x.at[0]);
        merged.Add(y.at[0]);
        return merged;
    }
    Positions xEven, xOdd, yEven, yOdd;
    for (int i = 0; i < x.n; ++i)
        (i % 2 == 0 ? xEven : xOdd).Add(x.at[static_cast<std::size_t>(i)]);
    for (int i = 0; i < y.n; ++i)
        (i % 2 == 0 ? yEven : yOdd).Add(y.at[static_cast<std::size_t>(i)]);
    const Positions v = Merge(xEven, yEven, b);
    const Positions w = Merge(xOdd, yOdd, b);
    merged.Add(v.at[0]);
    int i = 1;
    int k = 0;
    for (; i < v.n && k < w.n; ++i, ++k) {
        b.Add(w.at[static_cast<std::size_t>(k)], v.at[static_cast<std::size_t>(i)]);
        merged.Add(w.at[static_cast<std::size_t>(k)]);
        merged.Add(v.at[static_cast<std::size_t>(i)]);
    }
    for (; i < v.n; ++i)
        merged.Add(v.at[static_cast<std::size_t>(i)]);
    for (; k < w.n; ++k)
        merged.Add(w.at[static_cast<std::size_t>(k)]);
    return merged;
}

// Merge sort of the positions [nFirst, nFirst + n).
constexpr Positions Sort(int nFirst, int n, Builder& b) {
    Positions one;
    if (n == 1) {
        one.Add(nFirst);
        return one;
    }
    const Positions lower = Sort(nFirst, n / 2, b);
    const Positions upper = Sort(nFirst + n / 2, n - n / 2, b);
    return Merge(lower, upper, b);
}

// The steps of b that position nOut depends on, each with the halves that are read later.
constexpr MedianNetwork Prune(const Builder& b, int nOut) {
    std::uint32_t nNeeded = std::uint32_t{1} << nOut;
    std::array<MedianStep, 256> kept{};
    int nKept = 0;
    for (int s = b.nSteps - 1; s >= 0; --s) {
        MedianStep step = b.steps[static_cast<std::size_t>(s)];
        step.bMin = (nNeeded >> step.nLow & 1) != 0;
        step.bMax = (nNeeded >> step.nHigh & 1) != 0;
        if (!step.bMin && !step.bMax)
            continue;
        kept[static_cast<std::size_t>(nKept++)] = step;
        nNeeded |= std::uint32_t{1} << step.nLow | std::uint32_t{1} << step.nHigh;
    }
    MedianNetwork network;
    for (int s = 0; s < nKept; ++s)
        network.steps[static_cast<std::size_t>(s)] = kept[static_cast<std::size_t>(nKept - 1 - s)];
    network.nSteps = nKept;
    network.nMedian = nOut;
    return network;
}

// The full sort of the N values of a column, positions 0..N-1.
constexpr MedianNetwork ColumnSort(int N) {
    Builder b;
    const Positions sorted = Sort(0, N, b);
    MedianNetwork network;
    for (int s = 0; s < b.nSteps; ++s)
        network.steps[static_cast<std::size_t>(s)] = b.steps[static_cast<std::size_t>(s)];
    network.nSteps = b.nSteps;
    for (int i = 0; i < N; ++i)
        network.order[static_cast<std::size_t>(i)] = sorted.at[static_cast<std::size_t>(i)];
    network.nMedian = sorted.at[static_cast<std::size_t>(N / 2)];
    return network;
}

// The median of three sorted columns by the classic rule: the median of the largest of the
// three smallest, the median of the three middles and the smallest of the three largest. Twelve
// minima and maxima where the merge needs twenty.
constexpr MedianNetwork ThreeColumnMedian() {
    // {low, high, keep min, keep max}; lows at 0, 3, 6, middles at 1, 4, 7, highs at 2, 5, 8.
    constexpr MedianStep kSteps[] = {
        {0, 3, false, true}, {3, 6, false, true}, // 6: the largest low
        {5, 8, true, false}, {2, 5, true, false}, // 2: the smallest high
        {1, 4, true, true},  {4, 7, true, false}, {1, 4, false, true}, // 4: the median middle
        {6, 4, true, true},  {4, 2, true, false}, {6, 4, false, true}, // 4: the median of the three
    };
    MedianNetwork network;
    for (const MedianStep& step : kSteps)
        network.steps[static_cast<std::size_t>(network.nSteps++)] = step;
    network.nMedian = 4;
    return network;
}

// The median of N sorted columns: rank i of column j at position j * N + i. Five columns merge
// as (0 1) ((2 3) 4), the order that needs the fewest steps of the ones tried.
constexpr MedianNetwork WindowMedian(int N) {
    if (N == 3)
        return ThreeColumnMedian();
    Builder b;
    auto column = [N](int j) {
        Positions p;
        for (int i = 0; i < N; ++i)
            p.Add(j * N + i);
        return p;
    };
    const Positions first = Merge(column(0), column(1), b);
    const Positions second = Merge(Merge(column(2), column(3), b), column(4), b);
    const Positions all = Merge(first, second, b);
    return Prune(b, all.at[static_cast<std::size_t>(N * N / 2)]);
}

} // namespace mediannetwork

template <int N>
struct MedianNetworks {
    static_assert(N == 3 || N == 5);
    static constexpr MedianNetwork kColumn = mediannetwork::ColumnSort(N);
    static constexpr MedianNetwork kWindow = mediannetwork::WindowMedian(N);
};
