/*
 * Exercises the project's own containers, smart pointers and value holder, mostly where they
 * differ from the standard ones. The map remembers lookups, the vector is indexed sparsely and its
 * iterators expose the index, and a set can be read as a map. The pointer tests count destructor
 * runs through a reference to a local int, so that int has to outlive the pointers under test. The
 * copy_ptr and Any tests check that copies are independent of their source and that replacing a
 * held value with one of another size or type works.
 */
#include "common/Any.h"
#include "common/CopyPtr.h"
#include "common/List.h"
#include "common/Map.h"
#include "common/Set.h"
#include "common/SharedPtr.h"
#include "common/Stack.h"
#include "common/Vector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects the keys in iteration order, so comparing the result with a literal vector checks the
// sorting as well as the contents.
template <class K, class V>
std::vector<K> KeysOf(const Common::map<K, V>& m)
{
    std::vector<K> keys;
    for (const auto& entry : m)
        keys.push_back(entry.first);
    return keys;
}

TEST(List, AppendsWalksErasesAndCopies)
{
    // A list that has had nothing pushed must still give comparable iterators, with its begin
    // equal to its end.
    Common::list<int> unused;
    EXPECT_EQ(unused.Size(), 0u);
    EXPECT_TRUE(unused.Begin() == unused.End());

    Common::list<int> l;
    for (int i = 1; i <= 4; ++i)
        l.PushBack(i);
    // Taken before the even numbers are erased, so it shows that the copy has nodes of its own and
    // keeps all four values.
    Common::list<int> copy(l);
    // Erase returns the following node, so erasing while walking works.
    for (auto it = l.Begin(); it != l.End();)
        it = (*it % 2 == 0) ? l.Erase(it) : ++it;
    EXPECT_EQ(std::vector<int>(l.begin(), l.end()), (std::vector<int>{1, 3}));
    EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), (std::vector<int>{1, 2, 3, 4}));

    copy = l;
    EXPECT_EQ(copy.Size(), 2u);
    Common::list<int> moved(std::move(copy));
    EXPECT_EQ(moved.Size(), 2u);
    // Stepping back from the end has to reach the last node, 3, also after the nodes have changed
    // hands in the move.
    EXPECT_EQ(*--moved.End(), 3);
    moved.Clear();
    EXPECT_TRUE(moved.IsEmpty());
}

TEST(Map, KeepsKeysInByteOrderWithPrefixFirst)
{
    Common::map<std::string, int> m;
    m["b"] = 1;
    m["ab"] = 2;
    m["a"] = 3;
    m[std::string("\xC0", 1)] = 4; // bytes above 127 sort after ASCII
    EXPECT_EQ(KeysOf(m), (std::vector<std::string>{"a", "ab", "b", std::string("\xC0", 1)}));

    Common::map<unsigned short, std::string> numbers;
    numbers[65535] = "max";
    numbers[2] = "two";
    numbers[10] = "ten";
    // Numeric keys sort by value; compared as texts, 10 would come before 2.
    EXPECT_EQ(KeysOf(numbers), (std::vector<unsigned short>{2, 10, 65535}));
}

TEST(Map, InsertOfExistingKeyKeepsNodeAndReplaceMakesNewNodeInPlace)
{
    Common::map<unsigned short, std::string> m;
    auto first = m.Insert({5, "five"});
    EXPECT_TRUE(first.second);
    m.Insert({1, "one"});
    m.Insert({9, "nine"});

    // Unlike std::map, Insert on a taken key overwrites the value. It reuses the node, so the
    // iterator from the first insert still matches, and the false flag means "not new" rather than
    // "not stored".
    auto again = m.Insert({5, "FIVE"});
    EXPECT_FALSE(again.second);
    EXPECT_TRUE(again.first == first.first);
    EXPECT_EQ(m.Find(5)->second, "FIVE");

    // Replace returns true for a taken key (5) as well as for a new one (7 below), so the flag
    // does not tell the two apart. The iterator in first is not used after this, since its node
    // may be gone.
    auto replaced = m.Replace({5, "Five"});
    EXPECT_TRUE(replaced.second);
    EXPECT_EQ(replaced.first->second, "Five");
    EXPECT_EQ(KeysOf(m), (std::vector<unsigned short>{1, 5, 9}));
    EXPECT_TRUE(m.Find(5) == replaced.first);
    EXPECT_EQ(m.Size(), 3u);

    auto added = m.Replace({7, "seven"});
    EXPECT_TRUE(added.second);
    EXPECT_EQ(KeysOf(m), (std::vector<unsigned short>{1, 5, 7, 9}));
}

