#include "devicemodel/core/ConfigModCommand.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/ModRoot.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/create/CreateOperations.h"
#include "devicemodel/operations/diagnostics/DiagnosticsOperations.h"
#include "devicemodel/operations/discovery/DiscoveryOperations.h"
#include "devicemodel/operations/maintenance/MaintenanceOperations.h"
#include "devicemodel/operations/tests/CatalogueCases.h"
#include "devicemodel/operations/tests/DeviceFixture.h"
#include "devicemodel/schema/Visitors.h"
#include "devicemodel/structures/TypeProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace Operations::Test {

namespace {

template <class Visitor>
bool Implements(Core::DeviceOperation& operation)
{
    return dynamic_cast<Visitor*>(&operation) != nullptr;
}

struct VisitorInterface {
    const char* servedClass;
    bool (*implementedBy)(Core::DeviceOperation&);
};

const VisitorInterface kVisitorInterfaces[] = {
    {"ModRoot", Implements<Schema::VisitorModRoot>},
    {"ArrayController", Implements<Schema::VisitorArrayController>},
    {"ExternalArrayController", Implements<Schema::VisitorExternalArrayController>},
    {"FailedArrayController", Implements<Schema::VisitorFailedArrayController>},
    {"HostBusAdapter", Implements<Schema::VisitorHostBusAdapter>},
    {"Port", Implements<Schema::VisitorPort>},
    {"Phy", Implements<Schema::VisitorPhy>},
    {"Expander", Implements<Schema::VisitorExpander>},
    {"SEP", Implements<Schema::VisitorSEP>},
    {"StorageEnclosure", Implements<Schema::VisitorStorageEnclosure>},
    {"DriveCage", Implements<Schema::VisitorDriveCage>},
    {"PhysicalDrive", Implements<Schema::VisitorPhysicalDrive>},
    {"NonOrrinArrayPhysicalDrive", Implements<Schema::VisitorNonOrrinArrayPhysicalDrive>},
    {"TapeDrive", Implements<Schema::VisitorTapeDrive>},
    {"Array", Implements<Schema::VisitorArray>},
    {"MirrorGroup", Implements<Schema::VisitorMirrorGroup>},
    {"ParityGroup", Implements<Schema::VisitorParityGroup>},
    {"LogicalDrive", Implements<Schema::VisitorLogicalDrive>},
    {"StorageVolume", Implements<Schema::VisitorStorageVolume>},
    {"RemoteVolume", Implements<Schema::VisitorRemoteVolume>},
    {"DiskExtent", Implements<Schema::VisitorDiskExtent>},
};

std::set<std::string> ServedClasses(Core::DeviceOperation& operation)
{
    std::set<std::string> served;
    for (const VisitorInterface& visitor : kVisitorInterfaces) {
        if (visitor.implementedBy(operation))
            served.insert(visitor.servedClass);
    }
    return served;
}

std::set<std::string> SplitList(const std::string& text)
{
    std::set<std::string> items;
    std::istringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        if (!item.empty())
            items.insert(item);
    }
    return items;
}

unsigned BasesOf(Core::DeviceOperation& operation)
{
    unsigned bases = 0;
    if (dynamic_cast<Core::CapabilityPublisher*>(&operation))
        bases |= kCapabilityPublisher;
    if (dynamic_cast<Core::AttributeCompositePublisher*>(&operation))
        bases |= kAttributeCompositePublisher;
    if (dynamic_cast<ConfigMod::Command*>(&operation))
        bases |= kUndoable;
    if (dynamic_cast<Core::DeviceAssociationOperation*>(&operation))
        bases |= kAssociation;
    return bases;
}

// The class name of the operation's filter without its scope ("" for the
// default filter), named by its type.
std::string FilterClassOf(const Core::DeviceOperation& operation)
{
    Common::shared_ptr<Core::Filter> filter = operation.pFilterImpl();
    Core::Filter& object = *filter;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : typeid(object).name();
    if (name == "Core::NullFilter")
        return "";
    std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

class CatalogueTest : public testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueTest, ClassIsAsCatalogued)
{
    const CatalogueCase& row = GetParam();
    Common::shared_ptr<Core::DeviceOperation> operation = row.newCreator()->Create();

    EXPECT_EQ(operation->GetName(), row.name);
    EXPECT_EQ(operation->GetOperationKind(), row.kind);
    EXPECT_EQ(operation->GetFlags(), row.flags);
    EXPECT_EQ(ServedClasses(*operation), SplitList(row.serves));
    EXPECT_EQ(BasesOf(*operation), row.bases);
    EXPECT_EQ(FilterClassOf(*operation), row.filter);
}

