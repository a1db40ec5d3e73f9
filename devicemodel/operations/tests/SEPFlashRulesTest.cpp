// The product rules of the enclosure-processor flash: the product table and
// its groups, the product key, minimum revisions, the reset rule, the sort,
// and the controller firmware the SEP operations need.
#include "common/ProductData.h"
#include "common/SepFlashProducts.h"
#include "devicemodel/operations/flash/SEPControllerFirmwareMinimums.h"
#include "devicemodel/operations/flash/SEPFlashProductRules.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/SEP.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace Operations::Test {
namespace {

namespace PD = Common::ProductData;

Core::DevicePtr Sep(const std::string& productId, const char* revision = nullptr)
{
    Core::DevicePtr sep(new Schema::SEP("sep"));
    sep->SetAttribute(Core::NamedAttribute("ATTR_NAME_PRODUCT_ID", productId));
    if (revision != nullptr)
        sep->SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_REVISION", revision));
    return sep;
}

struct AnySepFlash {
    explicit AnySepFlash(bool on) { Schema::SetAnySepFlashCapabilityMaskEnabled(on); }
    ~AnySepFlash() { Schema::SetAnySepFlashCapabilityMaskEnabled(true); }
};

TEST(SEPFlashProductTable, RowKindsGroupsAndMinimumsHaveTheirSizes)
{
    const auto rows = PD::SepFlashProducts();
    ASSERT_EQ(rows.size(), 34u);
    // (mode, chunk, reset flag, sort flag) -> rows.
    std::map<std::tuple<int, int, int, int>, int> kinds;
    std::map<float, int> minimums;
    int binary = 0, longReset = 0, changing = 0, shift = 0, byNumber = 0, withMinimum = 0;
    for (const auto& row : rows) {
        ++kinds[{row.mode, row.chunkSize, row.resetAfterFlashError, row.sortFlag}];
        if (row.hasMinimum) {
            ++withMinimum;
            ++minimums[row.minimumRevision];
        }
        binary += row.binaryImage && row.mode == 0xEF;
        longReset += row.longReset;
        changing += row.addressChanging;
        shift += row.addressShift;
        byNumber += row.deviceNumberOrdered;
    }
    EXPECT_EQ(kinds, (std::map<std::tuple<int, int, int, int>, int>{{{0x07, 0, 0, 0x01}, 1},
                                                                     {{0x0E, 4096, 0, 0x01}, 1},
                                                                     {{0x0E, 256, 0, 0xFF}, 1},
                                                                     {{0x0E, 4096, 0, 0xFF}, 2},
                                                                     {{0xEF, 0, 1, 0x01}, 5},
                                                                     {{0xEF, 0, 1, 0xFF}, 8},
                                                                     {{0xEF, 0, 0, 0xFF}, 16}}));
    EXPECT_EQ(withMinimum, 33);
    EXPECT_EQ(minimums, (std::map<float, int>{{0.0f, 1}, {0.01f, 5}, {0.02f, 23}, {1.0f, 1}, {1.2f, 3}}));
    // The binary-image group also counts one mode 0Eh row.
    EXPECT_EQ(binary + 1, 23);
    EXPECT_EQ(longReset, 4);
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(byNumber, 3);

    const auto* generic = PD::FindSepFlashProduct(PD::kGenericSepProductKey);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->waitMilliseconds, 135000);
    EXPECT_FALSE(generic->hasMinimum);
    EXPECT_EQ(PD::FindSepFlashProduct("OR-BP-EXP 8SFF  ")->waitMilliseconds, 375000);
}

TEST(SEPFlashProductTable, EverySimulatedSEPHasARowOfItsOwn)
{
    const AnySepFlash off(false);
    for (const char* productId : {"OR-BP-8SFF      ", "SXB24 ENCL G1   ", "SXB24 ENCL G2   ", "SXB12 ENCL      ",
                                  "SXB16 ENCL      ", "SXB16 G2 ENCL   ", "SXB8 ENCL       "})
        EXPECT_TRUE(IsFlashableSEP(Sep(productId))) << productId;
}

TEST(SEPFlashProductRules, AnUnknownProductIsGenericOnlyWhileAnySEPFlashIsOn)
{
    const auto sep = Sep("OR-NOT-LISTED   ");
    EXPECT_EQ(GetSEPProductKey(sep), "GENERIC SEP     ");
    EXPECT_TRUE(IsFlashableSEP(sep));
    EXPECT_TRUE(IsModeEFSEP(sep));
    FlashProductInfo info(0x07, 1, 2, 3, 4);
    LookupFlashProductInfo(sep, info);
    EXPECT_EQ(info.GetMode(), 0xEF);
    EXPECT_EQ(info.GetWaitMilliseconds(), 135000);

    const AnySepFlash off(false);
    EXPECT_EQ(GetSEPProductKey(sep), "OR-NOT-LISTED   ");
    EXPECT_FALSE(IsFlashableSEP(sep));
    FlashProductInfo untouched;
    LookupFlashProductInfo(sep, untouched);
    EXPECT_EQ(untouched.GetWaitMilliseconds(), 20);
}

