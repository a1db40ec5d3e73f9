#pragma once
// A node of the device tree: attributes, parent and children, named links to
// other devices, the operations it offers now (and a status entry for each
// one of its class it does not offer), a stale mark and a recursive lock.
//
// Every device is made with a lock of its own; once attached to a parent it
// uses the parent's lock, so a whole tree normally runs under its root's one
// lock and taking any device's lock holds the tree.
#include "common/List.h"
#include "common/ProcessMutex.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/DeviceTypeCounts.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/core/Publishers.h"

#include <cstdint>
#include <string>

namespace Core {

class Device;
class DeviceAssociation;
class DeviceOperation;
class FilterReturn;
class OperationRegistry;
class ReenumerateContext;
class VisitorDevice;

using DevicePtr = Common::shared_ptr<Device>;
using DeviceList = Common::list<DevicePtr>;
using DeviceIterator = DeviceList::iterator;
using DeviceAssociationPtr = Common::shared_ptr<DeviceAssociation>;
using AssociationList = Common::list<DeviceAssociationPtr>;
using DeviceOperationPtr = Common::shared_ptr<DeviceOperation>;
using OperationList = Common::list<DeviceOperationPtr>;
using OperationStatusPtr = Common::shared_ptr<AttributeSource>;
using OperationStatusList = Common::list<OperationStatusPtr>;
using TreeMutex = Common::Synchronization::RecursiveProcessMutex;

class DeviceSubscriber {
public:
    virtual ~DeviceSubscriber() = default;
    virtual bool AddChild(DevicePtr child) = 0;
    virtual DeviceIterator RemoveChild(DevicePtr child) = 0;
};

class DeviceAssociationSubscriber {
public:
    virtual ~DeviceAssociationSubscriber() = default;
    virtual bool AddAssociation(DeviceAssociationPtr association) = 0;
    virtual AssociationList::iterator RemoveAssociation(DeviceAssociationPtr association) = 0;
};

class OperationSource {
public:
    virtual OperationList::iterator OperationsBegin() = 0;
    virtual OperationList::iterator OperationsEnd() = 0;
    virtual bool HasOperation(const std::string& name) = 0;
    virtual DeviceOperationPtr GetOperation(const std::string& name) = 0;
    virtual ~OperationSource() = default;
    // Double dispatch: runs the visitor's typed visit of the device's class,
    // or answers "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE".
    virtual OperationReturn AcceptOperation(VisitorDevice& visitor) = 0;
};

class Device : public AttributePublisher,
               public AttributeSource,
               public DeviceSubscriber,
               public DeviceAssociationSubscriber,
               public OperationSource {
public:
    // The questions that steer a reenumeration. The base answers every
    // "run / descend / register / mark" with yes and does not defer.
    class ReenumeratePredicate {
    public:
        virtual ~ReenumeratePredicate() = default;
        virtual bool RunAssociationOperation(DevicePtr device, const std::string& operationName);
        virtual bool RunDiscoverOperation(DevicePtr device, const std::string& operationName);
        virtual bool RunReadOperation(DevicePtr device, const std::string& operationName);
        // `inPass` is false only while associations are being cleared.
        virtual bool DescendIntoChildren(DevicePtr device, bool inPass);
        virtual bool DeferWriteRegistration();
        virtual bool RegisterWriteOperation(DevicePtr device, const std::string& operationName);
        virtual bool MarkChildrenStale(DevicePtr device);
    };

    using ReenumerateResults = Common::list<OperationReturn>;

    Device();
    // Attributes and the adopt-parent-lock flag; a new lock, nothing else.
    Device(const Device& other);
    Device& operator=(const Device&) = delete;
    ~Device() override = 0;

    virtual bool IsPresent();
    virtual bool HasParent();
    // Whether the device has left the tree: it has no parent and is no root
    // (a root hands out shares of itself). Such an object has no shared
    // handle of its own; a holder must find the device again by its id.
    bool IsOutOfTree();
    virtual DevicePtr GetParent();
    // The parent without a counted reference, for a caller that only passes
    // through it while this device is in the tree: GetParent finds the
    // reference among the parent's siblings. Null at the root.
    Device* ParentPointer();
    virtual DeviceIterator ChildrenBegin();
    virtual DeviceIterator ChildrenEnd();
    // Visits the subtree, children first; the visits' results are dropped.
    virtual void Accept(VisitorDevice& visitor);
    virtual bool FindMatchingChild(DevicePtr device);
    virtual std::string GetUniqueId();
    virtual bool IsSameDevice(DevicePtr other);
    virtual DevicePtr GetSharedThis();
    virtual OperationStatusList::iterator OperationStatusBegin();
    virtual OperationStatusList::iterator OperationStatusEnd();
    virtual bool HasOperationStatus(const std::string& operationName);
    virtual OperationStatusPtr GetOperationStatus(const std::string& operationName);
    virtual AssociationList::iterator AssociationsBegin();
    virtual AssociationList::iterator AssociationsEnd();
    virtual bool HasAssociation(const std::string& name);
    // Runs the operation under the tree lock; a stale device answers
    // "ATTR_VALUE_STATUS_DEVICE_DELETED". The operation's arguments are
    // cleared whatever happens.
    virtual OperationReturn PerformOperation(DeviceOperationPtr operation);
    // The device's own reads and associations again, writes refiltered.
    virtual ReenumerateResults Refresh();
    // Writes refiltered against the current state; reads keep theirs.
    virtual void RebuildOperationLists();
    // Every child removed, no operation run, no write offered.
    virtual ReenumerateResults Reset();
    // A device out of the tree (no parent, and not a root) is not read:
    // the result is one "ATTR_VALUE_STATUS_DEVICE_DELETED". So for Refresh,
    // Reset and RunReenumeration too.
    virtual ReenumerateResults Reenumerate(ReenumeratePredicate& predicate);
    // Takes the state of a rediscovered twin before its attributes are merged.
    virtual void UpdateFrom(DevicePtr twin);
    // The passes alone, without the process-wide lock and the notification.
    virtual ReenumerateResults RunReenumeration(ReenumeratePredicate& predicate);
    virtual std::string BuildUniqueId() = 0;
    virtual DevicePtr Clone() const = 0;
    virtual bool CanMarkStale();
    virtual bool AddChildEntry(DevicePtr child);
    virtual DeviceIterator RemoveChildEntry(DevicePtr child);

    // A rediscovered child (IsSameDevice) is refreshed in place and keeps its
    // object: false. A new one is attached: whether it was stored.
    bool AddChild(DevicePtr child) override;
    // Detaches the child and marks everything below it stale.
    DeviceIterator RemoveChild(DevicePtr child) override;
    // The same for a child the machine no longer has, which goes stale too,
    // as one a reenumeration does not find again: whoever still holds it
    // sees it gone rather than present without a place in the tree.
    DeviceIterator RemoveGoneChild(DevicePtr child);

    // Replaces an association of the same name; an empty one only removes.
    bool AddAssociation(DeviceAssociationPtr association) override;
    AssociationList::iterator RemoveAssociation(DeviceAssociationPtr association) override;
    DeviceAssociationPtr GetAssociation(const std::string& name);
    void RemoveAssociationByName(const std::string& name);

    OperationList::iterator OperationsBegin() override;
    OperationList::iterator OperationsEnd() override;
    bool HasOperation(const std::string& name) override;
    DeviceOperationPtr GetOperation(const std::string& name) override;

    // A deep copy of the subtree under one new lock: same attributes and
    // structure; no associations, offered operations or status entries.
    DevicePtr CloneTree();

    // Filters the write operations now when their filtering was deferred.
    void ResolveDeferredRegistration();
    // The same, needed only when the name is one of the class's writes.
    void ResolveDeferredRegistrationFor(const std::string& operationName);

    // The lock this device uses now (its tree's lock once attached).
    Common::shared_ptr<TreeMutex> GetLock() const { return lock_; }

    // A copy of the child list, for walks that may add or remove children.
    DeviceList ChildrenSnapshot();

    // Devices of the type in this subtree, this device included, whether
    // present or not; kept up to date as children and types change.
    std::uint32_t CountInSubtree(DeviceTypeKey type) const { return subtreeTypes_.Count(type); }
    // The interned text of the type attribute; null when absent or empty.
    DeviceTypeKey GetTypeKey() const { return type_; }

    // The type attribute also moves the device in its ancestors' counts.
    bool SetAttribute(const NamedAttribute& attribute) override;
    bool RemoveAttribute(const std::string& name) override;
    void ClearAttributes() override;

protected:
    // The operation list of the device's class; null for a class without one.
    OperationRegistry* GetClassOperations();

private:
    friend class DeviceComposite;

    // Gives this device and the part of its subtree that follows its lock
    // the new lock, so a tree never ends up under two locks.
    void AdoptLock(const Common::shared_ptr<TreeMutex>& lock);
    void AddOperationStatus(const DeviceOperation& operation, FilterReturn& answer);
    void FilterWriteOperations(ReenumeratePredicate& predicate);
    void ClearAssociationsPass(ReenumeratePredicate& predicate);
    void TopDownPass(ReenumeratePredicate& predicate, const Common::shared_ptr<ReenumerateContext>& context,
                     ReenumerateResults& results);
    void AssociationPass(ReenumeratePredicate& predicate, ReenumerateResults& results);
    void BottomUpPass(ReenumeratePredicate& predicate, const Common::shared_ptr<ReenumerateContext>& context,
                      ReenumerateResults& results);
    void WritePass(ReenumeratePredicate& predicate);
    ReenumerateResults RunPasses(ReenumeratePredicate& predicate);
    void FinishReenumeration(ReenumerateResults& results, std::uint32_t startTick);
    void LogResult(DeviceOperation& operation, const OperationReturn& result,
                   const Common::list<std::string>& argumentNames);
    ReenumerateResults GoneDeviceResults();
    void ChangeOwnType(DeviceTypeKey type);
    // Adds a subtree's counts to this device and its ancestors (sign 1), or
    // takes them away (sign -1).
    void AddToSubtreeCounts(const DeviceTypeCounts& counts, int sign);

    Common::shared_ptr<TreeMutex> lock_;
    bool adoptParentLock_;
    Device* parent_;
    OperationList operations_;
    bool writeRegistrationPending_;
    AssociationList associations_;
    OperationStatusList statusEntries_;
    bool stale_;
    DeviceTypeKey type_ = nullptr;
    DeviceTypeCounts subtreeTypes_;
};

// The children of a device live here; every device class derives from it.
class DeviceComposite : public Device {
public:
    DeviceComposite() = default;
    // Copies the device part only: a copy has no children.
    DeviceComposite(const DeviceComposite& other) : Device(other) {}
    ~DeviceComposite() override;

    DeviceIterator ChildrenBegin() override { return children_.Begin(); }
    DeviceIterator ChildrenEnd() override { return children_.End(); }
    bool AddChildEntry(DevicePtr child) override;
    DeviceIterator RemoveChildEntry(DevicePtr child) override;

private:
    DeviceList children_;
};

// The first child in [begin, end) that `device` takes for itself, or end.
DeviceIterator FindSameDevice(DeviceIterator begin, DeviceIterator end, DevicePtr device);

} // namespace Core
