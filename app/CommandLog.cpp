/*
 * Records the image commands as sections, one per load. Each section holds parallel vectors of
 * steps, their vorlix-cli words and their notes, plus nApplied, the count in force. Record drops
 * what was taken back and appends, while StepBack and StepForward move nApplied over whole
 * commands together with the factor steps written for them. dReplayFactor follows the multiplier a
 * replay has at nApplied, so a factor step is written only when it changes. The readers use only
 * the last section.
 */
#include "app/CommandLog.h"

#include "engine/Numbers.h"

#include <algorithm>

namespace {

// What a filter does with a multiplier: above 0 it is used, anything else (0, negative, NaN)
// means the kernel's own, as 0 does.
double EffectiveFactor(double dFactor) {
    return dFactor > 0.0 ? dFactor : 0.0;
}

} // namespace

void CCommandLog::BeginSection(const std::string& strPath, const std::string& strReason, bool bKeepSteps) {
    // A new section starts with nothing in force and a replay factor of 0, so kept steps are all
    // taken back.
    Section section{strPath, strReason, {}, {}, {}, 0, 0.0, false};
    // Steps are kept only when reloading the same path as the last section.
    if (bKeepSteps && !m_sections.empty() && m_sections.back().strPath == strPath) {
        // Every step from the start of the file on, so the multipliers written for them replay too.
        const Section& last = m_sections.back();
        section.operations = last.operations;
        section.notes = last.notes;
        section.steps = last.steps;
    }
    m_sections.push_back(std::move(section));
}

void CCommandLog::NoteClose() {
    if (!m_sections.empty())
        m_sections.back().bClosed = true;
}

void CCommandLog::Record(const Operation& op, double dFactor, const std::string& strNote) {
    // Nothing is recorded without a section or after a close.
    if (m_sections.empty() || m_sections.back().bClosed)
        return;
    Section& section = m_sections.back();
    // What was taken back is forgotten once a new command follows.
    section.steps.resize(section.nApplied);
    section.operations.resize(section.nApplied);
    section.notes.resize(section.nApplied);
    // Keeps the three vectors the same length and moves nApplied to the end, so each added step is
    // in force.
    const auto add = [&section](const Operation& step, const std::string& strStepNote) {
        section.steps.push_back(step);
        section.operations.push_back(FormatOperation(step));
        section.notes.push_back(strStepNote);
        section.nApplied = section.steps.size();
    };
    const double dEffective = EffectiveFactor(dFactor);
    // With factor 0 in force, a filter that uses the factor and is recorded with dFactor 2 first
    // gets a factor=2 step, and the replay factor becomes 2. A second such filter with 2 adds no
    // factor step.
    if (RowOf(op.kind).bUsesFactor && dEffective != section.dReplayFactor) {
        Operation factor;
        factor.kind = OpKind::Factor;
        factor.adArg[0] = dEffective;
        add(factor, {});
        section.dReplayFactor = dEffective;
    }
    if (op.kind == OpKind::Factor)
        section.dReplayFactor = EffectiveFactor(op.Number(0));
    add(op, strNote);
}

double CCommandLog::ReplayFactorAfter(const Section& section) {
    // Scans backward from the last step in force; the latest factor step wins, and none gives 0.
    for (std::size_t i = section.nApplied; i-- > 0;)
        if (section.steps[i].kind == OpKind::Factor)
            return EffectiveFactor(section.steps[i].Number(0));
    return 0.0;
}

bool CCommandLog::CanStepBack() const {
    if (m_sections.empty() || m_sections.back().bClosed)
        return false;
    const Section& section = m_sections.back();
    // Factor steps alone do not count: some real command must be in force.
    return std::any_of(section.steps.begin(), section.steps.begin() + static_cast<std::ptrdiff_t>(section.nApplied),
                       [](const Operation& op) { return op.kind != OpKind::Factor; });
}

bool CCommandLog::CanStepForward() const {
    if (m_sections.empty() || m_sections.back().bClosed)
        return false;
    const Section& section = m_sections.back();
    return std::any_of(section.steps.begin() + static_cast<std::ptrdiff_t>(section.nApplied), section.steps.end(),
                       [](const Operation& op) { return op.kind != OpKind::Factor; });
}

