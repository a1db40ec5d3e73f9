#include "devicemodel/core/Device.h"

#include "common/DeviceModelOptions.h"
#include "common/Log.h"
#include "common/RefusalNote.h"
#include "common/Stopwatch.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceLock.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/KeptStateChanges.h"
#include "devicemodel/core/OperationRegistry.h"
#include "devicemodel/core/RememberedCast.h"
#include "devicemodel/core/SameObject.h"
#include "devicemodel/core/SecretAttributes.h"

namespace Core {

namespace {

const std::string kTypeAttributeName = "ATTR_NAME_TYPE";

// What a device without children iterates over.
DeviceList& NoChildren()
{
    static DeviceList none;
    return none;
}

// A device a write operation adds to the tree or takes from it is the
// library's own doing (an array made in the library before any logical
// drive); one a reading adds or drops is the machine's.
void NoteMembershipChange()
{
    if (InWriteOperation())
        NoteKeptStateChange();
}

} // namespace

Device::Device()
    : lock_(new TreeMutex), adoptParentLock_(true), parent_(nullptr), writeRegistrationPending_(false), stale_(false)
{
}

Device::Device(const Device& other)
    : AttributePublisher(other),
      AttributeSource(other),
      DeviceSubscriber(other),
      DeviceAssociationSubscriber(other),
      OperationSource(other),
      lock_(new TreeMutex),
      adoptParentLock_(other.adoptParentLock_),
      parent_(nullptr),
      writeRegistrationPending_(false),
      stale_(false),
      type_(other.type_)
{
    subtreeTypes_.Add(type_, 1);
}

Device::~Device()
{
    DeviceLock lock(*this);
    while (!associations_.IsEmpty())
        Device::RemoveAssociation(*associations_.Begin());
}

bool Device::IsPresent()
{
    DeviceLock lock(*this);
    return !stale_;
}

bool Device::HasParent()
{
    DeviceLock lock(*this);
    return parent_ != nullptr;
}

// GetSharedThis finds a device among its parent's children; only a root
// answers without a parent.
bool Device::IsOutOfTree()
{
    return !GetSharedThis();
}

Device* Device::ParentPointer()
{
    DeviceLock lock(*this);
    return parent_;
}

DevicePtr Device::GetParent()
{
    DeviceLock lock(*this);
    return parent_ != nullptr ? parent_->GetSharedThis() : DevicePtr();
}

DeviceIterator Device::ChildrenBegin()
{
    DeviceLock lock(*this);
    return NoChildren().Begin();
}

DeviceIterator Device::ChildrenEnd()
{
    DeviceLock lock(*this);
    return NoChildren().End();
}

DeviceList Device::ChildrenSnapshot()
{
    DeviceList children;
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
        children.PushBack(*it);
    return children;
}

void Device::Accept(VisitorDevice& visitor)
{
    DeviceLock lock(*this);
    for (const DevicePtr& child : ChildrenSnapshot())
        child->Accept(visitor);
    visitor.visit(*this);
}

bool Device::FindMatchingChild(DevicePtr device)
{
    DeviceLock lock(*this);
    return FindSameDevice(ChildrenBegin(), ChildrenEnd(), device) != ChildrenEnd();
}

std::string Device::GetUniqueId()
{
    DeviceLock lock(*this);
    return BuildUniqueId();
}

bool Device::IsSameDevice(DevicePtr)
{
    DeviceLock lock(*this);
    return true;
}

DevicePtr Device::GetSharedThis()
{
    DeviceLock lock(*this);
    if (parent_ != nullptr) {
        for (auto it = parent_->ChildrenBegin(); it != parent_->ChildrenEnd(); ++it) {
            if (it->get() == this)
                return *it;
        }
    }
    return DevicePtr();
}

OperationStatusList::iterator Device::OperationStatusBegin()
{
    DeviceLock lock(*this);
    ResolveDeferredRegistration();
    return statusEntries_.Begin();
}

OperationStatusList::iterator Device::OperationStatusEnd()
{
    DeviceLock lock(*this);
    return statusEntries_.End();
}

bool Device::HasOperationStatus(const std::string& operationName)
{
    return static_cast<bool>(GetOperationStatus(operationName));
}

OperationStatusPtr Device::GetOperationStatus(const std::string& operationName)
{
    DeviceLock lock(*this);
    ResolveDeferredRegistrationFor(operationName);
    for (const OperationStatusPtr& entry : statusEntries_) {
        if (entry->GetValueFor("ATTR_NAME_OPERATION_NAME") == operationName)
            return entry;
    }
    return OperationStatusPtr();
}

AssociationList::iterator Device::AssociationsBegin()
{
    DeviceLock lock(*this);
    return associations_.Begin();
}

AssociationList::iterator Device::AssociationsEnd()
{
    DeviceLock lock(*this);
    return associations_.End();
}

bool Device::HasAssociation(const std::string& name)
{
    return static_cast<bool>(GetAssociation(name));
}

DeviceAssociationPtr Device::GetAssociation(const std::string& name)
{
    DeviceLock lock(*this);
    for (const DeviceAssociationPtr& association : associations_) {
        if (association->GetName() == name)
            return association;
    }
    return DeviceAssociationPtr();
}

void Device::RemoveAssociationByName(const std::string& name)
{
    DeviceLock lock(*this);
    if (HasAssociation(name))
        RemoveAssociation(GetAssociation(name));
}

bool Device::AddAssociation(DeviceAssociationPtr association)
{
    DeviceLock lock(*this);
    if (DeviceAssociationPtr existing = GetAssociation(association->GetName()))
        RemoveAssociation(existing);
    if (association->GetDeviceCount() == 0)
        return false;
    associations_.PushBack(association);
    return true;
}

AssociationList::iterator Device::RemoveAssociation(DeviceAssociationPtr association)
{
    DeviceLock lock(*this);
    return EraseFirstSameObject(associations_, association);
}

OperationList::iterator Device::OperationsBegin()
{
    DeviceLock lock(*this);
    ResolveDeferredRegistration();
    return operations_.Begin();
}

OperationList::iterator Device::OperationsEnd()
{
    DeviceLock lock(*this);
    return operations_.End();
}

bool Device::HasOperation(const std::string& name)
{
    return static_cast<bool>(GetOperation(name));
}

DeviceOperationPtr Device::GetOperation(const std::string& name)
{
    DeviceLock lock(*this);
    ResolveDeferredRegistrationFor(name);
    for (const DeviceOperationPtr& operation : operations_) {
        if (operation->GetName() == name)
            return operation;
    }
    return DeviceOperationPtr();
}

void Device::UpdateFrom(DevicePtr) {}

bool Device::CanMarkStale()
{
    return true;
}

bool Device::SetAttribute(const NamedAttribute& attribute)
{
    AttributeSource::SetAttribute(attribute);
    if (attribute.first == kTypeAttributeName)
        ChangeOwnType(InternDeviceType(attribute.second.ToString()));
    return true;
}

bool Device::RemoveAttribute(const std::string& name)
{
    const bool removed = AttributeSource::RemoveAttribute(name);
    if (removed && name == kTypeAttributeName)
        ChangeOwnType(nullptr);
    return removed;
}

void Device::ClearAttributes()
{
    AttributeSource::ClearAttributes();
    ChangeOwnType(nullptr);
}

void Device::ChangeOwnType(DeviceTypeKey type)
{
    if (type == type_)
        return;
    for (Device* device = this; device != nullptr; device = device->parent_) {
        device->subtreeTypes_.Add(type_, -1);
        device->subtreeTypes_.Add(type, 1);
    }
    type_ = type;
}

void Device::AddToSubtreeCounts(const DeviceTypeCounts& counts, int sign)
{
    for (Device* device = this; device != nullptr; device = device->parent_)
        device->subtreeTypes_.AddAll(counts, sign);
}

bool Device::AddChildEntry(DevicePtr)
{
    return false;
}

DeviceIterator Device::RemoveChildEntry(DevicePtr)
{
    return NoChildren().End();
}

void Device::AdoptLock(const Common::shared_ptr<TreeMutex>& lock)
{
    if (!adoptParentLock_)
        return;
    Common::shared_ptr<TreeMutex> previous = lock_;
    lock_ = lock;
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
        if ((*it)->lock_.get() == previous.get())
            (*it)->AdoptLock(lock);
    }
}

