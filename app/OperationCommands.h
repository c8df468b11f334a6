#pragma once
// The commands that run an operation of the table. A menu item or bar button names its operation
// by its vorlix-cli word where the menu or bar is made (app/res/Resources.cpp); that registers the
// command here with its id, its status prompt and its tooltip from the row. The frame runs it
// from here and its help page (F1) comes from the row, so an operation needs no command handler,
// no prompt and no id of its own.

#include "engine/Operations.h"
#include "platform/core/Types.h"

#include <span>

struct OperationCommand {
    UINT nID;
    // What it runs: the word's step, with the arguments the word gives and defaults for the rest.
    Operation step;
    // It asks for the arguments first: in the parameter dialog, or in the operation's own dialog
    // where one teaches something (the own kernel, the hit-or-miss element, the moments' orders).
    bool bAsks;
};

// The first id given to a command registered without one.
inline constexpr UINT g_nFirstOperationCommandId = 34000;

// Registers the command that runs the word ("median=3", "gamma") under nID, or, with nID 0, under
// an id of its own from g_nFirstOperationCommandId on (the same word and bAsks keep their id when
// registered again). Returns the id. A word the table does not read is a fault of the program.
UINT RegisterOperationCommand(const char* pszWord, UINT nID = 0, bool bAsks = false);
// The command's entry, or null for a command that runs no operation.
const OperationCommand* FindOperationCommand(UINT nID);
std::span<const OperationCommand> OperationCommands();
