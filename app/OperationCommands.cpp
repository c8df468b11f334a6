/*
 * Keeps a registry of the commands that run an operation, in two function-local vectors kept
 * index-aligned: one holds the entries, the other the word each was registered with.
 * RegisterOperationCommand turns a word into a step, picks or reuses an id, then inserts or
 * overwrites the entry and registers its status and tooltip string. A bare word of a row gets its
 * kind's default step; any other word is parsed. FindOperationCommand and OperationCommands read
 * the same vector.
 */
#include "app/OperationCommands.h"

#include "platform/Afx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Built on first call, so it is ready whenever the first registration arrives.
std::vector<OperationCommand>& Commands() {
    static std::vector<OperationCommand> commands;
    return commands;
}

// Words()[i] is the word that commands[i] was registered with; both vectors are pushed and
// overwritten together.
std::vector<std::string>& Words() {
    static std::vector<std::string> words;
    return words;
}

} // namespace

UINT RegisterOperationCommand(const char* pszWord, UINT nID, bool bAsks) {
    std::vector<OperationCommand>& commands = Commands();
    std::vector<std::string>& words = Words();
    Operation step;
    std::string strError;
    // A bare word of an operation that takes arguments: the dialog asks for them, from the defaults.
    if (const OpRow* pRow = FindRow(pszWord))
        step = DefaultStep(pRow->kind);
    else if (!ParseOperation(pszWord, step, strError)) {
        // A word that neither names a row nor parses stops the program at once.
        std::fprintf(stderr, "vorlix: the menu names %s: %s\n", pszWord, strError.c_str());
        std::abort();
    }
    // Reuse counts only among ids from g_nFirstOperationCommandId on. Otherwise the new id is one
    // above the largest registered, and at least the first: with ids 100 and 34002 it is 34003;
    // with only 100 it is 34000.
    if (nID == 0) {
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (words[i] == pszWord && commands[i].bAsks == bAsks && commands[i].nID >= g_nFirstOperationCommandId)
                return commands[i].nID;
        nID = g_nFirstOperationCommandId;
        for (const OperationCommand& command : commands)
            nID = std::max(nID, command.nID + 1);
    }
    // An id already present is overwritten, both entry and word, so the last registration under an
    // id wins.
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [nID](const OperationCommand& command) { return command.nID == nID; });
    if (it == commands.end()) {
        commands.push_back({nID, step, bAsks});
        words.push_back(pszWord);
    } else {
        *it = {nID, step, bAsks};
        words[static_cast<std::size_t>(it - commands.begin())] = pszWord;
    }
    // What it computes in the status bar, its name as the tooltip.
    const OpRow& row = RowOf(step.kind);
    AfxRegisterString(nID, std::string(row.pszPrompt) + "\n" + row.pszName);
    return nID;
}

const OperationCommand* FindOperationCommand(UINT nID) {
    const std::vector<OperationCommand>& commands = Commands();
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [nID](const OperationCommand& command) { return command.nID == nID; });
    return it == commands.end() ? nullptr : &*it;
}

std::span<const OperationCommand> OperationCommands() { return Commands(); }
