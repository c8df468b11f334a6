#pragma once
// The Protokoll's record: since the last load of the file, the image commands applied, each as the
// vorlix-cli operation that does the same, so that one command line replays them on the file.
// The multiplier is written where a filter's result depends on it.

#include "engine/Operations.h"

#include <string>
#include <vector>

class CCommandLog {
public:
    // A load of the file (open, or a reload: Undo, the multiplier slider) starts a new section;
    // strReason says which ("geöffnet", "neu geladen: Rückgängig", ...).
    void BeginSection(const std::string& strPath, const std::string& strReason);
    // The working image went ("&Schliessen", or a file that cannot be processed or read): the
    // section ends; nothing more is replayed in it.
    void NoteClose();
    // A step applied with the working image's multiplier dFactor. Before a step whose result
    // depends on the multiplier, factor=X goes first whenever the multiplier it uses differs
    // from the one the replay has in force (a new working image starts with 0).
    void Record(const Operation& op, double dFactor);

    // The last section: how the file was loaded, then its operations, one per line.
    std::string Listing() const;
    // The vorlix-cli line that replays the last section on its file; empty before any load.
    std::string CommandLine() const;
    // The last section's operations as vorlix-cli words, and as steps.
    const std::vector<std::string>& Operations() const;
    const std::vector<Operation>& Steps() const;
    // How many commands the last section holds (its steps but the multipliers written for them).
    std::size_t CommandCount() const;
    // How many loads there were, and whether the last one was closed: a window that shows the
    // log adds only what is new while both stay as they were.
    std::size_t SectionCount() const { return m_sections.size(); }
    bool Closed() const { return !m_sections.empty() && m_sections.back().bClosed; }
    // One operation's line in Listing().
    static std::string ListingLine(const std::string& strOperation) {
        return "    " + strOperation + "\n";
    }

    // The name OUTPUT gets in the command line.
    static constexpr const char* g_pszOutput = "ergebnis.bmp";
    // The text of a double that vorlix-cli reads back as the same double.
    static std::string Number(double d);
    // The word quoted for a POSIX shell.
    static std::string ShellQuoted(const std::string& strWord);

private:
    struct Section {
        std::string strPath;
        std::string strReason;
        std::vector<std::string> operations;
        std::vector<Operation> steps;
        double dReplayFactor = 0.0;
        bool bClosed = false;
    };
    std::vector<Section> m_sections;
};
