#pragma once
// Stand-ins for operation classes whose work is not part of this build. Such
// a class keeps its place in the catalogue (name, kind, flags, the device
// classes it serves, its bases), so it can be registered and enabled like any
// other; when run it answers a failure that says it is not implemented, and
// its filter offers it nowhere. A class becomes real by replacing the stub
// templates with its own visits and filter.
#include "common/SharedPtr.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/operations/CatalogueOperation.h"

#include <string>
#include <type_traits>

namespace Operations {

// The answer of a stub's visit.
inline Core::OperationReturn NotBuiltResult()
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(
        Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_IMPLEMENTED"));
    return result;
}

// The filter of a stub: unavailable on every device. It keeps the name of the
// filter class the operation has once it is built, so the catalogue stays
// checkable before then.
class StubFilter : public Core::Filter {
public:
    explicit StubFilter(const char* filterClass) : filterClass_(filterClass) {}

    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>&) override
    {
        Core::FilterReturn answer("ATTR_VALUE_UNAVAILABLE_REASON_NOT_IMPLEMENTED");
        answer.SetUnavailableComment("This operation is not available in this build.");
        return answer;
    }

    // Empty for an operation that has no filter of its own.
    const char* GetFilterClass() const { return filterClass_; }

private:
    const char* filterClass_;
};

inline Common::shared_ptr<Core::Filter> MakeStubFilter(const char* filterClass)
{
    return Common::shared_ptr<Core::Filter>(new StubFilter(filterClass));
}

namespace StubDetail {
template <class Visitor, class Visited>
std::type_identity<Visited> VisitedClass(Core::OperationReturn (Visitor::*)(Visited&));
} // namespace StubDetail

// Serves the device class of a visitor interface (Schema::VisitorArray ...)
// with a visit that is not built.
template <class Visitor>
class StubVisit : public Visitor {
    using Visited = typename decltype(StubDetail::VisitedClass(&Visitor::visit))::type;

public:
    Core::OperationReturn visit(Visited&) override { return NotBuiltResult(); }
};

// Base: a catalogued operation (CatalogueOperation and its kin).
template <class Base>
class Stub : public Base {
public:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override { return MakeStubFilter(Base::kRow.filter); }
};

// For classes that work on any device: their own visit of a Core::Device
// instead of the double dispatch.
template <class Base>
class AnyDeviceStub : public Stub<Base> {
public:
    Core::OperationReturn visit(Core::Device&) override { return NotBuiltResult(); }
};

template <const OperationRow& Row>
using StubOperation = Stub<CatalogueOperation<Row>>;

template <const OperationRow& Row>
using AnyDeviceStubOperation = AnyDeviceStub<CatalogueOperation<Row>>;

// A catalogued class derived from another operation class: its own name, kind
// and filter, everything else from Base.
template <class Base, const OperationRow& Row>
class StubDerived : public Base {
public:
    static constexpr const OperationRow& kRow = Row;

    std::string GetOperationName() const override { return Row.name; }
    int GetOperationKind() const override { return Row.kind; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override { return MakeStubFilter(Row.filter); }
};

} // namespace Operations
