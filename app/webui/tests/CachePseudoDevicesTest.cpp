// The cache manager and controller cache of the views machine: their ids and
// aliases, the cache view, the operations they offer and their detail pages.
#include "app/webui/CachePseudoDevices.h"
#include "app/webui/OperationLists.h"
#include "app/webui/PseudoDeviceKind.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/TestDevices.h"
#include "app/webui/tests/ViewsMachineFixture.h"

namespace WebUiTest {
namespace {

using namespace VWDOPL_PRIVATE;
using VWDOPL::EnumerateDevices;

// The helpers return copies, so a test can hand them the temporary that a details builder returns
// and still keep the result.
class CacheDevices : public ViewsMachineFixture {
protected:
    // The rows of a section, or nothing when the page lacks it.
    static std::vector<std::pair<std::string, std::string>> Rows(const DetailSections& sections, const char* name)
    {
        // The first section of that name wins. A section without rows gives the same empty vector
        // as a missing one, so a test that indexes the rows asserts first that there are some.
        for (const DetailSection& section : sections) {
            if (section.name == name)
                return section.rows;
        }
        return {};
    }

    // Keeps the page's order, so comparing with a list of names checks the order of the sections
    // as well as their presence.
    static std::vector<std::string> Names(const DetailSections& sections)
    {
        std::vector<std::string> names;
        for (const DetailSection& section : sections)
            names.push_back(section.name);
        return names;
    }

    // Repeated labels are kept, which lets a test count a label as well as look at its place.
    static std::vector<std::string> Keys(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::vector<std::string> keys;
        for (const auto& row : rows)
            keys.push_back(row.first);
        return keys;
    }
};

TEST_F(CacheDevices, CacheManagerIdsResolveToTheirControllerExceptInHbaMode)
{
    const std::string controller = controllers_[0];
    Select(controller);
    EXPECT_EQ(EnumerateDevices("TypeCacheManager"), (Ids{controller + ":CM"}));
    const Core::DevicePtr device = Manager().GetDevice(controller);
    // Compares the pointers themselves: both suffixed ids are aliases of the controller's one
    // device object, not devices of their own. The type name checked below therefore has to come
    // from the id, since the device is the same.
    EXPECT_EQ(Manager().GetDevice(controller + ":CM").get(), device.get());
    EXPECT_EQ(Manager().GetDevice(controller + ":CC").get(), device.get());
    EXPECT_EQ(GetDeviceTypeName(controller + ":CM"), "TypeCacheManager");

    // The cache manager selected lists itself.
    Select(controller + ":CM");
    EXPECT_EQ(EnumerateDevices("TypeCacheManager"), (Ids{controller + ":CM"}));
    EXPECT_EQ(Manager().GetDevice(controller + ":CC").get(), device.get());

    // In HBA mode the aliases are refused, not just left out of the listing: GetDevice gives a
    // null pointer for both suffixed ids although the controller itself can be selected.
    const std::string hbaMode = controllers_[1];
    Select(hbaMode);
    EXPECT_TRUE(EnumerateDevices("TypeCacheManager").empty());
    EXPECT_FALSE(Manager().GetDevice(hbaMode + ":CM"));
    EXPECT_FALSE(Manager().GetDevice(hbaMode + ":CC"));
}

TEST_F(CacheDevices, CacheViewHeadsWithTheControllerCacheThenTheCachingArray)
{
    const std::string controller = controllers_[0];
    Select(controller);
    const Ids arrays = EnumerateDevices("TypeOrrinCacheArray");
    ASSERT_EQ(arrays.size(), 1u);
    // The returned ids are dropped. The cache manager is listed while its controller is selected,
    // before its own id is, the same order as for the split controller below.
    EnumerateDevices("TypeCacheManager");
    Select(controller + ":CM");
    const Ids cache = EnumerateDevices("TypeCache");
    // The numbers agree with the sort list below: one entry for the controller cache, whose group
    // is empty, and the three shown as [1 2 3] under the caching array.
    ASSERT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache[0], controller + ":CC");
    EXPECT_EQ(FilterText(VWDOPL::GetDeviceSortLists("TypeCache")),
              "filter STR_SHOW\n  value STR_ALL\n    group STR_ARRAY\n      " + controller + ":CC: None[]\n      " +
                  arrays[0] + ": None[1 2 3]\n");

