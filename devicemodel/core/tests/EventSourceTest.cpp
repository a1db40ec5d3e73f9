/*
 * Checks how differences between two device trees become events, first by calling
 * CompareDeviceTrees directly and then through an event source that polls. In the polling tests a
 * fake machine stands in for the hardware: a test subscribes, changes the machine under its mutex,
 * and the source's own thread finds the difference and calls the subscriber. Collector carries the
 * events back to the test thread under a mutex. The source must be destroyed before the model and
 * the machine that its thread reads.
 */
#include "FakeMachine.h"

#include "common/Clock.h"
#include "devicemodel/core/DeviceModelStartup.h"
#include "devicemodel/core/EventSourceZORVModTreeDelta.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace CoreTest;
using Core::DevicePtr;
using Core::NamedAttribute;

// A flat copy of one event that can be compared as a whole. A missing attribute reads as empty
// text, so hasOld and hasNew record whether the value was there: a removed attribute has an old
// value and no new one.
struct Event {
    std::string qualifier;
    std::string id;
    std::string name;
    std::string oldValue;
    std::string newValue;
    bool hasOld;
    bool hasNew;
    std::string model; // a device attribute carried by new and deleted events
    bool operator==(const Event&) const = default;
};

// GoogleTest finds this operator and uses it to print events when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << e.qualifier << " " << e.id << " " << e.name << " [" << e.oldValue << "] -> [" << e.newValue << "] "
               << e.model;
}

// Copies what it needs out of each event during the call. In the polling tests the call comes on
// the poller's thread while the test reads from its own, so both lists are guarded by the mutex.
class Collector : public Core::EventSubscriber {
public:
    void ReceiveEvent(const Core::AttributeSource& event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string qualifier = event.GetValueFor("ATTR_NAME_EVENT_QUALIFIER");
        // Keeps what follows the last QUALIFIER_, which is 10 characters long, so a text ending in
        // QUALIFIER_NEW_DEVICE becomes NEW_DEVICE.
        qualifier = qualifier.substr(qualifier.rfind("QUALIFIER_") + 10);
        events_.push_back(Event{qualifier, event.GetValueFor("ATTR_NAME_UNIQUE_ID"), event.GetValueFor("ATTR_NAME_ATTR_NAME"),
                                event.GetValueFor("ATTR_NAME_OLD_VALUE"), event.GetValueFor("ATTR_NAME_NEW_VALUE"),
                                event.HasAttribute("ATTR_NAME_OLD_VALUE"), event.HasAttribute("ATTR_NAME_NEW_VALUE"),
                                event.GetValueFor("ATTR_NAME_MODEL")});
        stamps_.push_back(event.GetValueFor("ATTR_NAME_EVENT_TIME_STAMP"));
        arrived_.notify_all();
    }
    // Waits (for real, briefly) until at least `count` events arrived.
    std::vector<Event> WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition looks at the number stored, so events that came before the call count too,
        // and a count of 0 returns at once. After 20 seconds it gives back whatever has arrived,
        // so callers must check the size.
        arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return events_.size() >= count; });
        return events_;
    }
    std::vector<std::string> Stamps()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stamps_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Event> events_;
    std::vector<std::string> stamps_;
};

TEST(CompareDeviceTreesTest, ReportsAddedRemovedAndChangedDevicesParentFirst)
{
    DevicePtr before = Schema::ModRoot::Create();
    DevicePtr controller = Make<FakeController>(1);
    before->AddChild(controller);
    Set(*controller, "ATTR_NAME_DRIVE_COUNT", "2");
    DevicePtr kept = Make<FakeDrive>(5);
    Set(*kept, "ATTR_NAME_MODEL", "M5");
    Set(*kept, "ATTR_NAME_GONE", "x");
    DevicePtr removed = Make<FakeDrive>(6);
    Set(*removed, "ATTR_NAME_MODEL", "M6");
    controller->AddChild(kept);
    controller->AddChild(removed);

    // Starting from a clone makes the edits below the only differences. The devices to edit are
    // looked up by identifier, as the earlier pointers still refer to the tree before the change.
    DevicePtr after = before->CloneTree();
    DevicePtr controllerNow = ChildWithId(after, "AC:1");
    DevicePtr keptNow = ChildWithId(after, "AC:1,PD:5");
    controllerNow->RemoveChild(ChildWithId(after, "AC:1,PD:6"));
    // Equal text held as another type is a change too.
    Set(*controllerNow, "ATTR_NAME_DRIVE_COUNT", Core::AttributeValue(2u));
    Set(*keptNow, "ATTR_NAME_MODEL", "M5b");
    keptNow->RemoveAttribute("ATTR_NAME_GONE");
    Set(*keptNow, "ATTR_NAME_NEW", "y");
    DevicePtr added = Make<FakeArray>(2);
    Set(*added, "ATTR_NAME_MODEL", "A2");
    controllerNow->AddChild(added);
    // The array is already in the tree, so the drive becomes AC:1,A:2,PD:9. It gets an event of
    // its own besides the array's, with an empty model because none was set.
    added->AddChild(Make<FakeDrive>(9));

    Collector collector;
    Core::CompareDeviceTrees(collector, before, after);
    // No waiting is needed, since the comparison has called the collector by the time it returns.
    // Changes to one device come in attribute name order: GONE, MODEL, NEW.
    EXPECT_EQ(collector.WaitFor(0),
              (std::vector<Event>{
                  {"CHANGED_DEVICE", "AC:1", "ATTR_NAME_DRIVE_COUNT", "2", "2", true, true, ""},
                  {"CHANGED_DEVICE", "AC:1,PD:5", "ATTR_NAME_GONE", "x", "", true, false, ""},
                  {"CHANGED_DEVICE", "AC:1,PD:5", "ATTR_NAME_MODEL", "M5", "M5b", true, true, ""},
                  {"CHANGED_DEVICE", "AC:1,PD:5", "ATTR_NAME_NEW", "", "y", false, true, ""},
                  {"DELETED_DEVICE", "AC:1,PD:6", "", "", "", false, false, "M6"},
                  {"NEW_DEVICE", "AC:1,A:2", "", "", "", false, false, "A2"},
                  {"NEW_DEVICE", "AC:1,A:2,PD:9", "", "", "", false, false, ""},
              }));
}

class EventSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The machine has to exist before the model is initialized and enumerated, because the
        // devices are read from it.
        SetUpFakeMachine();
        InitializeDeviceModel(false, false);
        Common::shared_ptr<Core::EventSourceCreatorBase> creator = Core::FindEventSourceCreator("EVENT_SOURCE_ZORVMOD_TREE_DELTA");
        ASSERT_TRUE(creator);
        // The creator returns the base type, and the tests need the concrete one for
        // GetPollInterval. The unique pointer takes ownership, and a failed cast leaves it empty,
        // which the next check catches.
        source.reset(dynamic_cast<Core::EventSourceZORVModTreeDelta*>(creator->Create()));
        ASSERT_TRUE(source);
        root = Core::DeviceFactory().GetRootDevice();
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
    }
    void TearDown() override
    {
        // The source goes first, because destroying it joins its pollers, which read the machine
        // and the model. If a test has already reset it, this does nothing.
        source.reset();
        root = DevicePtr();
        TearDownFakeMachine();
        ResetDeviceModelForTests();
    }

    void Subscribe(const Common::shared_ptr<Core::EventSubscriber>& subscriber, const char* interval)
    {
        Core::AttributeMap attributes;
        // A null interval leaves the attribute out altogether, which is a different case from
        // passing "0".
        if (interval != nullptr)
            attributes.Insert(NamedAttribute("ATTR_NAME_POLL_INTERVAL_DELAY", interval));
        source->Subscribe(attributes, root, subscriber, Common::shared_ptr<Core::EventSubscriptionContext>());
    }

    std::unique_ptr<Core::EventSourceZORVModTreeDelta> source;
    DevicePtr root;
};

TEST_F(EventSourceTest, OnlyTheModelRootCanBeWatched)
{
    EXPECT_TRUE(source->SupportsDevice(root));
    EXPECT_FALSE(source->SupportsDevice(ChildWithId(root, "AC:1")));
    // A second creator under the same name is not kept.
    auto first = Core::FindEventSourceCreator("EVENT_SOURCE_ZORVMOD_TREE_DELTA");
    // The name is already taken, so this creator is dropped and the lookup must return the same
    // object as before.
    Core::RegisterEventSourceCreator("EVENT_SOURCE_ZORVMOD_TREE_DELTA",
                                     Common::shared_ptr<Core::EventSourceCreatorBase>(
                                         new Core::EventSourceCreator<Core::EventSourceZORVModTreeDelta>));
    EXPECT_EQ(Core::FindEventSourceCreator("EVENT_SOURCE_ZORVMOD_TREE_DELTA").get(), first.get());
}

TEST_F(EventSourceTest, TheFirstIntervalSetsLaterOnesOnlyLowerAndNoneMeansTheDefault)
{
    Common::shared_ptr<Core::EventSubscriber> a(new Collector);
    Common::shared_ptr<Core::EventSubscriber> b(new Collector);
    Common::shared_ptr<Core::EventSubscriber> c(new Collector);
    Subscribe(a, nullptr);
    EXPECT_EQ(source->GetPollInterval(), Core::EventSourceZORVModTreeDelta::kDefaultPollIntervalMs);
    Subscribe(b, "2000");
    EXPECT_EQ(source->GetPollInterval(), 2000u);
    // Neither call changes the interval: 0 is ignored although it is less than 2000, and 9000
    // would raise it.
    Subscribe(c, "0");
    Subscribe(c, "9000");
    EXPECT_EQ(source->GetPollInterval(), 2000u);
    source->Unsubscribe(root, a);
    source->Unsubscribe(root, b);
    source->Unsubscribe(root, c);
}