void CCommandLog::StepBack() {
    if (!CanStepBack())
        return;
    Section& section = m_sections.back();
    std::size_t n = section.nApplied;
    // Passes over trailing factor steps; CanStepBack guarantees a command before them, so n stays
    // above 0.
    while (section.steps[n - 1].kind == OpKind::Factor)
        --n;
    // With steps [factor, blur, factor, sharpen] all in force, this drops sharpen, and the loop
    // below drops its factor, leaving nApplied 2.
    --n;
    // A multiplier written right before the command was written for it.
    while (n > 0 && section.steps[n - 1].kind == OpKind::Factor)
        --n;
    section.nApplied = n;
    section.dReplayFactor = ReplayFactorAfter(section);
}

void CCommandLog::StepForward() {
    if (!CanStepForward())
        return;
    Section& section = m_sections.back();
    std::size_t n = section.nApplied;
    // Cannot run past the end, since CanStepForward found a command; with nApplied 2 over [factor,
    // blur, factor, sharpen], this reaches index 3 and nApplied becomes 4.
    while (section.steps[n].kind == OpKind::Factor)
        ++n;
    section.nApplied = n + 1;
    section.dReplayFactor = ReplayFactorAfter(section);
}

std::vector<Operation> CCommandLog::AppliedSteps() const {
    if (m_sections.empty())
        return {};
    const Section& section = m_sections.back();
    return {section.steps.begin(), section.steps.begin() + static_cast<std::ptrdiff_t>(section.nApplied)};
}

std::string CCommandLog::ListedOperation(std::size_t i) const {
    // Needs at least one section and i below the operations' size; a note is shown in parentheses
    // after the word.
    const Section& section = m_sections.back();
    return section.notes[i].empty() ? section.operations[i] : section.operations[i] + "   (" + section.notes[i] + ")";
}

std::string CCommandLog::Listing() const {
    if (m_sections.empty())
        return {};
    const Section& section = m_sections.back();
    std::string text = section.strReason + ": " + section.strPath + "\n";
    for (std::size_t i = 0; i < section.operations.size(); ++i)
        text += i < section.nApplied ? ListingLine(ListedOperation(i)) : TakenBackLine(ListedOperation(i));
    if (section.bClosed)
        text += "    (geschlossen)\n";
    return text;
}

const std::vector<std::string>& CCommandLog::Operations() const {
    // A static empty vector keeps the returned reference valid when there are no sections.
    static const std::vector<std::string> none;
    return m_sections.empty() ? none : m_sections.back().operations;
}

const std::vector<Operation>& CCommandLog::Steps() const {
    static const std::vector<Operation> none;
    return m_sections.empty() ? none : m_sections.back().steps;
}

std::size_t CCommandLog::CommandCount() const {
    const std::vector<Operation> steps = AppliedSteps();
    return static_cast<std::size_t>(
        std::count_if(steps.begin(), steps.end(), [](const Operation& op) { return op.kind != OpKind::Factor; }));
}

std::size_t CCommandLog::TakenBackCount() const {
    if (m_sections.empty())
        return 0;
    const Section& section = m_sections.back();
    return static_cast<std::size_t>(std::count_if(section.steps.begin() + static_cast<std::ptrdiff_t>(section.nApplied),
                                                  section.steps.end(),
                                                  [](const Operation& op) { return op.kind != OpKind::Factor; }));
}

std::string CCommandLog::CommandLine() const {
    if (m_sections.empty())
        return {};
    const Section& section = m_sections.back();
    std::string line = "vorlix-cli " + ShellQuoted(section.strPath) + " " + g_pszOutput;
    // Path bild.bmp with steps x and y in force gives: vorlix-cli 'bild.bmp' ergebnis.bmp x y.
    for (std::size_t i = 0; i < section.nApplied; ++i)
        line += " " + section.operations[i];
    return line;
}

std::string CCommandLog::Number(double d) {
    return RoundTripNumber(d);
}

std::string CCommandLog::ShellQuoted(const std::string& strWord) {
    std::string quoted = "'";
    for (char ch : strWord) {
        // A quote ends the quoting, adds an escaped quote and reopens: it's becomes 'it'\''s'.
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}