    // The split controller has no caching volume: the controller cache alone.
    Select(controllers_[2]);
    ASSERT_EQ(EnumerateDevices("TypeCacheManager").size(), 1u);
    Select(controllers_[2] + ":CM");
    EXPECT_EQ(EnumerateDevices("TypeCache"), (Ids{controllers_[2] + ":CC"}));

    // A selected id too short to end in ":CM" lists nothing.
    VWDOPL_PRIVATE::GetOPLState().selection = {"CM"};
    Ids none;
    // The selection of two characters was put straight into the state, without SelectDevice.
    // Taking the suffix's length of 3 from 2 would wrap around in unsigned arithmetic, so the
    // length matters before any comparison of the ending.
    EnumerateCacheDevices(none);
    EXPECT_TRUE(none.empty());
}

// A hand-made controller that offers one operation, with a caching array
// that offers one, selected as the master device.
TEST_F(OPLFixture, PseudoDevicesOfferTheCacheOperationsOfTheirController)
{
    struct Case {
        const char* controllerOffers;
        const char* arrayOffers;
        std::vector<std::string> manager;
        std::vector<std::string> controllerCache;
    };
    // The manager's list is the controller's operation followed by the array's, with the array's
    // delete renamed to its caching form; the controller cache gets the controller's alone. In the
    // first case the manager thus has two entries and the controller cache one.
    const std::vector<Case> cases = {
        {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
         "OPERATION_WRITE_DELETE_ARRAY",
         {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_DELETE_CACHING_ARRAY"},
         {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"}},
        {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
         "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE",
         {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"},
         {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"}},
        // A controller that can create a caching array hides the array's own.
        {"OPERATION_WRITE_CREATE_CACHING_ARRAY",
         "OPERATION_WRITE_DELETE_ARRAY",
         {"OPERATION_WRITE_CREATE_CACHING_ARRAY"},
         {"OPERATION_WRITE_CREATE_CACHING_ARRAY"}},
    };
    // Order is kept, so the expected lists also require the controller's operation to come before
    // the array's.
    auto names = [](const VWDOPL::Operations& operations) {
        std::vector<std::string> result;
        for (const VWDOPL::Operation& operation : operations)
            result.push_back(operation.Name);
        return result;
    };
    for (const Case& c : cases) {
        TestDevice controller = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
        TestDevice array =
            MakeTestDevice("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}});
        controller->OfferOperation(c.controllerOffers);
        array->OfferOperation(c.arrayOffers);
        // The same id goes into the attribute and into the manager's key, so looking the device up
        // and asking it for its id agree.
        controller->Set("ATTR_NAME_UNIQUE_ID", "AC:9");
        Manager().AddDevice("AC:9", controller);
        // Selected before the array is attached: selecting reenumerates, which
        // would drop a child that no discovery finds.
        ASSERT_TRUE(VWDOPL::SelectDevice("AC:9"));
        // Held in a variable to the end of the pass, so that whatever it owns outlives both
        // enumerations below.
        const Core::DevicePtr holder = StartupTest::AttachInTree(controller, array);
        VWDOPL::Operations manager;
        EnumerateCacheManagerOperations(manager);
        EXPECT_EQ(names(manager), c.manager) << c.controllerOffers << ", " << c.arrayOffers;
        VWDOPL::Operations controllerCache;
        EnumerateControllerCacheOperations(controllerCache);
        EXPECT_EQ(names(controllerCache), c.controllerCache) << c.controllerOffers;
        // The next pass registers a new controller under the same id, so the selection of this one
        // must not carry over.
        VWDOPL::ClearDeviceSelection(true);
    }
}

TEST(PseudoDeviceKind, HbaModeShowsNoneAnHbaAdapterNoCacheEncryptionWhenSupported)
{
    struct Case {
        const char* name;
        const char* value;
        bool cache;
        bool encryption;
    };
    // Each controller has a single attribute. The HBA rows have no encryption manager simply
    // because they do not claim support, so they cannot show which rule wins; the controller with
    // both attributes after the loop does.
    const std::vector<Case> cases = {
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_ORRINARRAY", true, false},
        {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA", false, false},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", false, false},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA", false, false},
        {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE", true, true},
    };
    for (const Case& c : cases) {
        const TestDevice controller = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{c.name, c.value}});
        EXPECT_EQ(PseudoDeviceKind(controller, "cache"), c.cache) << c.value;
        EXPECT_EQ(PseudoDeviceKind(controller, "encryption"), c.encryption) << c.value;
        // A kind the function does not know is answered with false.
        EXPECT_FALSE(PseudoDeviceKind(controller, "other")) << c.value;
    }
    // HBA mode hides even the encryption manager of a controller that has one.
    const TestDevice both = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                           {{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                                            {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}});
    EXPECT_FALSE(PseudoDeviceKind(both, "encryption"));
}

TEST_F(CacheDevices, ControllerCachePagesShowSplitSizesOrTheRatio)
{
    const Core::DevicePtr views = Manager().GetDevice(controllers_[0]);
    const Core::DevicePtr split = Manager().GetDevice(controllers_[2]);
    Select(controllers_[0]);

    // The number sets how much is built: -1 gives no section at all, 2 the "L0" heading alone, and
    // 3 the details and caching settings too.
    EXPECT_EQ(Names(BuildControllerCacheDetails(views, 2)), (std::vector<std::string>{"L0"}));
    EXPECT_TRUE(BuildControllerCacheDetails(views, -1).empty());
    const DetailSections page = BuildControllerCacheDetails(views, 3);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"L0", "STR_CONTROLLER_CACHE_DETAILS", "STR_CACHING_SETTINGS"}));
    // The device passed in is the controller, yet label, icon and type must be those of its cache.
    EXPECT_EQ(Rows(page, "L0"),
              (std::vector<std::pair<std::string, std::string>>{{"LABEL", "STR_DEVICE_NAME_CONTROLLER_CACHE"},
                                                                {"ICON", "ICON_CONTROLLER_CACHE"},
                                                                {"DEVICE_TYPE", "TypeControllerCache"}}));
    const auto settings = Rows(page, "STR_CACHING_SETTINGS");
    ASSERT_FALSE(settings.empty());
    // One row carries both shares, 10 and 90, as arguments after the string key.
    EXPECT_EQ(settings[0], (std::pair<std::string, std::string>{"ATTR_NAME_CACHE_RATIO", "STR_READ_WRITE|10|90"}));

    Select(controllers_[2]);
    const auto splitKeys = Keys(Rows(BuildControllerCacheDetails(split, 3), "STR_CACHING_SETTINGS"));
    // Stops the test before the two indexed reads below if rows are missing. The two sizes take
    // the place of the ratio, which must not appear anywhere in the section.
    ASSERT_GE(splitKeys.size(), 2u);
    EXPECT_EQ(splitKeys[0], "ATTR_NAME_CACHE_SIZE_READ");
    EXPECT_EQ(splitKeys[1], "ATTR_NAME_CACHE_SIZE_WRITE");
    EXPECT_EQ(std::count(splitKeys.begin(), splitKeys.end(), "ATTR_NAME_CACHE_RATIO"), 0);

    // The cache manager has no sections beyond its heading, even at the number that gives the
    // controller cache its full page.
    EXPECT_EQ(Names(BuildCacheManagerDetails(views, 3)), (std::vector<std::string>{"L0"}));
    EXPECT_TRUE(BuildCacheManagerDetails(views, -1).empty());
}

} // namespace
} // namespace WebUiTest