// Find may remember its last answer, be it a hit or a miss. The changes below are therefore
// followed by a lookup of the same key, which would expose an answer kept too long.
TEST(Map, CacheNeverAnswersWithAStaleNode)
{
    Common::map<std::string, int> m;
    EXPECT_TRUE(m.Find("k") == m.End()); // recorded miss
    // Has to discard the miss recorded just above, or the next Find would still report the end.
    m.Insert({"k", 1});
    ASSERT_TRUE(m.Find("k") != m.End());
    EXPECT_EQ(m.Find("k")->second, 1);

    m.Replace({"k", 2});
    EXPECT_EQ(m.Find("k")->second, 2);

    EXPECT_EQ(m.Erase("missing"), 0u);
    EXPECT_EQ(m.Size(), 1u);
    EXPECT_EQ(m.Erase("k"), 1u);
    // The lookup before the erase found this node; answering from memory here would hand out a
    // freed one.
    EXPECT_TRUE(m.Find("k") == m.End());

    // Inserting through the subscript must also cancel the miss that the previous line may have
    // recorded.
    m["k"] = 3;
    EXPECT_EQ(m.Find("k")->second, 3);
    m.Clear();
    EXPECT_TRUE(m.Find("k") == m.End());

    // A copy does not use the source's cached node.
    m["x"] = 4;
    EXPECT_EQ(m.Find("x")->second, 4);
    Common::map<std::string, int> copy(m);
    // Frees the node that the source looked up last. If the copy had taken over that remembered
    // node, its next Find would read freed memory.
    m.Erase("x");
    EXPECT_EQ(copy.Find("x")->second, 4);
    EXPECT_TRUE(copy.FindConst("y") == copy.End());
    EXPECT_TRUE(copy.Contains("x"));
}

TEST(Map, SubscriptInsertsDefaultValues)
{
    Common::map<std::string, std::string> texts;
    EXPECT_EQ(texts["a"], "");
    Common::map<std::string, bool> flags;
    EXPECT_FALSE(flags["a"]);
    // A missing key gets a value-initialised entry, so plain types start as null, zero or false
    // instead of holding garbage.
    Common::map<std::string, const char*> pointers;
    EXPECT_EQ(pointers["a"], nullptr);
    EXPECT_EQ(texts.Size() + flags.Size() + pointers.Size(), 3u);
    // The one entry has the key "a" and an empty value, so the empty result shows that the keys
    // are not part of the text.
    EXPECT_EQ(texts.ToString(), "");
}

TEST(Vector, AtCreatesAndPushBackNeverOverwrites)
{
    Common::vector<std::string> v;
    // Creates index 5 alone. Size counts the stored elements, not the highest index plus one, so
    // it is 1 afterwards.
    v.At(5) = "five";
    EXPECT_EQ(v.Size(), 1u);
    // Appends after the highest index instead of landing on index 1...5.
    v.PushBack("a");
    v.PushBack("b");
    EXPECT_EQ(v.Size(), 3u);
    EXPECT_EQ(v.At(5), "five");
    EXPECT_EQ(v.At(6), "a");
    EXPECT_EQ(v.At(7), "b");

    Common::vector<int> w;
    for (int i = 0; i < 5; ++i)
        w.PushBack(i * 10);
    w.Resize(2);
    EXPECT_EQ(w.Size(), 2u);
    EXPECT_EQ(w.At(1), 10);
    // Growing from 2 to 4 adds indexes 2 and 3 with default values; the old 20 and 30 do not come
    // back.
    w.Resize(4);
    EXPECT_EQ(w.Size(), 4u);
    EXPECT_EQ(w.At(3), 0);
    // The fill value goes only to the added index 4.
    w.Resize(5, 7);
    EXPECT_EQ(w.At(4), 7);
    Common::vector<std::string> filled(3, "x");
    EXPECT_EQ(filled.Size(), 3u);
    EXPECT_EQ(filled.At(2), "x");

    // Shrinking a vector with gaps keeps the first n elements in index order.
    v.Resize(1);
    EXPECT_EQ(v.Size(), 1u);
    // Indexes 5, 6 and 7 were in use; the survivor keeps its index 5 and is not renumbered to 0.
    EXPECT_EQ(v.Begin()->first, 5u);
}

