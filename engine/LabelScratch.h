#pragma once
// The labelling's working memory, which lives with the working image so that repeated calls do
// not allocate again (CFilterClass::m_scratch).

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct LabelScratch {
    // One place where the merge scan can join two provisional labels: at raster position
    // nPos * 2 + (0 for the look upward, 1 for the look downward), the centre's label and the
    // label across the contact.
    struct Contact {
        std::int64_t nOrder;
        int nCentre;
        int nOther;
    };
    // The runs of one row (maximal horizontal stretches of non-zero pixels): where they start,
    // one bit per column, with the number of runs starting in the words before each word, so
    // that the run over a column is found without a search; and each run's first column and
    // provisional label, from index 1 (index 0 is a placeholder).
    struct RunRow {
        std::vector<std::uint64_t> starts;
        std::vector<int> before;
        std::vector<int> first;
        std::vector<int> labels;
    };

    // Room for a number of ints that is only written as far as it is used, so that an upper
    // bound costs no more than what a picture needs.
    class Ints {
    public:
        int* Reserve(std::size_t n) {
            if (m_nCapacity < n) {
                m_ints = std::make_unique_for_overwrite<int[]>(n);
                m_nCapacity = n;
            }
            return m_ints.get();
        }
        int* Data() { return m_ints.get(); }
        const int* Data() const { return m_ints.get(); }

    private:
        std::unique_ptr<int[]> m_ints;
        std::size_t m_nCapacity = 0;
    };

    std::vector<std::uint64_t> bits; // the foreground of rows 1..h-1, one bit per pixel
    RunRow above;                    // the runs of the row above
    RunRow here;                     // and of this row
    Ints runLabels;                  // the provisional label of every run, in raster order
    std::vector<Contact> contacts;
    Ints parent;                     // union-find over the provisional labels
    std::vector<BYTE> gray;          // the grey level each provisional label ends as
    std::vector<BYTE> row;           // a result row being painted, with room to write past its end

    // After a labelling, until an operation drops them, the segments are the runs found again in
    // bits: rowBegin[r] is the index (into runLabels) of row r's first run, and number[a] the
    // segment of provisional label a (1..nSegments in raster order of the segments' first pixels).
    std::vector<std::size_t> rowBegin;
    std::vector<int> number;
    std::vector<int> label; // label[a]: the label whose grey level provisional label a was painted with
    bool bSegments = false;
    int nSegments = 0;
};