TEST(SEPFlashProductRules, MinimumRevisionsCompareAsFloats)
{
    const struct {
        const char* productId;
        const char* revision;
        bool meets;
    } cases[] = {
        {"OR-BP-2SFF      ", "1.10", false}, // minimum 1.2
        {"OR-BP-2SFF      ", "1.20", true},
        {"OR-BP-2SFF      ", nullptr, false},
        {"OR-BP-8SFF      ", "0.00", true}, // minimum 0
        {"OR-BP-8SFF      ", nullptr, true},
        {"OR-NOT-LISTED   ", "0", true},    // generic: no minimum
        {"SXB8 ENCL       ", "0.99", false}, // minimum 1.0
        {"SXB8 ENCL       ", "1.0 build 7", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeetsMinimumSEPRevision(Sep(c.productId, c.revision)), c.meets)
            << c.productId << " " << (c.revision ? c.revision : "(none)");
    // Below its minimum a deferred-mode SEP cannot be reset either, and a
    // mode 07h SEP never can.
    EXPECT_FALSE(IsModeEFSEP(Sep("OR-BP-2SFF      ", "1.10")));
    EXPECT_FALSE(IsModeEFSEP(Sep("SXB8 ENCL       ", "2.00")));
}

TEST(SEPFlashProductRules, ResetAfterFlashNeedsTheDeferredModeAndOnlyFlashErrors)
{
    const FlashProductInfo resetsAfterErrors(0xEF, 0, 135000, 1, 0xFF);
    const FlashProductInfo resetsOnlyGood(0xEF, 0, 135000, 0, 0xFF);
    const FlashProductInfo selfActivating(0x07, 0, 0, 1, 0x01);
    const Core::OperationReturn success;
    const Core::OperationReturn flashError("ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    const Core::OperationReturn failure("ATTR_VALUE_STATUS_FAILURE");
    auto listOf = [](std::initializer_list<Core::OperationReturn> results) {
        Core::OperationReturnList list;
        for (const auto& r : results)
            list.PushBack(r);
        Core::OperationReturn result("ATTR_VALUE_STATUS_OPERATION_RETURN_LIST");
        result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_RETURN_LIST", Core::AttributeValue(list)));
        return result;
    };
    EXPECT_TRUE(CanResetAfterFlash(resetsOnlyGood, success));
    EXPECT_FALSE(CanResetAfterFlash(selfActivating, success));
    EXPECT_FALSE(CanResetAfterFlash(resetsOnlyGood, flashError));
    EXPECT_TRUE(CanResetAfterFlash(resetsAfterErrors, flashError));
    EXPECT_FALSE(CanResetAfterFlash(resetsAfterErrors, failure));
    EXPECT_TRUE(CanResetAfterFlash(resetsAfterErrors, listOf({flashError, flashError})));
    EXPECT_FALSE(CanResetAfterFlash(resetsAfterErrors, listOf({flashError, failure})));
    EXPECT_TRUE(CanResetAfterFlash(resetsAfterErrors, listOf({})));
}

TEST(SEPFlashProductRules, DevicesSortByANumericAttributeBothWays)
{
    auto boxes = [](std::initializer_list<const char*> values) {
        Common::list<Core::DevicePtr> list;
        for (const char* box : values) {
            Core::DevicePtr sep(new Schema::SEP("sep"));
            if (box != nullptr)
                sep->SetAttribute(Core::NamedAttribute("ATTR_NAME_BOX", box));
            list.PushBack(sep);
        }
        return list;
    };
    auto order = [](const Common::list<Core::DevicePtr>& list) {
        std::string text;
        for (const auto& device : list)
            text += device->HasAttribute("ATTR_NAME_BOX") ? device->GetValueFor("ATTR_NAME_BOX") : "-";
        return text;
    };
    auto list = boxes({"3", "1", "2"});
    SortDevicesByAttribute(list, MakeAttributeSortKey("ATTR_NAME_BOX", 1));
    EXPECT_EQ(order(list), "321");
    SortDevicesByAttribute(list, MakeAttributeSortKey("ATTR_NAME_BOX", 0));
    EXPECT_EQ(order(list), "123");
    // A missing value reads as 0; values compare as unsigned 16-bit numbers.
    list = boxes({"12", nullptr, "-1", "2"});
    SortDevicesByAttribute(list, MakeAttributeSortKey("ATTR_NAME_BOX", 0));
    EXPECT_EQ(order(list), "-212-1");
}

TEST(SEPControllerFirmware, TablesAdmitByModelOrFamilyAndVersion)
{
    EXPECT_EQ(SEPFlashControllerMinimums().size(), 8u);
    EXPECT_EQ(SEPResetControllerMinimums().size(), 17u);
    auto controller = [](const char* name, const char* family, const char* version) {
        Core::DevicePtr c(new Schema::ArrayController("ctl", 32, 128, "K"));
        c->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_NAME", std::string("ATTR_VALUE_CONTROLLER_NAME_") + name));
        c->SetAttribute(Core::NamedAttribute("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY",
                                             std::string("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_") + family));
        if (version != nullptr)
            c->SetAttribute(Core::NamedAttribute("ATTR_NAME_FIRMWARE_VERSION", version));
        return c;
    };
    const struct {
        const char* name;
        const char* family;
        const char* version;
        bool flash;
        bool reset;
    } cases[] = {
        {"JARKIRK", "OSTRAND", "1.90", false, false},
        {"JARKIRK", "OSTRAND", "1.94", true, true},
        {"MARROK", "DUNMERE", "2.00", true, false}, // the family row admits the flash
        {"MARROK", "DUNMERE", "2.62", true, true},
        {"MALSHAW", "DUNMERE", "1.50", false, false},
        {"TESSMER", "OSTRAND", "1.72 (b3)", true, true},
        {"HELTHORPE", "TVX_KESTLE", "1.54", true, true},
        {"LORDRIFT", "VARROW", nullptr, false, false},
        {"NOSUCH", "NOSUCH", "9.99", false, false},
    };
    for (const auto& c : cases) {
        const auto device = controller(c.name, c.family, c.version);
        EXPECT_EQ(MeetsControllerFirmwareMinimum(device, SEPFlashControllerMinimums()), c.flash) << c.name;
        EXPECT_EQ(MeetsControllerFirmwareMinimum(device, SEPResetControllerMinimums()), c.reset) << c.name;
    }
}

} // namespace
} // namespace Operations::Test