INSTANTIATE_TEST_SUITE_P(Operations, CatalogueTest, testing::ValuesIn(CatalogueCases().begin(), CatalogueCases().end()),
                         [](const testing::TestParamInfo<CatalogueCase>& info) { return info.param.className; });

TEST(Catalogue, HasOneClassPerOperationName)
{
    std::set<std::string> classes;
    std::set<std::string> names;
    for (const CatalogueCase& row : CatalogueCases()) {
        classes.insert(row.className);
        names.insert(row.name);
    }
    EXPECT_EQ(CatalogueCases().size(), 174u);
    EXPECT_EQ(classes.size(), 174u);
    EXPECT_EQ(names.size(), 174u);
}

TEST(Catalogue, AssociationsKeepTheirCandidateType)
{
    const struct {
        Common::shared_ptr<Core::DeviceOperation> operation;
        const char* candidateType;
    } cases[] = {
        {NewCreator<AssociationArrayControllerPhysicalDrive>()->Create(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
        {NewCreator<AssociationArrayPhysicalDrive>()->Create(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
        {NewCreator<AssociationMirrorGroupPhysicalDrive>()->Create(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
        {NewCreator<AssociationParityGroupPhysicalDrive>()->Create(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
        {NewCreator<AssociationPhysicalDrivePhysicalDrive>()->Create(), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
        {NewCreator<AssociationPortDevice>()->Create(), ""},
        {NewCreator<AssociationRemoteVolumeExternalController>()->Create(), ""},
        {NewCreator<AssociationStorageVolumeDevice>()->Create(), ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.operation->GetName());
        auto& association = dynamic_cast<Core::DeviceAssociationOperation&>(*entry.operation);
        EXPECT_EQ(association.GetCandidateType(), entry.candidateType);
    }
}

TEST(Catalogue, CachingVariantsStartWithTheirFlagsSet)
{
    EXPECT_FALSE(WriteCreateArray().IsCachingArray());
    EXPECT_TRUE(WriteCreateCachingArray().IsCachingArray());

    WriteCreateLogicalDrive plain;
    EXPECT_FALSE(plain.IsCaching());
    EXPECT_FALSE(plain.IsCachedDriveNamedByArgument());
    EXPECT_EQ(plain.GetCachedDriveNumber(), 0u);

    WriteCreateCachingLogicalDrive caching;
    EXPECT_TRUE(caching.IsCaching());
    EXPECT_FALSE(caching.IsCachedDriveNamedByArgument());
    EXPECT_EQ(caching.GetCachedDriveNumber(), 0u);
}

TEST(Catalogue, UndoRecordsDescribeTheirDrive)
{
    WriteCreateLogicalDrive created;
    EXPECT_EQ(created.GetRecord().driveNumber, 0u);
    created.GetRecord().driveNumber = 3;
    EXPECT_EQ(created.GetDescription(), "Create Logical Drive 3");

    WriteCreateCachingLogicalDrive caching;
    caching.GetRecord().driveNumber = 12;
    EXPECT_EQ(static_cast<ConfigMod::Command&>(caching).GetDescription(), "Create Logical Drive 12");

    WriteDeleteLogicalDrive deleted;
    deleted.GetRecord().ownerId = "AC:123";
    deleted.GetRecord().driveNumber = 4;
    EXPECT_EQ(deleted.GetDescription(), "Undo Delete: Logical Drive 5");
}

TEST(Catalogue, DiagnosticInfoRegistersTheFieldTypesOnce)
{
    ResetTypeProxiesForTests();
    ASSERT_TRUE(FindTypeProxy("BYTE").IsNull());

    ReadDeviceDiagnosticInfo first;
    Common::shared_ptr<TypeProxy> byte = FindTypeProxy("BYTE");
    ASSERT_FALSE(byte.IsNull());
    for (const char* type : {"WORD", "DWORD", "QWORD", "BYTE []", "WORD []", "DWORD []", "QWORD []", "char", "char []",
                             "RESERVED", "RESERVED []"})
        EXPECT_FALSE(FindTypeProxy(type).IsNull()) << type;

    ReadDeviceDiagnosticInfo second;
    EXPECT_EQ(FindTypeProxy("BYTE").get(), byte.get());
}

} // namespace

} // namespace Operations::Test