TEST(SetAndStack, Basics)
{
    Common::set<std::string> words;
    EXPECT_TRUE(words.Insert("b").second);
    EXPECT_TRUE(words.Insert("a").second);
    EXPECT_FALSE(words.Insert("b").second);
    // With both template arguments spelled out, the set is passed as a map from strings to char,
    // so this also relies on a set being usable as such a map.
    EXPECT_EQ((KeysOf<std::string, char>(words)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(words.Find("c") == words.End());

    Common::stack<int> s;
    s.Push(1);
    s.Push(2);
    EXPECT_EQ(s.Top(), 2);
    s.Pop();
    EXPECT_EQ(s.Top(), 1);
    EXPECT_EQ(s.Size(), 1u);
}

// Adds one to the caller's counter when destroyed, so a test can tell no destruction (0) from one
// (1) or a double one (2).
struct Tracked {
    explicit Tracked(int& destroyed) : destroyed_(destroyed) {}
    ~Tracked() { ++destroyed_; }
    int& destroyed_;
};

struct Base {
    int b = 1;
};
// The virtual destructor makes this type polymorphic, which the dynamic cast back to Derived
// needs. Base and Other both hold data, so they cannot both start where a Derived starts, and some
// conversions must shift the pointer.
struct Other {
    virtual ~Other() = default;
    int o = 2;
};
// Not polymorphic through Base: deleting through Base* alone would be wrong.
struct Derived : Base, Other {
    explicit Derived(int& destroyed) : tracked(destroyed) {}
    // Destroyed only when the full Derived destructor runs, which makes it the witness for
    // deletion through the right type.
    Tracked tracked;
};

TEST(SharedPtr, CountsAndRelease)
{
    Common::shared_ptr<int> empty;
    // An empty pointer has a count of its own starting at 1, where std::shared_ptr would report 0.
    // Copies of it share that count.
    EXPECT_EQ(empty.UseCount(), 1);
    EXPECT_TRUE(empty.IsNull());
    Common::shared_ptr<int> copyOfEmpty(empty);
    EXPECT_EQ(empty.UseCount(), 2);

    int destroyed = 0;
    {
        Common::shared_ptr<Tracked> a(new Tracked(destroyed));
        Common::shared_ptr<Tracked> b(a);
        EXPECT_EQ(a.UseCount(), 2);
        b = a; // same count: nothing happens
        EXPECT_EQ(a.UseCount(), 2);
        // Gives up b's share, taking the count from 2 to 1. The object must survive until a leaves
        // the block.
        b = Common::shared_ptr<Tracked>();
        EXPECT_EQ(a.UseCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    Common::shared_ptr<int> x(new int(1)), y(new int(2));
    x.Swap(y);
    EXPECT_EQ(*x, 2);
    EXPECT_EQ(*y, 1);
}

struct FailsWhenMade {
    FailsWhenMade() { throw std::runtime_error("not made"); }
};

TEST(SharedPtr, ConversionsDestroyTheWholeObject)
{
    // Made apart from its count, or in one block with it.
    for (const bool oneBlock : {false, true}) {
        int destroyed = 0;
        {
            // The two ways of creation allocate the count differently, so both have to go through
            // the same conversions and the same final release.
            Common::shared_ptr<Derived> d = oneBlock ? Common::MakeShared<Derived>(destroyed)
                                                     : Common::shared_ptr<Derived>(new Derived(destroyed));
            Common::shared_ptr<Base> base(d);
            Common::shared_ptr<Other> other = Common::static_pointer_cast<Other>(d);
            EXPECT_EQ(d.UseCount(), 3);
            EXPECT_EQ(other->o, 2);
            Common::shared_ptr<Derived> back = Common::dynamic_pointer_cast<Derived>(other);
            ASSERT_FALSE(back.IsNull());
            EXPECT_TRUE(back == d);
            // The three other owners let go first, which leaves the Base pointer to destroy the
            // object. Base has no virtual destructor, so the shared count must know how to destroy
            // the original Derived.
            d = Common::shared_ptr<Derived>();
            other = Common::shared_ptr<Other>();
            back = Common::shared_ptr<Derived>();
            EXPECT_EQ(destroyed, 0);
            EXPECT_EQ(base.UseCount(), 1);
        }
        EXPECT_EQ(destroyed, 1);
    }

    Common::shared_ptr<Other> plain(new Other);
    EXPECT_TRUE(Common::dynamic_pointer_cast<Derived>(plain).IsNull());
    // The block of an object that could not be made is freed (the leak
    // check would name it).
    EXPECT_THROW(Common::MakeShared<FailsWhenMade>(), std::runtime_error);
}

TEST(SharedPtr, CopiesOnManyThreadsKeepTheCount)
{
    int destroyed = 0;
    Common::shared_ptr<Tracked> shared(new Tracked(destroyed));
    std::vector<std::thread> threads;
    // The lambda captures shared by value, so a thread holds its own reference while its loop
    // raises and drops the count 20000 times.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                Common::shared_ptr<Tracked> copy(shared);
                Common::shared_ptr<Tracked> other;
                other = copy;
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The joined threads have destroyed their captured copies, leaving one owner. A lost increment
    // or decrement would leave another number here or destroy the object early.
    EXPECT_EQ(shared.UseCount(), 1);
    EXPECT_EQ(destroyed, 0);
}

struct Record {
    unsigned char bytes[16];
};

TEST(CopyPtr, CopiesExactlyTheValidBytes)
{
    auto bytes = Common::copy_ptr<unsigned char>::MakeBytes(3000);
    for (int i = 0; i < 3000; ++i)
        bytes.Bytes()[i] = static_cast<unsigned char>(i);
    Common::copy_ptr<unsigned char> copy(bytes);
    EXPECT_TRUE(copy.IsArray());
    EXPECT_EQ(copy.Size(), 3000u);
    // A raw byte buffer counts as one item whatever its size, while MakeArray(3) below counts 3.
    // Size is in bytes in both cases.
    EXPECT_EQ(copy.Count(), 1u);
    EXPECT_NE(copy.Bytes(), bytes.Bytes());
    EXPECT_EQ(std::memcmp(copy.Bytes(), bytes.Bytes(), 3000), 0);

    auto one = Common::copy_ptr<Record>::Make();
    EXPECT_EQ(one.Size(), sizeof(Record));
    EXPECT_EQ(one->bytes[15], 0);
    one->bytes[3] = 7;
    // Assigning a larger byte buffer to a single-structure holder.
    auto big = Common::copy_ptr<Record>::FromBytes(copy.Bytes(), 100);
    // The holder has room for one Record of 16 bytes, so taking 100 bytes needs a new allocation;
    // copying into the old one would overrun it.
    one = big;
    EXPECT_EQ(one.Size(), 100u);
    EXPECT_EQ(one.Bytes()[99], 99);

    auto many = Common::copy_ptr<Record>::MakeArray(3);
    many.get()[2].bytes[0] = 5;
    Common::copy_ptr<Record> manyCopy;
    manyCopy = many;
    EXPECT_EQ(manyCopy.Count(), 3u);
    EXPECT_EQ(manyCopy.get()[2].bytes[0], 5);

    manyCopy.Reset();
    EXPECT_TRUE(manyCopy.IsNull());
    // Copying an empty holder must give another empty one with size 0, without reading through the
    // null pointer.
    Common::copy_ptr<Record> none(manyCopy);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.Size(), 0u);
}

TEST(Any, TextsOfTheHeldTypes)
{
    static const char constant[] = "abc";
    std::string text = "x";
    // Small integers print as numbers, not characters, and doubles with six decimals. A null text
    // gives an empty string. The pointer 4096 is not a valid address, so it may be printed but not
    // followed.
    struct Case {
        Common::Any value;
        const char* expected;
    } cases[] = {
        {Common::Any(std::string("text")), "text"},
        {Common::Any(static_cast<const char*>(constant)), "abc"},
        {Common::Any(static_cast<const char*>(nullptr)), ""},
        {Common::Any(static_cast<unsigned char>(200)), "200"},
        {Common::Any(static_cast<unsigned short>(65535)), "65535"},
        {Common::Any(4000000000u), "4000000000"},
        {Common::Any(-12), "-12"},
        {Common::Any(0ull), "0"},
        {Common::Any(18446744073709551615ull), "18446744073709551615"},
        {Common::Any(3.5), "3.500000"},
        {Common::Any(reinterpret_cast<std::string*>(4096)), "4096"},
        {Common::Any(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString(), c.expected);
}

TEST(Any, EqualityNeedsTheSameTypeAndValue)
{
    static const char constant[] = "abc";
    // A separate array with the same letters, so its address is sure to differ from that of
    // constant.
    char same[] = "abc";
    EXPECT_TRUE(Common::Any(std::string("a")).Equals(Common::Any(std::string("a"))));
    EXPECT_FALSE(Common::Any(std::string("a")).Equals(Common::Any(std::string("b"))));
    // Equal texts, different types.
    EXPECT_FALSE(Common::Any(5u).Equals(Common::Any(std::string("5"))));
    EXPECT_FALSE(Common::Any(5u).Equals(Common::Any(static_cast<unsigned char>(5))));
    // Character pointers compare by address.
    EXPECT_FALSE(Common::Any(static_cast<const char*>(constant)).Equals(Common::Any(static_cast<const char*>(same))));
    // Two empty holders do not count as equal, so Equals cannot be used to test for emptiness.
    EXPECT_FALSE(Common::Any().Equals(Common::Any()));

    Common::Any a(7u);
    Common::Any copy(a);
    a = std::string("now text");
    EXPECT_EQ(copy.ToString(), "7");
    EXPECT_EQ(a.ToString(), "now text");
    ASSERT_NE(a.Cast<std::string>(), nullptr);
    EXPECT_EQ(a.Cast<unsigned int>(), nullptr);
    EXPECT_TRUE(a.Type() == typeid(std::string));
    // Assigning the held value to its own holder.
    a = *a.Cast<std::string>();
    // The assigned string lives inside a itself, so it must be copied before the old value is
    // freed.
    EXPECT_EQ(a.ToString(), "now text");
}

} // namespace
