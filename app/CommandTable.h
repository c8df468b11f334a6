#pragma once
// Which command of the menus, keys and bars runs which operation of the operation table. The
// frame runs them from here; their status prompts, tooltips and help pages come from the rows.

#include "engine/Operations.h"
#include "platform/core/Types.h"

#include <span>

struct ImageCommand {
    UINT nID;
    OpKind kind;
    // The command asks for the operation's arguments first (a dialog); the others run the step
    // with its first arguments at once.
    bool bAsks;
    // The window size of a median, 0 for the rest.
    int nSize = 0;
};

// The step a command that asks nothing runs.
Operation StepOfCommand(const ImageCommand& command);

std::span<const ImageCommand> ImageCommands();
// The command's entry, or null for a command that runs no operation.
const ImageCommand* FindImageCommand(UINT nID);