bool Device::AddChild(DevicePtr child)
{
    DeviceLock lock(*this);
    DeviceIterator existing = FindSameDevice(ChildrenBegin(), ChildrenEnd(), child);
    if (existing == ChildrenEnd()) {
        child->AdoptLock(lock_);
        child->stale_ = false;
        if (!AddChildEntry(child))
            return false;
        child->parent_ = this;
        child->SetAttribute(NamedAttribute("ATTR_NAME_UNIQUE_ID", child->GetUniqueId()));
        NoteMembershipChange();
        return true;
    }

    DevicePtr kept = *existing;
    DeviceLock keptLock(*kept);
    kept->stale_ = false;
    kept->UpdateFrom(child);
    kept->CopyAttributesFrom(*child);
    kept->SetAttribute(NamedAttribute("ATTR_NAME_UNIQUE_ID", kept->GetUniqueId()));
    return false;
}

DeviceIterator Device::RemoveChild(DevicePtr child)
{
    DeviceLock lock(*this);
    DeviceLock childLock(*child);
    for (const DevicePtr& grandchild : child->ChildrenSnapshot()) {
        grandchild->stale_ = true;
        child->RemoveChild(grandchild);
    }
    child->parent_ = nullptr;
    NoteMembershipChange();
    return RemoveChildEntry(child);
}

DeviceIterator Device::RemoveGoneChild(DevicePtr child)
{
    DeviceLock lock(*this);
    DeviceLock childLock(*child);
    child->stale_ = true;
    return RemoveChild(child);
}

