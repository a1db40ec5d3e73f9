#pragma once
// Base of the operations that link devices to each other. They work on any
// device they are given and answer kind association; the candidate type names
// the devices they link to, where it is fixed for the operation.
#include "common/List.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Publishers.h"

#include <string>

namespace Core {

class DeviceAssociationOperation : public DeviceOperation, public DeviceAssociationPublisher {
public:
    // Whether a candidate is linked with the visited device, under which
    // association name, and on which side.
    class AssociationPredicate {
    public:
        // The visited device lists the candidate.
        static constexpr int kLinkOnDevice = 2;
        // The candidate lists the visited device.
        static constexpr int kLinkOnCandidate = 1;
        static constexpr int kLinkBothWays = kLinkOnDevice | kLinkOnCandidate;

        AssociationPredicate(const std::string& name, int flags) : name_(name), flags_(flags) {}
        virtual ~AssociationPredicate() = default;

        virtual bool test(DevicePtr device, DevicePtr candidate) = 0;

        const std::string& GetName() const { return name_; }
        int GetFlags() const { return flags_; }

    private:
        std::string name_;
        int flags_;
    };

    using PredicateList = Common::list<AssociationPredicate*>;

    // The "ATTR_NAME_TYPE" value of candidate devices; empty when each call
    // gives the type instead.
    explicit DeviceAssociationOperation(const std::string& candidateType);
    ~DeviceAssociationOperation() override;

    int GetOperationKind() const override;

    const std::string& GetCandidateType() const { return candidateType_; }

    // Each links `device` with the candidates under `root` (the whole tree
    // when root is empty) for which the predicate holds, and answers the
    // number of links asked for, including those already present.
    unsigned Associate(DevicePtr device, AssociationPredicate& predicate, DevicePtr root);
    unsigned AssociateWithType(DevicePtr device, AssociationPredicate& predicate, const std::string& type,
                               DevicePtr root);
    unsigned AssociateAll(DevicePtr device, const PredicateList& predicates, DevicePtr root);
    unsigned AssociateByType(DevicePtr device, AssociationPredicate& predicate, const std::string& type,
                             DevicePtr root);

    // Lists `member` in the holder's association of that name, once.
    void LinkDevices(const std::string& name, DevicePtr holder, DevicePtr member);

private:
    std::string candidateType_;
};

} // namespace Core
