#include "devicemodel/operations/discovery/DeviceAssociationOperation.h"

#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

namespace Core {

DeviceAssociationOperation::DeviceAssociationOperation(const std::string& candidateType)
    : DeviceOperation(FlagsAutomatic), candidateType_(candidateType)
{
}

DeviceAssociationOperation::~DeviceAssociationOperation() = default;

int DeviceAssociationOperation::GetOperationKind() const
{
    return KindAssociation;
}

unsigned DeviceAssociationOperation::Associate(DevicePtr device, AssociationPredicate& predicate, DevicePtr root)
{
    return AssociateByType(device, predicate, candidateType_, root);
}

unsigned DeviceAssociationOperation::AssociateWithType(DevicePtr device, AssociationPredicate& predicate,
                                                       const std::string& type, DevicePtr root)
{
    return AssociateByType(device, predicate, type, root);
}

unsigned DeviceAssociationOperation::AssociateAll(DevicePtr device, const PredicateList& predicates, DevicePtr root)
{
    unsigned count = 0;
    for (AssociationPredicate* predicate : predicates)
        count += AssociateByType(device, *predicate, candidateType_, root);
    return count;
}

unsigned DeviceAssociationOperation::AssociateByType(DevicePtr device, AssociationPredicate& predicate,
                                                     const std::string& type, DevicePtr root)
{
    if (!device)
        return 0;
    if (!root) {
        DeviceFinder rootFinder(device);
        rootFinder.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
        root = rootFinder.FindFirst(DeviceFinder::Upward);
        if (!root)
            return 0;
    }
    DeviceFinder finder(root);
    finder.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", type));
    DeviceList candidates;
    finder.Find(candidates, DeviceFinder::Subtree);

    unsigned count = 0;
    for (const DevicePtr& candidate : candidates) {
        if (!predicate.test(device, candidate))
            continue;
        if ((predicate.GetFlags() & AssociationPredicate::kLinkOnDevice) != 0) {
            LinkDevices(predicate.GetName(), device, candidate);
            ++count;
        }
        if ((predicate.GetFlags() & AssociationPredicate::kLinkOnCandidate) != 0) {
            LinkDevices(predicate.GetName(), candidate, device);
            ++count;
        }
    }
    return count;
}

void DeviceAssociationOperation::LinkDevices(const std::string& name, DevicePtr holder, DevicePtr member)
{
    if (!holder || !member)
        return;
    if (DeviceAssociationPtr existing = holder->GetAssociation(name)) {
        for (auto it = existing->DevicesBegin(); it != existing->DevicesEnd(); ++it) {
            if (it->get() == member.get())
                return;
        }
        existing->AddDevice(member);
        return;
    }
    DeviceAssociationPtr association(new DeviceAssociation(name));
    association->AddDevice(member);
    holder->AddAssociation(association);
}

} // namespace Core
