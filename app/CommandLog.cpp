#include "app/CommandLog.h"

#include "engine/Explain.h"

namespace {

// What a filter does with a multiplier: above 0 it is used, anything else (0, negative, NaN)
// means the kernel's own, as 0 does.
double EffectiveFactor(double dFactor) {
    return dFactor > 0.0 ? dFactor : 0.0;
}

} // namespace

void CCommandLog::BeginSection(const std::string& strPath, const std::string& strReason) {
    m_sections.push_back(Section{strPath, strReason, {}, 0.0, false});
}

void CCommandLog::NoteClose() {
    if (!m_sections.empty())
        m_sections.back().bClosed = true;
}

void CCommandLog::Record(const std::string& strOperation) {
    if (m_sections.empty() || m_sections.back().bClosed)
        return;
    m_sections.back().operations.push_back(strOperation);
}

void CCommandLog::RecordFilter(const std::string& strOperation, double dFactor) {
    if (m_sections.empty() || m_sections.back().bClosed)
        return;
    Section& section = m_sections.back();
    const double dEffective = EffectiveFactor(dFactor);
    if (dEffective != section.dReplayFactor) {
        section.operations.push_back("factor=" + Number(dEffective));
        section.dReplayFactor = dEffective;
    }
    section.operations.push_back(strOperation);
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