OperationReturn Device::PerformOperation(DeviceOperationPtr operation)
{
    DeviceLock lock(*this);
    if (!operation)
        return OperationReturn("ATTR_VALUE_STATUS_FAILURE");

    std::uint32_t tick = 0;
    Common::StopwatchStart(tick);
    OperationReturn result("ATTR_VALUE_STATUS_DEVICE_DELETED");
    std::string name = operation->GetName();
    Common::TakeRefusal();  // one noted before this operation is not its own
    if (!stale_) {
        Common::Log("%s %s", "Performing Operation: ", name.c_str());
        const WriteOperationScope writing(operation->GetOperationKind() == DeviceOperation::KindWrite);
        result = operation->visit(*this);
    }
    // A change the machine refused for a reason it could name: the front
    // ends show that reason rather than a general failure.
    const std::string refusal = Common::TakeRefusal();
    if (!result.IsSuccess() && !refusal.empty())
        result.SetAttribute(NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON_TEXT", refusal));
    Common::list<std::string> argumentNames;
    if (Common::IsLoggingActive()) {
        for (auto it = operation->ArgumentsBegin(); it != operation->ArgumentsEnd(); ++it)
            argumentNames.PushBack(it->second.first);
    }
    operation->ClearArguments();

    result.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_UNIQUE_ID", GetUniqueId()));
    result.SetAttributeUnlessEmpty(NamedAttribute("ATTR_NAME_OPERATION_NAME", name));
    if (IsPerformTimeEnabled()) {
        result.SetAttributeUnlessEmpty(
            NamedAttribute("ATTR_NAME_PERFORM_TIME", Common::FloatToString(Common::StopwatchElapsedSeconds(tick))));
    }
    if (!result.IsSuccess() || IsPerformTimeEnabled())
        LogResult(*operation, result, argumentNames);
    return result;
}

// One line per attribute; values of secrets, by name or because the
// operation takes them as password parameters, are masked. A device that is
// not in a tree has no shared pointer to ask the operation's parameters
// with: every argument the run was given is then masked.
void Device::LogResult(DeviceOperation& operation, const OperationReturn& result,
                       const Common::list<std::string>& argumentNames)
{
    if (!Common::IsLoggingActive())
        return;
    Common::list<std::string> passwords = argumentNames;
    if (DevicePtr self = GetSharedThis()) {
        passwords.Clear();
        if (Common::shared_ptr<Capability> tree = operation.GetCapability(self))
            passwords = PasswordParameterNames(*tree);
    }
    for (auto it = result.AttributesBegin(); it != result.AttributesEnd(); ++it) {
        std::string line = it->first + " = " + DisplayableValue(it->first, it->second.ToString(), passwords);
        Common::WriteLogLine(Common::LogLevel::General, line, true, true);
    }
    Common::Log("%s", "");
}

DevicePtr Device::CloneTree()
{
    DeviceLock lock(*this);
    DevicePtr clone = Clone();
    if (!clone)
        return clone;
    clone->parent_ = nullptr;
    clone->associations_.Clear();
    for (const DevicePtr& given : clone->ChildrenSnapshot())
        clone->RemoveChildEntry(given);

    for (const DevicePtr& child : ChildrenSnapshot()) {
        DevicePtr copy = child->CloneTree();
        if (!copy)
            continue;
        copy->parent_ = clone.get();
        copy->AdoptLock(clone->lock_);
        clone->AddChildEntry(copy);
    }
    return clone;
}

OperationRegistry* Device::GetClassOperations()
{
    // Every pass asks each device for its class's operations several times.
    return RememberedCast<OperationRegistry>(this);
}

DeviceComposite::~DeviceComposite()
{
    // Associations may link devices of this subtree to each other; dropping
    // them first lets the subtree go. Children that someone still holds must
    // not keep pointing at this parent.
    struct Clear {
        static void Associations(Device& device)
        {
            DeviceLock lock(device);
            device.associations_.Clear();
            for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
                Associations(**it);
        }
    };
    Clear::Associations(*this);
    DeviceLock lock(*this);
    for (const DevicePtr& child : children_)
        child->parent_ = nullptr;
    children_.Clear();
}

bool DeviceComposite::AddChildEntry(DevicePtr child)
{
    children_.PushBack(child);
    AddToSubtreeCounts(child->subtreeTypes_, 1);
    return true;
}

DeviceIterator DeviceComposite::RemoveChildEntry(DevicePtr child)
{
    const std::size_t before = children_.Size();
    DeviceIterator next = EraseFirstSameObject(children_, child);
    if (children_.Size() != before)
        AddToSubtreeCounts(child->subtreeTypes_, -1);
    return next;
}

DeviceIterator FindSameDevice(DeviceIterator begin, DeviceIterator end, DevicePtr device)
{
    for (auto it = begin; it != end; ++it) {
        if (device->IsSameDevice(*it))
            return it;
    }
    return end;
}

} // namespace Core
