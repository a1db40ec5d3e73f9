#include "devicemodel/core/UndoRedoHistory.h"

#include <deque>
#include <map>
#include <utility>

namespace {

using Stack = std::deque<std::unique_ptr<ConfigMod::Command>>;
using StackMap = std::map<std::string, Stack>;

struct History {
    StackMap undo;
    StackMap redo;
};

// Built on first use, so it exists before any push, and destroyed at unload
// together with the commands it still holds.
History& TheHistory()
{
    static History history;
    return history;
}

std::int32_t CountIn(const StackMap& stacks, const std::string& key)
{
    auto found = stacks.find(key);
    return found == stacks.end() ? 0 : static_cast<std::int32_t>(found->second.size());
}

void DropNewestIn(StackMap& stacks, const std::string& key)
{
    auto found = stacks.find(key);
    if (found != stacks.end() && !found->second.empty())
        found->second.pop_back();
}

// Takes the newest entry of `from`, runs it, and leaves it on `to` when it
// worked; a change that did not happen stays where it was, since running
// the other way round would repeat what is already in place. The command
// runs while held here, not on either stack, so that anything it does to
// the history cannot delete it under its own feet.
template <class Run>
bool MoveNewestAndRun(StackMap& from, StackMap& to, const std::string& key, Run run)
{
    auto found = from.find(key);
    if (found == from.end() || found->second.empty())
        return false;
    std::unique_ptr<ConfigMod::Command> command = std::move(found->second.back());
    found->second.pop_back();
    const bool succeeded = run(*command);
    (succeeded ? to[key] : from[key]).push_back(std::move(command));
    return succeeded;
}

} // namespace

void UndoRedoHistory::Push(std::string key, std::unique_ptr<ConfigMod::Command> command)
{
    if (!command)
        return;
    History& history = TheHistory();
    history.undo[key].push_back(std::move(command));
    auto redo = history.redo.find(key);
    if (redo == history.redo.end())
        return;
    while (!redo->second.empty())
        redo->second.pop_back();
}

std::int32_t UndoRedoHistory::UndoCount(std::string key)
{
    return CountIn(TheHistory().undo, key);
}

std::int32_t UndoRedoHistory::RedoCount(std::string key)
{
    return CountIn(TheHistory().redo, key);
}

std::string UndoRedoHistory::UndoDescription(std::string key)
{
    const StackMap& undo = TheHistory().undo;
    auto found = undo.find(key);
    if (found == undo.end() || found->second.empty())
        return std::string();
    return found->second.back()->GetDescription();
}

bool UndoRedoHistory::Undo(std::string key)
{
    History& history = TheHistory();
    return MoveNewestAndRun(history.undo, history.redo, key, [](ConfigMod::Command& c) { return c.Undo(); });
}

bool UndoRedoHistory::Redo(std::string key)
{
    History& history = TheHistory();
    return MoveNewestAndRun(history.redo, history.undo, key, [](ConfigMod::Command& c) { return c.Redo(); });
}

void UndoRedoHistory::DropNewest(std::string key)
{
    History& history = TheHistory();
    DropNewestIn(history.redo, key);
    DropNewestIn(history.undo, key);
}

void UndoRedoHistory::ResetForTests()
{
    History& history = TheHistory();
    history.undo.clear();
    history.redo.clear();
}
