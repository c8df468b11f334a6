#pragma once
// The Protokoll's record: since the last load of the file, the image commands applied, each as the
// vorlix-cli operation that does the same, so that one command line replays them on the file.
// The multiplier is written where a filter's result depends on it. A step back takes the last
// command out of force without forgetting it, so that a step forward can bring it back; a new
// command after a step back forgets what was taken back.

#include "engine/Operations.h"

#include <string>
#include <vector>

class CCommandLog {
public:
    // A load of the file (open, or a reload: Undo, the multiplier slider) starts a new section;
    // strReason says which ("geöffnet", "neu geladen: Rückgängig", ...). A reload keeps the steps
    // of the section before (bKeepSteps, the same file), all taken back, each with the multiplier
    // written for it, so that step forward brings them again.
    void BeginSection(const std::string& strPath, const std::string& strReason, bool bKeepSteps = false);
    // The working image went ("&Schließen", or a file that cannot be processed or read): the
    // section ends; nothing more is replayed in it.
    void NoteClose();
    // A step applied with the working image's multiplier dFactor. Before a step whose result
    // depends on the multiplier, factor=X goes first whenever the multiplier it uses differs
    // from the one the replay has in force (a new working image starts with 0).
    // strNote is what the step said (Otsu's threshold); the listing shows it beside the step.
    void Record(const Operation& op, double dFactor, const std::string& strNote = {});

    // Whether a command is in force that a step back can take back, and one taken back that a
    // step forward can bring again.
    bool CanStepBack() const;
    bool CanStepForward() const;
    // The last command in force (with the multiplier written for it) is taken back; the next
    // command taken back is in force again. Nothing happens when there is none.
    void StepBack();
    void StepForward();
    // The steps in force: what the shown picture is made of.
    std::vector<Operation> AppliedSteps() const;
    // How many of the last section's steps are in force (the rest were taken back).
    std::size_t AppliedCount() const { return m_sections.empty() ? 0 : m_sections.back().nApplied; }

    // The last section: how the file was loaded, then its operations, one per line; those taken
    // back are marked.
    std::string Listing() const;
    // The vorlix-cli line that replays the steps in force on the file; empty before any load.
    std::string CommandLine() const;
    // The last section's operations as vorlix-cli words, and as steps, those taken back included.
    const std::vector<std::string>& Operations() const;
    const std::vector<Operation>& Steps() const;
    // How many commands of the last section are in force (its steps but the multipliers written
    // for them), and how many are taken back (what step forward can bring again).
    std::size_t CommandCount() const;
    std::size_t TakenBackCount() const;
    // How many loads there were, and whether the last one was closed: a window that shows the
    // log adds only what is new while both stay as they were.
    std::size_t SectionCount() const { return m_sections.size(); }
    bool Closed() const { return !m_sections.empty() && m_sections.back().bClosed; }
    // Operation i of the last section as the listing shows it: its word, and its note beside it.
    std::string ListedOperation(std::size_t i) const;
    // One operation's line in Listing().
    static std::string ListingLine(const std::string& strOperation) {
        return "    " + strOperation + "\n";
    }
    // The line of an operation taken back.
    static std::string TakenBackLine(const std::string& strOperation) {
        return "    " + strOperation + "   (zurückgenommen)\n";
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
        std::vector<std::string> notes;
        std::vector<Operation> steps;
        std::size_t nApplied = 0;
        double dReplayFactor = 0.0;
        bool bClosed = false;
    };
    // The multiplier a replay has in force after the steps in force.
    static double ReplayFactorAfter(const Section& section);
    std::vector<Section> m_sections;
};
