#include "devicemodel/core/UndoRedoHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the history does with it in a journal shared by all.
class JournalCommand : public ConfigMod::Command {
public:
    JournalCommand(std::string name, std::vector<std::string>& journal, bool succeeds = true)
        : name_(std::move(name)), journal_(journal), succeeds_(succeeds)
    {}
    ~JournalCommand() override { journal_.push_back("delete " + name_); }
    bool Undo() override
    {
        journal_.push_back("undo " + name_);
        return succeeds_;
    }
    bool Redo() override
    {
        journal_.push_back("redo " + name_);
        return succeeds_;
    }
    std::string GetDescription() override { return "change " + name_; }

private:
    std::string name_;
    std::vector<std::string>& journal_;
    bool succeeds_;
};

class UndoRedoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { UndoRedoHistory::ResetForTests(); }
    void TearDown() override { UndoRedoHistory::ResetForTests(); }

    void Push(const std::string& key, const std::string& name, bool succeeds = true)
    {
        UndoRedoHistory::Push(key, std::make_unique<JournalCommand>(name, journal, succeeds));
    }

    std::vector<std::string> journal;
};

TEST_F(UndoRedoHistoryTest, UndoAndRedoMoveOneChangeBetweenTheStacks)
{
    Push("A", "a");
    EXPECT_EQ(1, UndoRedoHistory::UndoCount("A"));
    EXPECT_EQ(0, UndoRedoHistory::RedoCount("A"));
    EXPECT_EQ("change a", UndoRedoHistory::UndoDescription("A"));

    EXPECT_TRUE(UndoRedoHistory::Undo("A"));
    EXPECT_EQ(0, UndoRedoHistory::UndoCount("A"));
    EXPECT_EQ(1, UndoRedoHistory::RedoCount("A"));
    EXPECT_EQ("", UndoRedoHistory::UndoDescription("A"));

    EXPECT_TRUE(UndoRedoHistory::Redo("A"));
    EXPECT_EQ(1, UndoRedoHistory::UndoCount("A"));
    EXPECT_EQ(0, UndoRedoHistory::RedoCount("A"));
    EXPECT_EQ((std::vector<std::string>{"undo a", "redo a"}), journal);
}

TEST_F(UndoRedoHistoryTest, TheLastUndoneChangeIsRedoneFirst)
{
    Push("A", "first");
    Push("A", "second");
    EXPECT_TRUE(UndoRedoHistory::Undo("A"));
    EXPECT_TRUE(UndoRedoHistory::Undo("A"));
    EXPECT_TRUE(UndoRedoHistory::Redo("A"));
    EXPECT_TRUE(UndoRedoHistory::Redo("A"));
    EXPECT_EQ((std::vector<std::string>{"undo second", "undo first", "redo first", "redo second"}), journal);
}

TEST_F(UndoRedoHistoryTest, APushDeletesTheRedoStackNewestFirst)
{
    Push("A", "first");
    Push("A", "second");
    UndoRedoHistory::Undo("A");
    UndoRedoHistory::Undo("A");
    journal.clear();

    Push("A", "third");
    EXPECT_EQ((std::vector<std::string>{"delete first", "delete second"}), journal);
    EXPECT_EQ(0, UndoRedoHistory::RedoCount("A"));
    EXPECT_EQ(1, UndoRedoHistory::UndoCount("A"));
}

TEST_F(UndoRedoHistoryTest, ControllersKeepTheirOwnStacks)
{
    Push("A", "a");
    Push("B", "b");
    EXPECT_TRUE(UndoRedoHistory::Undo("B"));
    EXPECT_EQ(1, UndoRedoHistory::UndoCount("A"));
    EXPECT_EQ(0, UndoRedoHistory::RedoCount("A"));
    EXPECT_EQ((std::vector<std::string>{"undo b"}), journal);
}

TEST_F(UndoRedoHistoryTest, NothingToUndoOrRedoAnswersFalseAndCallsNothing)
{
    EXPECT_FALSE(UndoRedoHistory::Undo("never"));
    EXPECT_FALSE(UndoRedoHistory::Redo("never"));
    Push("A", "a");
    EXPECT_FALSE(UndoRedoHistory::Redo("A"));
    EXPECT_EQ(0, UndoRedoHistory::UndoCount("never"));
    EXPECT_TRUE(journal.empty());
}

// A change that could not be taken back is still in place: it stays to be
// undone, and there is nothing to redo.
TEST_F(UndoRedoHistoryTest, AFailedUndoOrRedoLeavesTheEntryWhereItWas)
{
    Push("A", "a", false);
    EXPECT_FALSE(UndoRedoHistory::Undo("A"));
    EXPECT_EQ(1, UndoRedoHistory::UndoCount("A"));
    EXPECT_EQ(0, UndoRedoHistory::RedoCount("A"));
    EXPECT_FALSE(UndoRedoHistory::Redo("A"));
    EXPECT_EQ((std::vector<std::string>{"undo a"}), journal);
}

TEST_F(UndoRedoHistoryTest, DropNewestDeletesOneEntryOfEachStack)
{
    Push("A", "first");
    Push("A", "second");
    Push("A", "third");
    UndoRedoHistory::Undo("A");
    journal.clear();

    UndoRedoHistory::DropNewest("A");
    EXPECT_EQ((std::vector<std::string>{"delete third", "delete second"}), journal);
    EXPECT_EQ(1, UndoRedoHistory::UndoCount("A"));
    EXPECT_EQ(0, UndoRedoHistory::RedoCount("A"));
    UndoRedoHistory::DropNewest("unknown");
}

// A command that pushes while it is being undone must not delete itself.
class PushingCommand : public ConfigMod::Command {
public:
    explicit PushingCommand(std::vector<std::string>& journal) : journal_(journal) {}
    bool Undo() override
    {
        UndoRedoHistory::Push("A", std::make_unique<JournalCommand>("pushed", journal_));
        return true;
    }
    bool Redo() override { return true; }
    std::string GetDescription() override { return "pushing"; }

private:
    std::vector<std::string>& journal_;
};

TEST_F(UndoRedoHistoryTest, ACommandThatPushesWhileUndoneSurvives)
{
    UndoRedoHistory::Push("A", std::make_unique<PushingCommand>(journal));
    EXPECT_TRUE(UndoRedoHistory::Undo("A"));
    EXPECT_EQ(1, UndoRedoHistory::RedoCount("A"));
    EXPECT_EQ("change pushed", UndoRedoHistory::UndoDescription("A"));
}

} // namespace
