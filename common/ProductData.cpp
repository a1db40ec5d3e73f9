// The system's product data: controller boards, code names, marketing names
// and the supported-controller list. One table of the system's own, read by
// controller discovery, the controller information read and the simulated
// machine alike. Keep the tables consistent with each other.
#include "common/ProductData.h"

#include <algorithm>
#include <iterator>


namespace Common::ProductData {

namespace {
// Pastes the prefix to the argument at compile time: NAME(DELROCK) becomes
// "ATTR_VALUE_CONTROLLER_NAME_DELROCK". The argument is turned into text unchecked, so a
// misspelled name still compiles and simply matches nothing.
#define NAME(x) "ATTR_VALUE_CONTROLLER_NAME_" #x
// CORVELL and PELORIN are both a controller name and a family; the different prefix keeps the two
// apart.
#define FAMILY(x) "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_" #x

// Searched first by FindControllerName, which needs all four numbers to agree. The zero row ends
// that search, so new rows belong above it. JARMOUTH and FENNESS can be found through this table
// alone, since kBoards has no row for them.
constexpr ControllerFullId kFullIds[] = {
    {0x1F3A, 0x1F7C, 0x0281, 0x2178, NAME(DELROCK), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A01, NAME(DELROCK), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A02, NAME(LANRIDGE), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A03, NAME(LANRIDGE), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A04, NAME(ULMWORTH), FAMILY(VARROW)},
    {0x1D09, 0x1F7C, 0x028A, 0x0A05, NAME(ULMWORTH), FAMILY(VARROW)},
    {0x1D09, 0x1F7C, 0x028A, 0x0A06, NAME(WILROCK), FAMILY(VARROW)},
    {0x1F3A, 0x1F7C, 0x0281, 0x0A07, NAME(WILROCK), FAMILY(VARROW)},
    {0x1F3A, 0x1F7C, 0x0281, 0x0A08, NAME(GLENKIRK), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A09, NAME(GLENKIRK), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A0A, NAME(DARRIDGE), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A0B, NAME(DARRIDGE), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A0C, NAME(CALROCK), FAMILY(VARROW)},
    {0x1D09, 0x1F7C, 0x028A, 0x0A0D, NAME(CALROCK), FAMILY(VARROW)},
    {0x1D09, 0x1F7C, 0x028A, 0x0A0E, NAME(BRESHAW), FAMILY(VARROW)},
    {0x1F3A, 0x1F7C, 0x0281, 0x0A0F, NAME(BRESHAW), FAMILY(VARROW)},
    {0x1F3A, 0x1F7C, 0x0281, 0x0A10, NAME(HALMOUTH), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A11, NAME(HALMOUTH), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A12, NAME(VALMERE), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A13, NAME(VALMERE), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A14, NAME(JARMOUTH), FAMILY(VARROW)},
    {0x1D09, 0x1F7C, 0x028A, 0x0A15, NAME(JARMOUTH), FAMILY(VARROW)},
    {0x1F3A, 0x1F7C, 0x0281, 0x0A16, NAME(JARMOUTH), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A17, NAME(JARMOUTH), FAMILY(VARROW)},
    {0x1D09, 0x1F7C, 0x028A, 0x0A18, NAME(FENNESS), FAMILY(VARROW)},
    {0x1F3A, 0x1F7C, 0x0281, 0x0A19, NAME(FENNESS), FAMILY(VARROW)},
    {0x1E51, 0x1F7C, 0x0282, 0x0A1A, NAME(FENNESS), FAMILY(VARROW)},
    {0x1C2D, 0x1F7C, 0x0285, 0x0A1B, NAME(FENNESS), FAMILY(VARROW)},
    {0, 0, 0, 0, "", ""},
};

// Keyed by the subsystem id as decimal text: vendor in the upper 16 bits, device in the lower.
// 523903254 is 0x1F3A2116. Row order matters, because FindControllerName keeps the last match:
// that id is listed as BREDALE at the top and as VALDEN further down, and VALDEN is the answer.
// Sorting the table or dropping repeated ids can change what a board is called.
constexpr ControllerBoard kBoards[] = {
    {"523903254", NAME(BREDALE), FAMILY(VARROW)},
    {"523899922", NAME(CALCASTE), FAMILY(CADDOW)},
    {"523899154", NAME(HELTHORPE), FAMILY(TVX_KESTLE)},
    {"523901460", NAME(MALSHAW), FAMILY(DUNMERE)},
    {"523903248", NAME(LORDRIFT), FAMILY(VARROW)},
    {"523903250", NAME(PELSTEAD), FAMILY(VARROW)},
    {"523903252", NAME(BREDALE), FAMILY(VARROW)},
    {"523903254", NAME(VALDEN), FAMILY(VARROW)},
    {"523903256", NAME(NORROCK), FAMILY(VARROW)},
    {"523903258", NAME(BRENESS), FAMILY(VARROW)},
    {"523903260", NAME(HALCASTE), FAMILY(VARROW)},
    {"523903262", NAME(CORMERE), FAMILY(VARROW)},
    {"523903264", NAME(QUENDALE), FAMILY(VARROW)},
    {"523903266", NAME(ISDALE), FAMILY(VARROW)},
    {"523903268", NAME(VENMERE), FAMILY(VARROW)},
    {"523903270", NAME(BREROCK), FAMILY(VARROW)},
    {"523903272", NAME(DELGATE), FAMILY(VARROW)},
    {"523903274", NAME(WILCASTE), FAMILY(VARROW)},
    {"523903276", NAME(WENROCK), FAMILY(VARROW)},
    {"523903278", NAME(PELCASTE), FAMILY(VARROW)},
    {"523903280", NAME(HELCASTE), FAMILY(VARROW)},
    {"523903282", NAME(VENDRIFT), FAMILY(VARROW)},
    {"523903284", NAME(KORMERE), FAMILY(VARROW)},
    {"523903286", NAME(FALRIDGE), FAMILY(VARROW)},
    {"523903288", NAME(DELROCK), FAMILY(VARROW)},
    {"523903290", NAME(LANRIDGE), FAMILY(VARROW)},
    {"523903292", NAME(ULMWORTH), FAMILY(VARROW)},
    {"523903294", NAME(WILROCK), FAMILY(VARROW)},
    {"523903296", NAME(GLENKIRK), FAMILY(VARROW)},
    {"523903298", NAME(DARRIDGE), FAMILY(VARROW)},
    {"523903300", NAME(CALROCK), FAMILY(VARROW)},
    {"523903302", NAME(BRESHAW), FAMILY(VARROW)},
    {"523903304", NAME(HALMOUTH), FAMILY(VARROW)},
    {"523903306", NAME(VALMERE), FAMILY(VARROW)},
    {"523903308", NAME(LORMOOR), FAMILY(VARROW)},
    {"523903310", NAME(WILMOOR), FAMILY(VARROW)},
    {"523903312", NAME(NORHOLM), FAMILY(VARROW)},
    {"523903314", NAME(ISWORTH), FAMILY(VARROW)},
    {"523903316", NAME(GARTON), FAMILY(VARROW)},
    {"523903318", NAME(WENHOLM), FAMILY(VARROW)},
    {"523903320", NAME(ULMMOUTH), FAMILY(VARROW)},
    {"523903322", NAME(MALWICK), FAMILY(VARROW)},
    {"523903324", NAME(RENHOLM), FAMILY(VARROW)},
    {"523903326", NAME(YARDALE), FAMILY(VARROW)},
    {"523903328", NAME(DELNESS), FAMILY(VARROW)},
    {"523903330", NAME(QUENFELL), FAMILY(VARROW)},
    {"523903332", NAME(MALDRIFT), FAMILY(VARROW)},
    {"523903334", NAME(TALMERE), FAMILY(VARROW)},
    {"523903336", NAME(BELTHORPE), FAMILY(VARROW)},
    {"523903338", NAME(CALWOLD), FAMILY(VARROW)},
    {"523903340", NAME(VENROCK), FAMILY(VARROW)},
    {"523903342", NAME(LORHURST), FAMILY(VARROW)},
    {"523903344", NAME(MERSHAW), FAMILY(VARROW)},
    {"523903346", NAME(TALROCK), FAMILY(VARROW)},
    {"523903348", NAME(SALDALE), FAMILY(VARROW)},
    {"523903350", NAME(CORHAVEN), FAMILY(VARROW)},
    {"523903352", NAME(SELTON), FAMILY(VARROW)},
    {"523899920", NAME(CALCASTE), FAMILY(CADDOW)},
    {"523899922", NAME(LANSTEAD), FAMILY(CADDOW)},
    {"523899924", NAME(WENTHORPE), FAMILY(CADDOW)},
    {"523899926", NAME(ORTHORPE), FAMILY(CADDOW)},
    {"523899928", NAME(MERBURN), FAMILY(CADDOW)},
    {"523899930", NAME(SALKIRK), FAMILY(CADDOW)},
    {"523899932", NAME(FENSHAW), FAMILY(CADDOW)},
    {"523899934", NAME(DELMOUTH), FAMILY(CADDOW)},
    {"523899936", NAME(BREFORD), FAMILY(CADDOW)},
    {"523899938", NAME(KORDRIFT), FAMILY(CADDOW)},
    {"523899940", NAME(ISLOW), FAMILY(CADDOW)},
    {"523899664", NAME(PELMOUTH), FAMILY(BRANNOCK)},
    {"523899666", NAME(CORFELL), FAMILY(BRANNOCK)},
    {"523899668", NAME(RENLOW), FAMILY(BRANNOCK)},
    {"523899670", NAME(VENHAVEN), FAMILY(BRANNOCK)},
    {"523899672", NAME(ELMERE), FAMILY(BRANNOCK)},
    {"523899674", NAME(QUENKIRK), FAMILY(BRANNOCK)},
    {"523899676", NAME(ORGATE), FAMILY(BRANNOCK)},
    {"523899678", NAME(FALDALE), FAMILY(BRANNOCK)},
    {"523899680", NAME(GARDRIFT), FAMILY(BRANNOCK)},
    {"523899152", NAME(HELTHORPE), FAMILY(TVX_KESTLE)},
    {"523899154", NAME(HELBURN), FAMILY(TVX_KESTLE)},
    {"523899156", NAME(GARHAVEN), FAMILY(TVX_KESTLE)},
    {"523899158", NAME(KORBURN), FAMILY(TVX_KESTLE)},
    {"523899160", NAME(FALMERE), FAMILY(TVX_KESTLE)},
    {"523899162", NAME(VALKIRK), FAMILY(TVX_KESTLE)},
    {"523899164", NAME(ZELROCK), FAMILY(TVX_KESTLE)},
    {"523899166", NAME(TORSHAW), FAMILY(TVX_KESTLE)},
    {"523899168", NAME(BREMOOR), FAMILY(TVX_KESTLE)},
    {"523900944", NAME(CORVELL), FAMILY(CORVELL)},
    {"523900946", NAME(VENLOW), FAMILY(CORVELL)},
    {"523900948", NAME(PELLOW), FAMILY(CORVELL)},
    {"523900950", NAME(PELDEN), FAMILY(CORVELL)},
    {"523900952", NAME(SELSTEAD), FAMILY(CORVELL)},
    {"523900954", NAME(GLENDALE), FAMILY(CORVELL)},
    {"523900956", NAME(HALMOOR), FAMILY(CORVELL)},
    {"523900958", NAME(FENDEN), FAMILY(CORVELL)},
    {"523901456", NAME(MARROK), FAMILY(DUNMERE)},
    {"523901458", NAME(MALSHAW), FAMILY(DUNMERE)},
    {"523901460", NAME(BREDEN), FAMILY(DUNMERE)},
    {"523901462", NAME(ALROCK), FAMILY(DUNMERE)},
    {"523901464", NAME(DARKIRK), FAMILY(DUNMERE)},
    {"523901466", NAME(ZELBURN), FAMILY(DUNMERE)},
    {"523901468", NAME(CALFORD), FAMILY(DUNMERE)},
    {"523901200", NAME(TESSMER), FAMILY(OSTRAND)},
    {"523901202", NAME(ZELLOW), FAMILY(OSTRAND)},
    {"523901204", NAME(FALSTEAD), FAMILY(OSTRAND)},
    {"523901206", NAME(JARKIRK), FAMILY(OSTRAND)},
    {"523901208", NAME(YARKIRK), FAMILY(OSTRAND)},
    {"523901210", NAME(SELDEN), FAMILY(OSTRAND)},
    {"523899408", NAME(PELORIN), FAMILY(PELORIN)},
    {"523899410", NAME(SALMOUTH), FAMILY(PELORIN)},
    {"523900688", NAME(FELDSPAR_LSI), FAMILY(FELDSPAR)},
    {"523900690", NAME(FELDSPAR_AHCI), FAMILY(FELDSPAR)},
    {"523900432", NAME(SELHOLM), FAMILY(MIRREL)},
    {"523900434", NAME(CORDRIFT), FAMILY(MIRREL)},
    {"523900176", NAME(DARWICK), FAMILY(SAS)},
    {"508625664", NAME(LORDRIFT), FAMILY(VARROW)},
    {"472711937", NAME(PELSTEAD), FAMILY(VARROW)},
    {"487129858", NAME(BREDALE), FAMILY(VARROW)},
    {"508625667", NAME(VALDEN), FAMILY(VARROW)},
    {"472711940", NAME(NORROCK), FAMILY(VARROW)},
    {"487129861", NAME(BRENESS), FAMILY(VARROW)},
    {"508625670", NAME(HALCASTE), FAMILY(VARROW)},
    {"472711943", NAME(CORMERE), FAMILY(VARROW)},
    {"487129864", NAME(QUENDALE), FAMILY(VARROW)},
    {"508625673", NAME(ISDALE), FAMILY(VARROW)},
    {"523901456", NAME(MARROK), FAMILY(DUNMERE)},
    {"523901200", NAME(TESSMER), FAMILY(OSTRAND)},
    {"523900944", NAME(CORVELL), FAMILY(CORVELL)},
    {"523899408", NAME(PELORIN), FAMILY(PELORIN)},
};

// Maps a code name to the name shown to people. Names used in kBoards and kFullIds each have a row
// here, so a new board needs one too. GENERIC stands in neither id table, so FindControllerName
// does not return it; code that wants the general name has to ask for that key.
constexpr ControllerMarketingName kMarketingNames[] = {
    {NAME(LORDRIFT), "Orrin Array V100-4i"},
    {NAME(PELSTEAD), "Orrin Array V110-8i"},
    {NAME(BREDALE), "Orrin Array V120-16e"},
    {NAME(VALDEN), "Orrin Array V130-24i"},
    {NAME(NORROCK), "Orrin Array V140-4i"},
    {NAME(BRENESS), "Orrin Array V150-8e"},
    {NAME(HALCASTE), "Orrin Array V160-16i"},
    {NAME(CORMERE), "Orrin Array V170-24i"},
    {NAME(QUENDALE), "Orrin Array V180-4e"},
    {NAME(ISDALE), "Orrin Array V190-8i"},
    {NAME(VENMERE), "Orrin Array V200-16i"},
    {NAME(BREROCK), "Orrin Array V210-24e"},
    {NAME(DELGATE), "Orrin Array V220-4i"},
    {NAME(WILCASTE), "Orrin Array V230-8i"},
    {NAME(WENROCK), "Orrin Array V240-16e"},
    {NAME(PELCASTE), "Orrin Array V250-24i"},
    {NAME(HELCASTE), "Orrin Array V260-4i"},
    {NAME(VENDRIFT), "Orrin Array V270-8e"},
    {NAME(KORMERE), "Orrin Array V280-16i"},
    {NAME(FALRIDGE), "Orrin Array V290-24i"},
    {NAME(DELROCK), "Orrin Array V300-4e"},
    {NAME(LANRIDGE), "Orrin Array V310-8i"},
    {NAME(ULMWORTH), "Orrin Array V320-16i"},
    {NAME(WILROCK), "Orrin Array V330-24e"},
    {NAME(GLENKIRK), "Orrin Array V340-4i"},
    {NAME(DARRIDGE), "Orrin Array V350-8i"},
    {NAME(CALROCK), "Orrin Array V361-16e"},
    {NAME(BRESHAW), "Orrin Array V371-24i"},
    {NAME(HALMOUTH), "Orrin Array V381-4i"},
    {NAME(VALMERE), "Orrin Array V391-8e"},
    {NAME(LORMOOR), "Orrin Array V401-16i"},
    {NAME(WILMOOR), "Orrin Array V411-24i"},
    {NAME(NORHOLM), "Orrin Array V421-4e"},
    {NAME(ISWORTH), "Orrin Host Adapter V431-8i"},
    {NAME(GARTON), "Orrin Host Adapter V441-16i"},
    {NAME(WENHOLM), "Orrin Host Adapter V451-24e"},
    {NAME(ULMMOUTH), "Orrin Host Adapter V461-4i"},
    {NAME(MALWICK), "Orrin Host Adapter V471-8i"},
    {NAME(RENHOLM), "Orrin Host Adapter V481-16e"},
    {NAME(YARDALE), "Orrin Host Adapter V491-24i"},
    {NAME(DELNESS), "Orrin Host Adapter V501-4i"},
    {NAME(QUENFELL), "Orrin Host Adapter V511-8e"},
    {NAME(MALDRIFT), "Orrin Host Adapter V521-16i"},
    {NAME(TALMERE), "Orrin Host Adapter V531-24i"},
    {NAME(BELTHORPE), "Orrin Host Adapter V541-4e"},
    {NAME(CALWOLD), "Orrin Host Adapter V551-8i"},
    {NAME(VENROCK), "Orrin Host Adapter V561-16i"},
    {NAME(LORHURST), "Orrin Host Adapter V571-24e"},
    {NAME(MERSHAW), "Orrin Host Adapter V581-4i"},
    {NAME(TALROCK), "Orrin Host Adapter V591-8i"},
    {NAME(SALDALE), "Orrin Host Adapter V601-16e"},
    {NAME(CORHAVEN), "Orrin Host Adapter V611-24i"},
    {NAME(SELTON), "Orrin Host Adapter V621-4i"},
    {NAME(CALCASTE), "Orrin Array C100-4i"},
    {NAME(LANSTEAD), "Orrin Array C110-8i"},
    {NAME(WENTHORPE), "Orrin Array C120-16e"},
    {NAME(ORTHORPE), "Orrin Array C130-24i"},
    {NAME(MERBURN), "Orrin Array C140-4i"},
    {NAME(SALKIRK), "Orrin Array C150-8e"},
    {NAME(FENSHAW), "Orrin Array C160-16i"},
    {NAME(DELMOUTH), "Orrin Array C170-24i"},
    {NAME(BREFORD), "Orrin Array C180-4e"},
    {NAME(KORDRIFT), "Orrin Array C190-8i"},
    {NAME(ISLOW), "Orrin Array C200-16i"},
    {NAME(PELMOUTH), "Orrin Array B100-4i"},
    {NAME(CORFELL), "Orrin Array B110-8i"},
    {NAME(RENLOW), "Orrin Array B120-16e"},
    {NAME(VENHAVEN), "Orrin Array B130-24i"},
    {NAME(ELMERE), "Orrin Array B140-4i"},
    {NAME(QUENKIRK), "Orrin Array B150-8e"},
    {NAME(ORGATE), "Orrin Array B160-16i"},
    {NAME(FALDALE), "Orrin Array B170-24i"},
    {NAME(GARDRIFT), "Orrin Array B180-4e"},
    {NAME(HELTHORPE), "Orrin Array K100-4i"},
    {NAME(HELBURN), "Orrin Array K110-8i"},
    {NAME(GARHAVEN), "Orrin Array K120-16e"},
    {NAME(KORBURN), "Orrin Array K130-24i"},
    {NAME(FALMERE), "Orrin Array K140-4i"},
    {NAME(VALKIRK), "Orrin Array K150-8e"},
    {NAME(ZELROCK), "Orrin Array K160-16i"},
    {NAME(TORSHAW), "Orrin Array K170-24i"},
    {NAME(BREMOOR), "Orrin Array K180-4e"},
    {NAME(CORVELL), "Orrin Array R100-4i"},
    {NAME(VENLOW), "Orrin Array R110-8i"},
    {NAME(PELLOW), "Orrin Array R120-16e"},
    {NAME(PELDEN), "Orrin Array R130-24i"},
    {NAME(SELSTEAD), "Orrin Array R140-4i"},
    {NAME(GLENDALE), "Orrin Array R150-8e"},
    {NAME(HALMOOR), "Orrin Array R160-16i"},
    {NAME(FENDEN), "Orrin Array R170-24i"},
    {NAME(MARROK), "Orrin Array D100-4i"},
    {NAME(MALSHAW), "Orrin Array D110-8i"},
    {NAME(BREDEN), "Orrin Array D120-16e"},
    {NAME(ALROCK), "Orrin Array D130-24i"},
    {NAME(DARKIRK), "Orrin Array D140-4i"},
    {NAME(ZELBURN), "Orrin Array D150-8e"},
    {NAME(CALFORD), "Orrin Array D160-16i"},
    {NAME(TESSMER), "Orrin Array S100-4i"},
    {NAME(ZELLOW), "Orrin Array S110-8i"},
    {NAME(FALSTEAD), "Orrin Array S120-16e"},
    {NAME(JARKIRK), "Orrin Array S130-24i"},
    {NAME(YARKIRK), "Orrin Array S140-4i"},
    {NAME(SELDEN), "Orrin Array S150-8e"},
    {NAME(PELORIN), "Orrin Array P100-4i"},
    {NAME(SALMOUTH), "Orrin Array P110-8i"},
    {NAME(FELDSPAR_LSI), "Orrin Array F100-4i"},
    {NAME(FELDSPAR_AHCI), "Orrin Array F110-8i"},
    {NAME(SELHOLM), "Orrin Array M100-4i"},
    {NAME(CORDRIFT), "Orrin Array M110-8i"},
    {NAME(DARWICK), "Orrin Array A100-4i"},
    {NAME(JARMOUTH), "Orrin Array V800-8i OEM"},
    {NAME(FENNESS), "Orrin Array V810-8i OEM"},
    {NAME(GENERIC), "Orrin Array Controller"},
};

// These names occur in no other table here: they have no board row, and a search of
// kMarketingNames alone does not find them.
constexpr ControllerMarketingName kAdditionalMarketingNames[] = {
    {NAME(ASHFELL), "Orrin Array V900-8i"},
    {NAME(MORHAVEN), "Orrin Array V910-16i"},
    {NAME(TARNDALE), "Orrin Array V920-8e"},
    {NAME(WESKIRK), "Orrin Array V930-24i"},
    {NAME(ELDRIFT), "Orrin Array V940-4i"},
};

// Same pasting as NAME with a prefix of its own. Needed for the next table only and undefined
// right after it.
#define STORAGE_SYSTEM(x) "ATTR_VALUE_STORAGE_SYSTEM_NAME_" #x

// Keys carry the storage system prefix, so they cannot collide with a controller code name.
constexpr StorageSystemMarketingName kStorageSystemNames[] = {
    {STORAGE_SYSTEM(BRACKMOOR), "Orrin Storage System 1000"},
    {STORAGE_SYSTEM(CALDRIFT), "Orrin Storage System 1040"},
    {STORAGE_SYSTEM(DUNHOLM), "Orrin Storage System 2000"},
    {STORAGE_SYSTEM(FENWICK), "Orrin Storage System 2040"},
    {STORAGE_SYSTEM(GARSTEAD), "Orrin Storage System 2060"},
    {STORAGE_SYSTEM(HOLMFIRTH), "Orrin Storage System 3000"},
    {STORAGE_SYSTEM(KESTREL), "Orrin Storage System 3040"},
    {STORAGE_SYSTEM(LANMOOR), "Orrin Storage System 4000"},
    {STORAGE_SYSTEM(MERROW), "Orrin Storage System 4040"},
};

#undef STORAGE_SYSTEM

// A narrower set than the boards that can be named. LORMOOR, for one, has a board row and a
// marketing name but is absent here, so a name returned by FindControllerName does not imply
// membership. Each entry here does have a row in kBoards.
constexpr const char* kSupported[] = {
    NAME(MARROK),
    NAME(MALSHAW),
    NAME(BREDEN),
    NAME(ALROCK),
    NAME(DARKIRK),
    NAME(ZELBURN),
    NAME(CALFORD),
    NAME(TESSMER),
    NAME(ZELLOW),
    NAME(FALSTEAD),
    NAME(JARKIRK),
    NAME(YARKIRK),
    NAME(SELDEN),
    NAME(LORDRIFT),
    NAME(PELSTEAD),
    NAME(BREDALE),
    NAME(VALDEN),
    NAME(NORROCK),
    NAME(BRENESS),
    NAME(HALCASTE),
    NAME(CORMERE),
    NAME(QUENDALE),
    NAME(ISDALE),
    NAME(VENMERE),
    NAME(BREROCK),
    NAME(DELGATE),
    NAME(WILCASTE),
    NAME(WENROCK),
    NAME(PELCASTE),
    NAME(HELCASTE),
    NAME(VENDRIFT),
    NAME(KORMERE),
    NAME(FALRIDGE),
    NAME(DELROCK),
    NAME(LANRIDGE),
    NAME(ULMWORTH),
    NAME(WILROCK),
    NAME(GLENKIRK),
    NAME(DARRIDGE),
    NAME(CALROCK),
    NAME(BRESHAW),
    NAME(HALMOUTH),
    NAME(VALMERE),
    NAME(CORVELL),
    NAME(VENLOW),
    NAME(PELLOW),
    NAME(PELDEN),
    NAME(CALCASTE),
    NAME(LANSTEAD),
    NAME(WENTHORPE),
    NAME(ORTHORPE),
    NAME(PELORIN),
    NAME(FELDSPAR_LSI),
    NAME(FELDSPAR_AHCI),
};

// The same names whose rows in kMarketingNames read "Orrin Host Adapter". None of them is in
// kSupported, so the two lists stay disjoint; a new adapter belongs in this list and in the
// marketing table.
constexpr const char* kHostBusAdapterNames[] = {
    NAME(ISWORTH),
    NAME(GARTON),
    NAME(WENHOLM),
    NAME(ULMMOUTH),
    NAME(MALWICK),
    NAME(RENHOLM),
    NAME(YARDALE),
    NAME(DELNESS),
    NAME(QUENFELL),
    NAME(MALDRIFT),
    NAME(TALMERE),
    NAME(BELTHORPE),
    NAME(CALWOLD),
    NAME(VENROCK),
    NAME(LORHURST),
    NAME(MERSHAW),
    NAME(TALROCK),
    NAME(SALDALE),
    NAME(CORHAVEN),
    NAME(SELTON),
};

// Three of the OSTRAND controllers. TESSMER has the same firmware number as these in the next
// table but is not part of this list.
constexpr const char* kFirmware204Names[] = {
    NAME(ZELLOW),
    NAME(FALSTEAD),
    NAME(JARKIRK),
};

// The versions are float literals. 1.74f widened to double is not equal to 1.74, so a comparison
// should stay in float, or a controller exactly at the listed version can fall on the wrong side.
constexpr SurfaceAnalysisFirmwareRow kSurfaceAnalysisFirmware[] = {
    {NAME(SELHOLM), 1.74f},
    {NAME(CORDRIFT), 1.74f},
    {NAME(SALMOUTH), 2.02f},
    {NAME(TESSMER), 5.18f},
    {NAME(ZELLOW), 5.18f},
    {NAME(FALSTEAD), 5.18f},
    {NAME(JARKIRK), 5.18f},
};

// Read by both FixedCacheRatioControllerNames and HasFixedCacheRatio, so a change here reaches the
// list and the test together.
constexpr const char* kFixedCacheRatioNames[] = {
    NAME(FELDSPAR_LSI),
    NAME(FELDSPAR_AHCI),
};

// One row for each family used in kBoards; a new family needs a row here as well. VARROW has just
// the pair 0x1F7C, 0x0281, although kFullIds lists VARROW boards with 0x0282, 0x0285 and 0x028A
// too, so this table does not give the full range of chips of a family.
constexpr ControllerChip kChips[] = {
    {FAMILY(TVX_KESTLE), 0x1F3A, 0x0110},
    {FAMILY(PELORIN), 0x1F3A, 0x0120},
    {FAMILY(BRANNOCK), 0x1F3A, 0x0130},
    {FAMILY(CADDOW), 0x1F3A, 0x0140},
    {FAMILY(SAS), 0x1F3A, 0x0150},
    {FAMILY(MIRREL), 0x1F3A, 0x0160},
    {FAMILY(FELDSPAR), 0x1F3A, 0x0170},
    {FAMILY(CORVELL), 0x1F3A, 0x0180},
    {FAMILY(OSTRAND), 0x1F3A, 0x0190},
    {FAMILY(DUNMERE), 0x1F3A, 0x01A0},
    {FAMILY(VARROW), 0x1F7C, 0x0281},
};


// Enclosure models. Groups: 1 internal variant, 2 external variant, 3 the
// SXB12 family, 4 the SXB48 family (the one 10-character key), 5 the SXB24
// family (22-slot version layout), 6 the SXB70 family, 7 the expander
// backplanes.
constexpr EnclosureGroupRow kEnclosureGroups[] = {
    {"OR-BP-8SFF      ", "OR INTERNAL BP  "},
    {"OR-BP-12LFF     ", "OR INTERNAL BP  "},
    {"OR-JBOD-24      ", "OR EXTERNAL BOX "},
    {"SXB12 ENCL      ", "SXB12 FAMILY    "},
    {"SXB12 IOM       ", "SXB12 FAMILY    "},
    {"SXB12 PSU BP    ", "SXB12 FAMILY    "},
    {"SXB48 ENCL      ", "SXB48 ENCL"},
    {"SXB48 IOM A     ", "SXB48 ENCL"},
    {"SXB48 IOM B     ", "SXB48 ENCL"},
    {"SXB24 ENCL G1   ", "SXB24 FAMILY    "},
    {"SXB24 ENCL G2   ", "SXB24 FAMILY    "},
    {"SXB24 ENCL G3   ", "SXB24 FAMILY    "},
    {"SXB24 IOM A     ", "SXB24 FAMILY    "},
    {"SXB24 IOM B     ", "SXB24 FAMILY    "},
    {"SXB70 ENCL      ", "SXB70 FAMILY    "},
    {"SXB70 IOM       ", "SXB70 FAMILY    "},
    {"OR-BP-EXP 12G   ", "OR EXPANDER BP  "},
    {"OR-BP-EXP 6G    ", "OR EXPANDER BP  "},
    {"OR-BP-EXP 24SFF ", "OR EXPANDER BP  "},
    {"OR-BP-EXP 25SFF ", "OR EXPANDER BP  "},
};

// Holds two sorts of key: group keys from the second column of kEnclosureGroups, such as "SXB12
// FAMILY    ", and single product names. The SXB70 family has no group row, so its two products
// are listed one by one. Keys are padded with spaces to 16 characters, apart from "SXB48 ENCL",
// which must stay unpadded to equal its group key.
constexpr EnclosureName kEnclosureMarketingNames[] = {
    {"SXB12 FAMILY    ", "Orrin SXB12 Disk Enclosure"},
    {"SXB48 ENCL", "Orrin SXB48 Disk Enclosure"},
    {"SXB24 FAMILY    ", "Orrin SXB24 Disk Enclosure"},
    {"SXB70 ENCL      ", "Orrin SXB70 Disk Enclosure"},
    {"SXB70 IOM       ", "Orrin SXB70 Disk Enclosure"},
    {"SXB24 ENCL G1   ", "Orrin SXB24 Disk Enclosure"},
    {"SXB24 ENCL G2   ", "Orrin SXB24 G2 Disk Enclosure"},
    {"SXB24 ENCL G3   ", "Orrin SXB24 G3 Disk Enclosure"},
    {"SXB24 IOM A     ", "Orrin SXB24 I/O Module"},
    {"OR-BP-8SFF      ", "Orrin 8 SFF Drive Backplane"},
    {"OR-BP-12LFF     ", "Orrin 12 LFF Drive Backplane"},
    {"OR-JBOD-24      ", "Orrin 24-Bay JBOD"},
    {"SXB16 ENCL      ", "Orrin SXB16 Disk Enclosure"},
    {"SXB16 G2 ENCL   ", "Orrin SXB16 G2 Disk Enclosure"},
    {"SXB8 ENCL       ", "Orrin SXB8 Disk Enclosure"},
    {"OR-BP-EXP 12G   ", "Orrin 12G Expander Backplane"},
    {"OR-BP-EXP 6G    ", "Orrin 6G Expander Backplane"},
    {"OR-BP-EXP 24SFF ", "Orrin 24 SFF Expander Backplane"},
    {"OR-BP-EXP 25SFF ", "Orrin 25 SFF Expander Backplane"},
};

// Keyed by product name only, padded to 16 characters. That includes "SXB48 ENCL      ", which
// kEnclosureMarketingNames holds without padding, so one key form does not serve both tables. A
// group key finds nothing here.
constexpr EnclosureName kSepMarketingNames[] = {
    {"SXB24 ENCL G1   ", "SXB24 Enclosure Processor"},
    {"SXB24 ENCL G2   ", "SXB24 Enclosure Processor"},
    {"SXB24 ENCL G3   ", "SXB24 G3 Enclosure Processor"},
    {"SXB12 ENCL      ", "SXB12 Enclosure Processor"},
    {"SXB48 ENCL      ", "SXB48 Enclosure Processor"},
    {"SXB70 ENCL      ", "SXB70 Enclosure Processor"},
    {"SXB16 ENCL      ", "SXB16 Enclosure Processor"},
    {"OR-BP-EXP 12G   ", "12G Expander Backplane Processor"},
    {"OR-BP-8SFF      ", "8 SFF Backplane Processor"},
    {"OR-BP-12LFF     ", "12 LFF Backplane Processor"},
};

// Unpadded, while the marketing table holds the same models with trailing spaces. A 16-character
// product name has to be trimmed before it can equal one of these.
constexpr const char* kSevenSlotModels[] = {"SXB16 ENCL", "SXB16 G2 ENCL", "SXB8 ENCL"};
// Padded product names as in the first column of kEnclosureGroups. The I/O modules of the two
// families are not included.
constexpr const char* kConfigurationModeProducts[] = {"SXB12 ENCL      ", "SXB48 ENCL      "};
// The three enclosure generations of the SXB24 family; its "IOM" products are left out, so group
// membership is no substitute for this list.
constexpr const char* kZoningProducts[] = {"SXB24 ENCL G1   ", "SXB24 ENCL G2   ", "SXB24 ENCL G3   "};
// Has no row in the enclosure tables, so neither a group nor a marketing name can be looked up for
// it there.
constexpr const char* kExpanderCardName = "OR-SAS-EXPCARD  ";
// The first two entries are group keys, the others product names. A product such as "SXB24 ENCL G1
// " therefore matches only after it has been mapped to its group; comparing the raw product name
// finds nothing.
constexpr const char* kRecordEnclosureNames[] = {
    "SXB24 FAMILY    ", "SXB70 FAMILY    ", "SXB36 ENCL      ", "SXB60 ENCL      ",
    "SXB84 ENCL      ", "OR-STOR-SRV 2U  ", "OR-STOR-SRV 4U  ", "OR-STOR-SRV 5U  ",
};

// None of these ids has a row in kBoards, so FindControllerName does not know them. The attribute
// names begin with "ATTR_VALUE_HBA_NAME_" and so do not equal a controller code name either. They
// are spelled out because NAME would add the wrong prefix.
constexpr HostBusAdapterModel kHostBusAdapterModels[] = {
    {"523907216", "Orrin Host Bus Adapter J17-8i", "ATTR_VALUE_HBA_NAME_TALHAVEN"},
    {"523907217", "Orrin Host Bus Adapter J17-8e", "ATTR_VALUE_HBA_NAME_MERDALE"},
    {"523907218", "Orrin Host Bus Adapter J19-16i", "ATTR_VALUE_HBA_NAME_ISBURN"},
    {"523907585", "Orrin Storage Adapter J21-4i", "ATTR_VALUE_HBA_NAME_QUENHOLM"},
    {"523907586", "Orrin Storage Adapter J23-8i", "ATTR_VALUE_HBA_NAME_VARSTEAD"},
};

#undef NAME
#undef FAMILY

} // namespace

// The view covers the whole array, the closing zero row included; a caller that walks it has to
// stop there as FindControllerName does. The array is static, so the span stays valid for the life
// of the program.
std::span<const ControllerFullId> ControllerFullIdRows()
{
    return kFullIds;
}

// Hands out the rows in table order with repeated ids left in. A caller that searches by id must
// keep the last match to agree with FindControllerName.
std::span<const ControllerBoard> ControllerBoards()
{
    return kBoards;
}

// Looks for an exact match of all four ids first, then falls back to the subsystem pair alone, for
// which the PCI ids no longer count. Returns the full attribute name, or an empty string when
// neither table knows the board, so callers must be ready for an empty name.
std::string FindControllerName(std::uint16_t subsystemVendorId, std::uint16_t subsystemDeviceId,
                               std::uint16_t pciVendorId, std::uint16_t pciDeviceId)
{
    for (const ControllerFullId& row : ControllerFullIdRows()) {
        // The closing row has vendor 0. Stopping here also keeps a device that reports zeros from
        // matching that row.
        if (row.subsystemVendorId == 0)
            break;
        // A full match returns at once, so it takes precedence over whatever kBoards says about
        // the same subsystem.
        if (row.subsystemVendorId == subsystemVendorId && row.pciVendorId == pciVendorId &&
            row.pciDeviceId == pciDeviceId && row.subsystemDeviceId == subsystemDeviceId)
            return row.controllerName;
    }
    // Rebuilds the decimal key of kBoards. 0x1F3A and 0x2116 give 0x1F3A2116, the text
    // "523903254". The cast comes before the shift because a 16-bit value is promoted to signed
    // int, and a vendor id from 0x8000 up would be shifted into the sign bit.
    const std::string subsystemId =
        std::to_string((static_cast<std::uint32_t>(subsystemVendorId) << 16) | subsystemDeviceId);
    std::string name;
    for (const ControllerBoard& board : ControllerBoards()) {
        // No break on a match: the loop runs on so that a later row replaces an earlier one. With
        // "523899922" the name is first CALCASTE and ends as LANSTEAD.
        if (subsystemId == board.subsystemId)
            name = board.controllerName;
    }
    return name;
}

// Rows are plain key and name pairs without a closing row. The GENERIC row at the end is not a
// default that a search falls into; it has to be looked up by its own key.
std::span<const ControllerMarketingName> ControllerMarketingNames()
{
    return kMarketingNames;
}

// Kept apart from ControllerMarketingNames, so a caller that wants to resolve these names too must
// search both spans.
std::span<const ControllerMarketingName> AdditionalControllerMarketingNames()
{
    return kAdditionalMarketingNames;
}

// The keys are storage system names; a controller code name finds no row.
std::span<const StorageSystemMarketingName> StorageSystemMarketingNames()
{
    return kStorageSystemNames;
}

// Entries are full attribute names, prefix included. They are C strings, so compare their
// contents, not the pointers.
std::span<const char* const> SupportedControllerNames()
{
    return kSupported;
}

// Shares no entry with SupportedControllerNames; a caller that wants adapters and array
// controllers together has to read both.
std::span<const char* const> HostBusAdapterControllerNames()
{
    return kHostBusAdapterNames;
}

// Gives only the names. The firmware version itself is not part of the table and has to come from
// the caller.
std::span<const char* const> Firmware204UpgradeControllerNames()
{
    return kFirmware204Names;
}

// Written out in full because NAME is undefined by this point. The text must stay equal to what
// NAME(ALROCK) produced in the tables, so a renamed code name has to be changed here as well.
const char* EncryptionLockoutControllerName()
{
    return "ATTR_VALUE_CONTROLLER_NAME_ALROCK";
}

// Each row joins a code name with a float version. A controller without a row has no version
// listed, so a caller needs its own answer for that case.
std::span<const SurfaceAnalysisFirmwareRow> SurfaceAnalysisFirmwareRows()
{
    return kSurfaceAnalysisFirmware;
}

std::span<const char* const> FixedCacheRatioControllerNames()
{
    return kFixedCacheRatioNames;
}

// Compares text, not addresses, and the whole attribute name:
// "ATTR_VALUE_CONTROLLER_NAME_FELDSPAR_LSI" gives true, the bare "FELDSPAR_LSI" false. An empty
// name, as FindControllerName returns for an unknown board, gives false.
bool HasFixedCacheRatio(const std::string& codeName)
{
    return std::any_of(std::begin(kFixedCacheRatioNames), std::end(kFixedCacheRatioNames),
                       [&](const char* name) { return codeName == name; });
}

// The same name as in LocationHintControllerName, but the two are separate literals: changing one
// leaves the other as it is.
const char* VodControllerName()
{
    return "ATTR_VALUE_CONTROLLER_NAME_SELHOLM";
}

// A DUNMERE controller, while the second name below belongs to PELORIN. Each function names one
// controller, not its family, so other boards of the family do not match.
const char* FirstStripeDefaultsControllerName()
{
    return "ATTR_VALUE_CONTROLLER_NAME_CALFORD";
}

// Must differ from the first name, or a caller could not tell the two sets of defaults apart by
// controller.
const char* SecondStripeDefaultsControllerName()
{
    return "ATTR_VALUE_CONTROLLER_NAME_SALMOUTH";
}

// Upper-case hexadecimal without a prefix, unlike the decimal text in kBoards, so the two forms
// cannot be compared directly. 0x1F3A191A is 523901210, the SELDEN row there.
const char* ReversedLogicalIdentifierSubsystemId()
{
    return "1F3A191A";
}

// Looked up by family attribute, not by controller name; the family comes from the board's row.
std::span<const ControllerChip> ControllerChips()
{
    return kChips;
}


// Several products map to one group key. Search the first column for the product and take the
// second as the key for later lookups, with its trailing spaces kept.
std::span<const EnclosureGroupRow> EnclosureGroupRows()
{
    return kEnclosureGroups;
}

// None of the product names or keys in the enclosure tables starts with these letters, so a prefix
// test does not overlap with a table lookup.
const char* InternalEnclosurePrefix()
{
    return "ORI";
}

const char* ExternalEnclosurePrefix()
{
    return "ORX";
}

// Must equal the second column of kEnclosureGroups to the character, the two trailing spaces
// included; a trimmed copy would no longer match the group rows.
const char* InternalVariantGroupKey()
{
    return "OR INTERNAL BP  ";
}

// Only "OR-JBOD-24      " maps to this key. It ends in one space, since its text is a character
// longer than the internal key.
const char* ExternalVariantGroupKey()
{
    return "OR EXTERNAL BOX ";
}

// Accepts group keys as well as product names, so a product without a row, such as "SXB24 IOM B
// ", can still be named through its group.
std::span<const EnclosureName> EnclosureMarketingNames()
{
    return kEnclosureMarketingNames;
}

// Needs the product name. A name already replaced by its group key no longer finds a row.
std::span<const EnclosureName> SepMarketingNames()
{
    return kSepMarketingNames;
}

// The entries have no padding; trim the product name before comparing.
std::span<const char* const> SevenSlotEnclosureModels()
{
    return kSevenSlotModels;
}

// Lacks the four trailing spaces of the group key "SXB24 FAMILY    ", so it matches a trimmed key
// or a prefix, not the table text as it stands.
const char* TwentyTwoSlotEnclosureModel()
{
    return "SXB24 FAMILY";
}

// Here the padding belongs to the text: a trimmed "SXB12 ENCL" is not equal to the entry.
std::span<const char* const> ConfigurationModeEnclosureProducts()
{
    return kConfigurationModeProducts;
}

std::span<const char* const> ZoningEnclosureProducts()
{
    return kZoningProducts;
}

const char* ExpanderCardName()
{
    return kExpanderCardName;
}

// Compare group keys as well as product names against this list, since it holds both.
std::span<const char* const> RecordEnclosureNames()
{
    return kRecordEnclosureNames;
}


// A table separate from ControllerBoards; an adapter from here has to be looked up here.
std::span<const HostBusAdapterModel> HostBusAdapterModels()
{
    return kHostBusAdapterModels;
}

namespace {

// The last element closes the list and is not a model, so new models go in front of it.
constexpr const char* kSanitizeWhitelist[] = {
    "OSS0400SBKA", "OSS0800SBKA", "OSS1600SBKA", "OSS3200SBKA", "OSS0480SMWA", "OSS0960SMWA", "OSS1920SMWA",
    "OSS3840SMWA", "OSS7680SMWA", "OSA0240SRIA", "OSA0480SRIA", "OSA0960SRIA", "OSA1920SRIA", "OSA3840SRIA",
    "OSA0400SMUA", "OSA0800SMUA", "OSA1600SMUA", "OHS1200SENA", "OHS2400SENA", "",
};
// 19 models and the closing element make 20. Adding or removing a model without changing the
// constant stops the build, which keeps the published count in step with the table.
static_assert(std::size(kSanitizeWhitelist) == kSanitizeWhitelistModelCount + 1);

// "ATA" is padded to eight characters and the model follows directly, so a key to compare with
// must be built with the same padding. The fourth revision stands apart from the three in the
// braces and is not one of them.
constexpr FirmwareQuirk kMinimumFirmwareQuirk{"ATA     OSA0480GQRK", {"QR01", "QR02", "QR03"}, "QR04"};

} // namespace

// The span has 20 elements, one more than kSanitizeWhitelistModelCount. A loop over it must stop
// before the last one, or bound itself by the constant.
std::span<const char* const> SanitizeWhitelist()
{
    return kSanitizeWhitelist;
}

// Refers to a constant with static storage, so callers may keep the reference and need not copy
// the record.
const FirmwareQuirk& MinimumFirmwareQuirk()
{
    return kMinimumFirmwareQuirk;
}

const char* LocationHintControllerName()
{
    return "ATTR_VALUE_CONTROLLER_NAME_SELHOLM";
}

} // namespace Common::ProductData