TEST_F(EventSourceTest, ASubscriberHearsOfNewDeletedAndChangedDevices)
{
    Common::FakeClock clock;
    // Declared after the clock, so it is destroyed first and the fake clock is out of use before
    // it goes away.
    Common::ScopedClock useFakeClock(clock);
    Common::shared_ptr<Collector> collector(new Collector);
    Subscribe(collector, "1000");
    {
        // Both changes are made under one lock, so a poll sees them together or not at all. Drive
        // 6 leaves, drive 8 arrives and drive 5 changes its model, which gives the three events
        // expected below.
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        Machine::Current().drives[1] = {5, 8};
        Machine::Current().driveModels[5] = "M5b";
    }
    std::vector<Event> events = collector->WaitFor(3);
    auto started = std::chrono::steady_clock::now();
    source->Unsubscribe(root, collector);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // More events may have arrived before the poller stopped, so the test asks for at least three
    // and compares the first three.
    ASSERT_GE(events.size(), 3u);
    events.resize(3);
    EXPECT_EQ(events, (std::vector<Event>{
                          {"CHANGED_DEVICE", "AC:1,PD:5", "ATTR_NAME_MODEL", "M5", "M5b", true, true, ""},
                          {"DELETED_DEVICE", "AC:1,PD:6", "", "", "", false, false, "M6"},
                          {"NEW_DEVICE", "AC:1,PD:8", "", "", "", false, false, "M8"},
                      }));
    EXPECT_EQ(collector->Stamps()[0].size(), 19u);
    // The live tree is not touched by the poller.
    EXPECT_TRUE(ChildWithId(root, "AC:1,PD:6"));
}

TEST_F(EventSourceTest, UnsubscribingTheLastSubscriberStopsThePollerPromptly)
{
    Common::shared_ptr<Collector> first(new Collector);
    Common::shared_ptr<Collector> second(new Collector);
    // An hour between polls: stopping within a minute shows the poller does
    // not wait its interval out, with room for a slow, loaded machine.
    Subscribe(first, "3600000");
    Subscribe(second, "3600000");
    // No fake clock is installed here, so the interval would pass in real time. After the first
    // call one subscriber is left; the second call removes the last and has to wake the poller.
    auto started = std::chrono::steady_clock::now();
    source->Unsubscribe(root, first);
    source->Unsubscribe(root, second);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST_F(EventSourceTest, ASubscriberMayUnsubscribeWhileItReceivesAnEvent)
{
    // The poller's thread runs the subscriber: leaving must neither wait for
    // that thread nor free what the running step still uses.
    class Leaver : public Collector {
    public:
        Leaver(Core::EventSourceZORVModTreeDelta& source, DevicePtr root) : source_(source), root_(root) {}
        void ReceiveEvent(const Core::AttributeSource& event) override
        {
            // Recorded before leaving, so the event that triggers the departure is counted too.
            Collector::ReceiveEvent(event);
            if (self) {
                // The local pointer keeps this object alive while the source drops its own.
                // Clearing self first means that a second event from the same step does not
                // unsubscribe again, and it ends the cycle of the object owning itself.
                Common::shared_ptr<Core::EventSubscriber> me = self;
                self = Common::shared_ptr<Core::EventSubscriber>();
                source_.Unsubscribe(root_, me);
            }
        }
        Common::shared_ptr<Core::EventSubscriber> self;

    private:
        Core::EventSourceZORVModTreeDelta& source_;
        DevicePtr root_;
    };
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    auto* leaver = new Leaver(*source, root);
    Common::shared_ptr<Core::EventSubscriber> subscriber(leaver);
    leaver->self = subscriber;
    Subscribe(subscriber, "1000");
    {
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        Machine::Current().drives[1] = {5, 8};
    }
    // Both events arrive although the subscriber leaves during the first one: the comparison
    // already running still delivers the rest.
    ASSERT_EQ(leaver->WaitFor(2).size(), 2u); // drive 6 deleted, drive 8 new
    {
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        // Taking away the remaining drives would bring further events if polling went on. The
        // count must still be 2 at the end.
        Machine::Current().drives[1] = {};
    }
    source.reset(); // joins the poller that stopped itself
    EXPECT_EQ(leaver->WaitFor(0).size(), 2u);
}

TEST_F(EventSourceTest, DestroyingASourceStopsItsPollers)
{
    Common::FakeClock clock;
    Common::ScopedClock useFakeClock(clock);
    Common::shared_ptr<Collector> collector(new Collector);
    Subscribe(collector, "1000");
    source.reset(); // joins the poller, which reads the source's interval
    {
        std::lock_guard<std::recursive_mutex> lock(Machine::Current().mutex);
        Machine::Current().drives[1] = {};
    }
    // The poller has been joined, so nothing can arrive later and looking once without waiting is
    // enough.
    EXPECT_TRUE(collector->WaitFor(0).empty());
}

} // namespace
