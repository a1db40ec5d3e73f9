#pragma once
// The process-wide history of configuration changes that can be taken back,
// kept apart per controller (the key is the controller's
// "ATTR_NAME_UNIQUE_ID" text). Each key has an undo stack and a redo stack;
// the history owns every command on them. It has no lock: it is used on the
// caller's thread.
#include "devicemodel/core/ConfigModCommand.h"

#include <cstdint>
#include <memory>
#include <string>

class UndoRedoHistory {
public:
    // Appends the command to the key's undo stack and deletes every command
    // on its redo stack, newest first: a new change makes the undone ones
    // unreachable. A null command is ignored.
    static void Push(std::string key, std::unique_ptr<ConfigMod::Command> command);

    // Entries on the key's stacks; 0 for an unknown key.
    static std::int32_t UndoCount(std::string key);
    static std::int32_t RedoCount(std::string key);
    // The newest undo entry's description; empty when there is none.
    static std::string UndoDescription(std::string key);

    // Answers the newest undo entry's Undo and, when it worked, moves the
    // entry to the redo stack; false without calling anything when the undo
    // stack is empty. An entry whose Undo failed stays on the undo stack: its
    // change is still in place, and a redo would make it a second time.
    static bool Undo(std::string key);
    // The mirror image of Undo.
    static bool Redo(std::string key);

    // Deletes the newest entry of the key's redo stack and of its undo stack
    // (one of each, where there is one).
    static void DropNewest(std::string key);

    // Tests: deletes every command under every key.
    static void ResetForTests();
};
