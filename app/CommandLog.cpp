#include "app/CommandLog.h"

#include <algorithm>


namespace {

// What a filter does with a multiplier: above 0 it is used, anything else (0, negative, NaN)
// means the kernel's own, as 0 does.
double EffectiveFactor(double dFactor) {
    return dFactor > 0.0 ? dFactor : 0.0;
}

} // namespace

void CCommandLog::BeginSection(const std::string& strPath, const std::string& strReason) {
    m_sections.push_back(Section{strPath, strReason, {}, {}, 0.0, false});
}

void CCommandLog::NoteClose() {
    if (!m_sections.empty())
        m_sections.back().bClosed = true;
}

void CCommandLog::Record(const Operation& op, double dFactor) {
    if (m_sections.empty() || m_sections.back().bClosed)
        return;
    Section& section = m_sections.back();
    const auto add = [&section](const Operation& step) {
        section.steps.push_back(step);
        section.operations.push_back(FormatOperation(step));
    };
    const double dEffective = EffectiveFactor(dFactor);
    if (RowOf(op.kind).bUsesFactor && dEffective != section.dReplayFactor) {
        Operation factor;
        factor.kind = OpKind::Factor;
        factor.dValue = dEffective;
        add(factor);
        section.dReplayFactor = dEffective;
    }
    if (op.kind == OpKind::Factor)
        section.dReplayFactor = EffectiveFactor(op.dValue);
    add(op);
}

std::string CCommandLog::Listing() const {
    if (m_sections.empty())
        return {};
    const Section& section = m_sections.back();
    std::string text = section.strReason + ": " + section.strPath + "\n";
    for (const std::string& op : section.operations)
        text += ListingLine(op);
    if (section.bClosed)
        text += "    (geschlossen)\n";
    return text;
}

const std::vector<std::string>& CCommandLog::Operations() const {
    static const std::vector<std::string> none;
    return m_sections.empty() ? none : m_sections.back().operations;
}

const std::vector<Operation>& CCommandLog::Steps() const {
    static const std::vector<Operation> none;
    return m_sections.empty() ? none : m_sections.back().steps;
}

std::size_t CCommandLog::CommandCount() const {
    const std::vector<Operation>& steps = Steps();
    return static_cast<std::size_t>(
        std::count_if(steps.begin(), steps.end(), [](const Operation& op) { return op.kind != OpKind::Factor; }));
}

std::string CCommandLog::CommandLine() const {
    if (m_sections.empty())
        return {};
    std::string line = "vorlix-cli " + ShellQuoted(m_sections.back().strPath) + " " + g_pszOutput;
    for (const std::string& op : m_sections.back().operations)
        line += " " + op;
    return line;
}

std::string CCommandLog::Number(double d) {
    return RoundTripNumber(d);
}

std::string CCommandLog::ShellQuoted(const std::string& strWord) {
    std::string quoted = "'";
    for (char ch : strWord) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}
