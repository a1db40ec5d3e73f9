/*
 * Holds the text of the command line's built-in help as a constant table and hands it out
 * read-only. Each row describes one command, setting or topic in seven positional columns, and
 * nothing here searches, formats or checks them. The keyword columns are partly assembled at
 * compile time from shared word groups, which are undefined again once the table is complete. The
 * table itself is private to this translation unit, so callers reach it through the single
 * accessor at the end. No state changes at run time and no call has to come first.
 */
#include "app/cli/help/HelpTable.h"

#include <array>

namespace VWDCML_PRIVATE {

namespace {

// The device-word groups that many rows' keywords begin with.
#define CTRL_WORDS " controller controllers \"array controller\" ctrl"
// Begins with a blank and ends without one, so it can stand first in a keyword column or follow
// another word. In row 64, "reenablecache" LD_WORDS " cache ..." becomes "reenablecache logical
// drive ... ldcache cache ..."; without the leading blank the first two words would fuse into
// "reenablecachelogical". The literal after the group must bring its own leading blank for the
// same reason. A word added here reaches the ten rows that use the group, but not rows such as 82
// and 88, which target logical drives with keywords of their own.
#define LD_WORDS " logical drive logicaldrive logicaldrives ld volume disk ldcache"
// This has to be a macro that expands to a string literal: the compiler joins only adjacent
// literals, so a named constant could not be followed by " led blink ..." in a row. The list
// carries both the spaced form, "physical drive", and the joined "physicaldrive", besides the
// short forms pd and ssdpd that row 25 lists as shorthand. Six rows take the group: 1, 10, 11, 13,
// 19 and 68. Rows 49, 50 and 101 also target physical drives but spell out their keywords, so a
// new synonym has to be added to them separately.
#define PD_WORDS " physical drive drives physicaldrive physicaldrives pd ssdphysicaldrive ssdpd"
// Used by rows 22 to 24, which share the show command and differ in the words that follow. Row 24
// appends a single blank, so its keywords are just " show display print "; the word erasepattern
// appears in its other columns. Rows about showing one particular thing, such as 26, 32 and 36, do
// not take this group. Joined keyword strings can hold blanks at the ends and doubled ones inside,
// as where row 5 puts " " between two groups, so the number of blanks carries no meaning in the
// data.
#define SHOW_WORDS " show display print"

// Columns: keywords, description, examples, target, command, syntax,
// mixed-mode examples.
const std::array<HelpRowText, 106> kRows = {{
    // 1
    {PD_WORDS " add shared spare expand array spares modifyparitygroups sparetype ",
     "The add command adds a physical drive or spare to the specified array or logical drive. Adding physical "
     "drives is the same as expanding an array. The forced parameter represses warning message prompts.\n"
     "The sparetype keyword allows the user to specify the spare type as dedicated or autoreplace. Defaults to "
     "dedicated. A dedicated spare temporarily takes over for a failed drive and can be shared between arrays. An "
     "autoreplace spare replaces a failed drive and cannot be shared between arrays.\n",
     "controller slot=5 array A add drives=1:1-1:5\n"
     "controller slot=5 array A add drives=1I:1:1,1I:1:2,1I:1:3\n"
     "controller slot=5 array A add spares=allunassigned sparetype=autoreplace\n"
     "controller slot=5 array A add spares=2e:1:5 spareactivationmode=predictive\n"
     "ctrl slot=5 logicaldrive 1 add drives=1:8\n"
     "controller slot=5 array A add drives=1I:1:1,1I:1:2,1I:1:3 modifyparitygroups=yes\n"
     "controller slot=1 array A add spares=1e:1:5 sparetype=dedicated\n"
     "controller slot=1 array A add spares=1e:1:5 sparetype=autoreplace",
     "can be any valid individual array or logical drive target.", "add",
     "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n"
     "[spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]\n"
     "[sparetype=dedicated|autoreplace]\n"
     "[modifyparitygroups=yes|no][forced]",
     ""},
    // 2
    {LD_WORDS " arrayaccelerator aa caching cache accelerator enable disable ",
     "The arrayaccelerator (caching) setting enables or disables the controller's cache for the logical drive. "
     "Disabling it lets the controller's cache serve the other logical drives.",
     "controller slot=3 logicaldrive 1 modify arrayaccelerator=enable\n"
     "controller slot=3 logicaldrive 2 modify caching=disable",
     "can be any valid logical drive.", "modify", "[arrayaccelerator=enable|disable|?] [caching=enable|disable|?]", ""},
    // 3
    {CTRL_WORDS " cacheratio cr cache ratio read write accelerator ",
     "The cacheratio setting divides the controller's cache between reads and writes, as a read percentage and a "
     "write percentage. Use \"?\" to list the ratios the controller offers.",
     "controller slot=3 modify cacheratio=25/75\ncontroller slot=3 modify cacheratio=?", "can be any valid controller.",
     "modify", "[cacheratio=readpercent/writepercent|?]", ""},
    // 4
    {LD_WORDS " max boot create array size type drives raid stripsize stripesize sectors arrayaccelerator caching "
              "drivetype parity paritygroup parallelscsi numberparitygroup parityinitializationmethod rapid "
              "ssdorrinpath ssdoverprovisioningoptimization opo plaintextvolume writepolicy ",
     "The create command makes a new logical drive, a new array or a logical-drive cache. Without drives, a "
     "logical drive is made on the unused space of the targeted array; with drives=, a new array is made of them "
     "first. The size is in MB unless \"max\" or \"maxmbr\" is given; raid, stripsize and the other parameters "
     "default to the best values the controller offers. Use \"?\" on a parameter to list its values.",
     // Each example fits on its line of the help: wrapped, a parameter
     // would stand alone and read as a command of its own.
     "ctrl slot=5 create type=ld drives=1:1,1:2 raid=1\n"
     "ctrl slot=5 create type=ld drives=1I:1:1-1I:1:4 raid=5 size=10000\n"
     "ctrl slot=5 create type=ld drives=allunassigned raid=60 numberparitygroups=2\n"
     "ctrl slot=5 array A create type=ld size=max raid=0 stripsize=128 sectors=32\n"
     "ctrl slot=5 create type=ld drives=1:5,1:6 raid=1 arrayaccelerator=disable\n"
     "ctrl slot=5 array A create type=ld raid=5 parityinitializationmethod=rapid\n"
     "ctrl slot=5 create type=arrayr0 drives=1I:1:5\n"
     "ctrl slot=5 create type=ldcache drives=1I:1:7 datald=1 writepolicy=writeback",
     "can be any valid controller, or an array when the new logical drive uses the array's free space.", "create",
     "type=ld|ldcache|arrayr0\n"
     "[drives=[#:]#:#,[#:]#:#-[#:]#:#,...|allunassigned]\n"
     "[raid=0|1|1ktw|1+0|1+0ktw|5|50|6|60|?] [size=#|min|max|maxmbr|?]\n"
     "[stripsize=#|default|?] [sectors=32|63|default|?]\n"
     "[arrayaccelerator=enable|disable|?] [caching=enable|disable|?]\n"
     "[drivetype=sas|saslogical|sata|satalogical|ss_sas|ss_sata|?]\n"
     "[parityinitializationmethod=default|rapid|?] [numberparitygroups=#|?]\n"
     "[ssdorrinpath=enable|disable|?] [plaintextvolume=yes|no]\n"
     "[ssdoverprovisioningoptimization=on|off|?] [datald=#]\n"
     "[writepolicy=writethrough|writeback] [forced]",
     ""},
    // 5
    {CTRL_WORDS " " LD_WORDS " kill delete remove array take off disconnect clear configuration ",
     "The delete command deletes part of an existing configuration. If performing a clear configuration of the "
     "entire controller (i.e. ctrl slot=1 delete), the \"override\" option may be specified to allow mounted "
     "volumes to be removed.",
     "controller slot=5 delete\ncontroller slot=5 array A delete forced\ncontroller slot=1 logicaldrive 2 delete\n"
     "controller slot=5 delete override\ncontroller slot=5 delete forced override",
     "can be any valid individual controller, array or logical drive target. If the forced parameter is not "
     "present, the user will be prompted before deletion. If the forced parameter is present there will be no "
     "prompt. \n"
     "NOTE: Deleting the last logical drive in an array will cause the array to be deleted as well. \n"
     "WARNING: Deleting an array can cause other array letters to become renamed. E.g. Deleting array A from "
     "arrays A,B,C will result in two remaining arrays A,B not B,C.",
     "delete", "[forced] [override]", ""},
    // 6
    {CTRL_WORDS " drivewritecache dwc drive write cache physical ",
     "The drivewritecache setting enables or disables the write cache of the physical drives attached to the "
     "controller. Enabling it can improve write performance, but data in the drives' caches can be lost when "
     "power fails.",
     "controller slot=1 modify drivewritecache=enable\ncontroller slot=1 modify dwc=?", "can be any valid controller.",
     "modify", "[drivewritecache=enable|disable|?] [forced]", ""},
    // 7
    {CTRL_WORDS " expandpriority ep expand priority expansion ",
     "The expandpriority setting sets the priority of array expansions against the controller's other work.",
     "controller slot=3 modify expandpriority=high", "can be any valid controller.", "modify",
     "[expandpriority=high|medium|low|?]", ""},
    // 8
    {LD_WORDS " extend size grow larger capacity ",
     "Extending a logical drive grows it into free space of its array. The size is the new total size in MB, or "
     "\"max\" for all the free space. Data on the logical drive is kept, but the operating system must grow its "
     "own partitions.",
     "controller slot=3 logicaldrive 1 modify size=20000\ncontroller slot=3 logicaldrive 1 modify size=max forced",
     "can be any valid logical drive.", "modify", "[size=#|max|?] [forced]", ""},
    // 9
    {"forced force repress ignore warning messages ",
     "Certain commands produce warning prompt(s) that require user input. The forced parameter represses the "
     "warning prompt(s).",
     "ctrl slot=3 array A delete forced", "can be any valid device that supports the forced parameter.", "<command>",
     "[parameters] [forced]", ""},
    // 10
    {PD_WORDS " led blink identify locate light duration ",
     "The led setting blinks the LEDs of the targeted devices so that they can be found in the server. The "
     "duration is in seconds; without it, the LEDs blink for an hour or until turned off.",
     "controller slot=3 array A modify led=on\ncontroller slot=3 physicaldrive 1I:1:3 modify led=on duration=3600\n"
     "controller slot=3 modify led=off",
     "can be any valid controller, array, logical drive or physical drive.", "modify", "[led=on|off] [duration=#]", ""},
    // 11
    {PD_WORDS " replace array transform new ",
     "Replacing the drives of an array moves its data onto the given drives. The new drives must be unassigned, as "
     "many as the old ones and at least as large.",
     "controller slot=3 array A modify drives=1I:1:5-1I:1:8", "can be any valid array.", "modify",
     "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...] [forced]", ""},
    // 12
    {"spares spare standby hot array replace ",
     "The spares setting replaces the spare drives of an array with the drives listed.",
     "controller slot=3 array A modify spares=1I:1:6,1I:1:7", "can be any valid array.", "modify",
     "[spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]", ""},
    // 13
    {PD_WORDS " spares movement move array swap ",
     "Drive movement moves an array's data and spare drives onto other drives in one step. Give the drives and the "
     "spares the array will have afterwards.",
     "controller slot=3 array A modify drives=1I:1:5,1I:1:6 spares=1I:1:7", "can be any valid array.", "modify",
     "[drives=[#:]#:#,[#:]#:#,...] [spares=[#:]#:#,[#:]#:#,...] [forced]", ""},
    // 14
    {LD_WORDS " newarray move transform array relocate ",
     "Moving a logical drive takes it from its array to another existing array (newarray=) or to a new array "
     "made of the listed unassigned drives (drives=).",
     "controller slot=3 logicaldrive 2 modify newarray=B\ncontroller slot=3 logicaldrive 2 modify drives=1I:1:5,1I:1:6",
     "can be any valid logical drive.", "modify",
     "[newarray=<id>] | [drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...] [forced]", ""},
    // 15
    {"array move transform modifyparitygroups drives relocate ",
     "Moving an array takes all its logical drives to the listed drives. With modifyparitygroups=yes the parity "
     "groups of its RAID 50 and RAID 60 logical drives may change to suit the new drive count.",
     "controller slot=3 array A modify drives=1I:1:5-1I:1:8 modifyparitygroups=yes", "can be any valid array.",
     "modify", "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...] [modifyparitygroups=yes|no] [forced]", ""},
    // 16
    {LD_WORDS " migrate raid level stripsize stripesize ss transform ",
     "Migrating a logical drive changes its RAID level, its strip size or both while its data stays available. "
     "Use \"?\" to list the levels and strip sizes the logical drive can move to.",
     "controller slot=3 logicaldrive 1 modify raid=5\ncontroller slot=3 logicaldrive 1 modify raid=6 stripsize=256\n"
     "controller slot=3 logicaldrive 1 modify stripsize=?",
     "can be any valid logical drive.", "modify", "[raid=0|1|1ktw|1+0|1+0ktw|5|50|6|60|?] [stripsize=#|default|?]",
     ""},
    // 17
    {CTRL_WORDS " rebuildpriority rp rebuild priority ",
     "The rebuildpriority setting sets the priority of rebuilds against the controller's other work.",
     "controller slot=3 modify rebuildpriority=high", "can be any valid controller.", "modify",
     "[rebuildpriority=high|mediumhigh|medium|low|?]", ""},
    // 18
    {LD_WORDS " reenable failed recover restart ",
     "Re-enabling a failed logical drive puts it back into use. Data on it may have been lost: the prompt says so "
     "unless the forced parameter is given.",
     "controller slot=3 logicaldrive 1 modify reenable forced", "can be any valid logical drive.", "modify",
     "reenable [forced]", ""},
    // 19
    {PD_WORDS " remove array shrink ",
     "The remove drives command takes the listed data drives out of an array, moving its logical drives onto the "
     "drives that remain.",
     "controller slot=3 array A remove drives=1I:1:4\ncontroller slot=3 array A remove drives=1I:1:3-1I:1:4 forced",
     "can be any valid array.", "remove", "[drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...] [forced]", ""},
    // 20
    {"spares spare standby hot array ", "The remove spares command takes the listed spare drives away from an array.",
     "controller slot=3 array A remove spares=1I:1:6\ncontroller slot=3 array all remove spares=all",
     "can be any valid array.", "remove", "[spares=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|all]", ""},
    // 21
    {CTRL_WORDS " rescan system refresh ", "The rescan command detects newly added controllers.", "rescan",
     "does not need to be specified for this operation because rescan operates at the top level to discover new "
     "controllers.",
     "rescan", "", ""},
    // 22
    {SHOW_WORDS " config layout detail verbose",
     "The show command outputs information about the specified device. To force a more detailed and verbose "
     "output, specify the \"detail\" parameter. To see the configuration, which includes the targeted device "
     "along with all of the devices that it aggregates, specify the \"config\" parameter.",
     "ctrl ch=\"lab 3\" show config detail",
     "can be any valid device except when using the \"config\" or \"ssdinfo\" parameter. In these cases, the "
     "specified target must be a controller.",
     "show", "[config] [detail] | [ssdinfo] [detail|summary] [erasepattern=]", ""},
    // 23
    {SHOW_WORDS " status state health ok failed ",
     "The show status command outputs the status of the specified devices in one line each.",
     "controller all show status\ncontroller slot=3 physicaldrive all show status", "can be any valid device.", "show",
     "status", ""},
    // 24
    {SHOW_WORDS " ",
     "The erasepattern parameter lists the erase patterns that the targeted physical drives support, or shows "
     "whether they support one given pattern.",
     "controller slot=3 physicaldrive allunassigned show erasepattern=?\n"
     "controller slot=3 physicaldrive 1I:1:5 show erasepattern=zero",
     "can be any valid physical drive.", "show",
     "erasepattern=?|zero|random_zero|random_random_zero|\ncrypto|block|overwrite", ""},
    // 25
    {"shorthand short hand abbreviations shortcut abbreviation ",
     "Shorthand symbols can be used wherever regular target and command keywords are used in order to save "
     "keystrokes.",
     "aa   = arrayaccelerator\nau  = allunassigned\nca   = caching\ncm   = configurationmode\ncr   = cacheratio\n"
     "cs   = consolidatespace\nctrl = controller\ndpo  = degradedperformanceoptimization\ndwc  = drivewritecache\n"
     "dt   = drivetype\nenc  = enclosure\nep   = expandpriority\nes   = elevatorsort\nhm   = hbamode\n"
     "irp  = inconsistencyrepairpolicy\nlat  = latency\nld   = logicaldrive\nmnpd = mnpdelay\n"
     "nbwc = nobatterywritecache\npd   = physicaldrive\npim  = parityinitializationmethod\n"
     "ppto = postprompttimeout\nps   = parallelscsi\npssc = parallelsurfacescancount\nqd   = queuedepth\n"
     "r1wb = raid1writebuffering\nrm   = raidmode\nrp   = rebuildpriority\nsaen = surfaceanalysiseventnotify\n"
     "sam  = spareactivationmode\nssd  = surfacescandelay\nssdopo  = ssdoverprovisioningoptimization\n"
     "ssdpd  = ssdphysicaldrive\nssm  = surfacescanmode\nsn   = serialnumber\nss   = stripsize\n"
     "td   = tapedrive\nwfcr = waitforcacheroom\neoe  = exitonerror\nx    = exit\n",
     "", "target", "", ""},
    // 26
    {"tapedrive tapedrives td tape ",
     "The show command on tape drives outputs the tape drives attached to the controller.",
     "controller slot=3 tapedrive all show\ncontroller slot=3 tapedrive all show detail",
     "can be any valid tape drive.", "show", "[detail]", ""},
    // 27
    {CTRL_WORDS "  diag ",
     "The diag command writes a diagnostic report of the targeted controllers into a zip file. The ris parameter "
     "adds the controller's reserved information sector. logs=on writes the controller's serial log into the file "
     "instead of a report, and takes none of the report's parameters.",
     "controller all diag file=report.zip\ncontroller slot=3 diag file=report.zip ris=on\n"
     "controller slot=3 diag file=logs.zip logs=on",
     "can be any valid controller.", "diag", "file=<filename> [ris=on|off] [logs=on|off] [ssdrpt=on|off]", ""},
    // 28
    {CTRL_WORDS " surfacescandelay ssd surface scan delay idle ",
     "The surfacescandelay setting sets how many seconds the controller stays idle before it scans the surfaces "
     "of its drives for defects; 0 turns the scan off.",
     "controller slot=3 modify surfacescandelay=3", "can be any valid controller.", "modify", "[surfacescandelay=#|?]",
     ""},
    // 29
    {CTRL_WORDS " surfacescanmode ssm surface scan mode idle high ",
     "The surfacescanmode setting decides when the controller scans its drives' surfaces: while idle, always at "
     "high priority, or never.",
     "controller slot=3 modify surfacescanmode=idle surfacescandelay=5", "can be any valid controller.", "modify",
     "[surfacescanmode=disable|idle|high|?] [surfacescandelay=#]", ""},
    // 30
    {CTRL_WORDS " parallelsurfacescancount pssc parallel surface scan count ",
     "The parallelsurfacescancount setting sets how many drives the controller scans at the same time.",
     "controller slot=3 modify parallelsurfacescancount=2", "can be any valid controller.", "modify",
     "[parallelsurfacescancount=#|?]", ""},
    // 31
    {"set implicit target ",
     "The clear target command clears the implicit target, so that every command names its target again.",
     "clear target", "", "target", "clear target", ""},
    // 32
    {"set implicit target ", "The show target command outputs the implicit target, if one is set.", "show target", "",
     "target", "show target", ""},
    // 33
    {"set implicit target ",
     "The target command allows you to set the <target> once and implicitly use it without having to enter it "
     "again. If the underlying target identifier changes or if the hardware physically disappears, set target "
     "will have to be reset before it can be used again. For example, if \"set target ctrl ch=abc\" is entered "
     "and later the chassis name is changed to \"xyz\", then the command \"set target ch=xyz\" is needed before "
     "implicit targeting will work without generating an error message. This command is not supported outside of "
     "the ARVOCLI console. The implicit target will only be used if no <target> is entered.",
     "set target ctrl slot=3", "can be any valid device.", "target", "set target <target>", ""},
    // 34
    {"serialnumber slot all allunassigned # target device nonoa first index osname ",
     "<target> is of format:\n"
     "   [controller all|slot=#|serialnumber=#|index=#|first|nonoa ]\n"
     "   [array all|<id>]\n"
     "   [physicaldrive all|allunassigned|port=xx|status=[ok|failed]|[#:]#:#|[#:]#:#-[#:]#:#]\n"
     "   [logicaldrive all|osname=<OSDEVICENAME>|status=[ok|failed]|#]\n"
     "\n"
     "   all = All devices of the kind\n"
     "   slot = Adapter slot number\n"
     "   serialnumber = Adapter serial number\n"
     "   chassisserialnumber = Chassis serial number\n"
     "   nonoa = Non Orrin Array controllers",
     "controller all <command> [param[=value]]\n"
     "controller slot=5 <command> [param[=value]]\n"
     "controller serialnumber=P21DA2322S <command> [param[=value]]\n"
     "controller chassisserialnumber=E04DX1G7 <command> [param[=value]]\n"
     "controller index=1 <command> [param[=value]]\n"
     "controller first <command> [param[=value]]\n"
     "controller nonoa <command> [param[=value]]\n"
     "controller slot=5 array A <command> [param[=value]]\n"
     "controller slot=5 array all <command> [param[=value]]\n"
     "controller slot=5 physicaldrive 1:0 <command> [param[=value]]\n"
     "controller slot=5 physicaldrive 1E:1:1 <command> [param[=value]]\n"
     "controller slot=5 physicaldrive 1E:1:1-1E:1:4 <command> [param[=value]]\n"
     "controller slot=5 physicaldrive all <command> [param[=value]]\n"
     "controller slot=5 physicaldrive allunassigned <command> [param[=value]]\n"
     "controller slot=5 physicaldrive port=1I <command> [param[=value]]\n"
     "controller slot=5 physicaldrive status=failed <command> [param[=value]]\n"
     "controller slot=5 logicaldrive 2 <command> [param[=value]]\n"
     "controller slot=5 logicaldrive all <command> [param[=value]]\n"
     "controller slot=5 logicaldrive status=ok <command> [param[=value]]\n"
     "controller slot=5 logicaldrive osname=/dev/sda show\n"
     "ctrl index=1 show\n"
     "ctrl first show",
     "", "<command>", "[param[=value]]", ""},
    // 35
    {"set view logical physical grouping layout ",
     "The view setting decides how device lists are grouped: by array (logical) or by enclosure (physical). It "
     "lasts until it is set again.",
     "set view=physical\nset view=logical", "", "target", "set view=logical|physical", ""},
    // 36
    {"view logical physical grouping layout ", "The show view command outputs the present view setting.", "show view",
     "", "target", "show view", ""},
    // 37
    {"set exitonerror eoe exit error stop ",
     "The exitonerror setting ends the console after the first command that fails. It is used by scripts that "
     "pass commands to the console's input; the console's -exitonerror switch sets it at start.",
     "set exitonerror=enable", "", "target", "set exitonerror=enable|disable", ""},
    // 38
    {"exitonerror eoe exit error stop ", "The show exitonerror command outputs the exitonerror setting.",
     "show exitonerror", "", "target", "show exitonerror", ""},
    // 39
    {"configurationmode cm sep enclosure processor automatic manual ",
     "The configurationmode setting of an enclosure processor chooses how its bays are configured, by mode "
     "number. Use \"?\" to list the modes the enclosure processor offers.",
     "controller slot=3 sep 20 modify configurationmode=1", "can be any valid SEP.", "modify",
     "[configurationmode=0|1|2|3|4|5|6|7|?]", ""},
    // 40
    {"sep seps enclosure processor ",
     "Outputs the enclosure processors (SEPs) of the controller and their firmware revisions.",
     "controller slot=3 sep all show\ncontroller slot=3 sep 20 show detail",
     "can be any valid controller or enclosure.", "", "sep all show [detail]", ""},
    // 41
    {CTRL_WORDS " degradedperformanceoptimization dpo degraded performance optimization ",
     "The degradedperformanceoptimization setting lets the controller favour the speed of reads from degraded "
     "RAID 5 logical drives.",
     "controller slot=3 modify dpo=enable", "can be any valid controller.", "modify",
     "[degradedperformanceoptimization=enable|disable|?]", ""},
    // 42
    {CTRL_WORDS " elevatorsort es elevator sort order ",
     "The elevatorsort setting lets the controller reorder the requests it sends to its drives to shorten head "
     "movement.",
     "controller slot=3 modify elevatorsort=disable", "can be any valid controller.", "modify",
     "[elevatorsort=enable|disable|?]", ""},
    // 43
    {CTRL_WORDS " inconsistencyrepairpolicy irp inconsistency repair policy parity ",
     "The inconsistencyrepairpolicy setting lets the surface scan repair parity and mirror data that disagree.",
     "controller slot=3 modify irp=enable", "can be any valid controller.", "modify",
     "[inconsistencyrepairpolicy=enable|disable|?]", ""},
    // 44
    {CTRL_WORDS " queuedepth qd queue depth automatic ",
     "The queuedepth setting limits how many requests the controller keeps outstanding on each drive.",
     "controller slot=3 modify queuedepth=automatic\ncontroller slot=3 modify qd=16", "can be any valid controller.",
     "modify", "[queuedepth=2|4|8|16|32|automatic|?]", ""},
    // 45
    {CTRL_WORDS " postprompttimeout ppto post prompt timeout boot ",
     "The postprompttimeout setting sets how many seconds the controller's start-up prompt waits for a key.",
     "controller slot=3 modify postprompttimeout=10", "can be any valid controller.", "modify",
     "[postprompttimeout=0-255|?]", ""},
    // 46
    {CTRL_WORDS " mnpdelay mnpd monitor performance delay minutes ",
     "The mnpdelay setting sets, in minutes, how long the controller's performance monitor waits between its "
     "readings; 0 turns it off.",
     "controller slot=3 modify mnpdelay=60", "can be any valid controller.", "modify", "[mnpdelay=0-1440|?]", ""},
    // 47
    {CTRL_WORDS " nobatterywritecache nbwc battery capacitor write cache ",
     "The nobatterywritecache setting lets the controller use its write cache without a charged battery or "
     "capacitor. Data in the cache can then be lost when power fails.",
     "controller slot=3 modify nbwc=enable", "can be any valid controller.", "modify",
     "[nobatterywritecache=enable|disable|?]", ""},
    // 48
    {CTRL_WORDS " enableeraseddrive erased drive enable reuse ",
     "Makes a physical drive whose erase has finished usable again.",
     "controller slot=3 physicaldrive 1I:1:5 modify enableeraseddrive", "can be any valid physical drive.", "modify",
     "enableeraseddrive", ""},
    // 49
    {"erase erasepattern unrestricted wipe zero random crypto sanitize physical ",
     "The erase parameter erases the targeted unassigned physical drives with the given pattern. Use "
     "erasepattern=? to list the patterns a drive supports. Sanitize patterns may need unrestricted=on.",
     "controller slot=3 physicaldrive 1I:1:5 modify erase erasepattern=zero\n"
     "controller slot=3 physicaldrive 1I:1:5,1I:1:6 modify erase erasepattern=crypto unrestricted=on",
     "can be any valid physical drive.", "modify",
     "erase [erasepattern=?|zero|random_zero|random_random_zero|\n"
     "crypto|block|overwrite] [unrestricted=on|off]",
     ""},
    // 50
    {"stoperase erase stop abort cancel physical ", "Stops an erase that is running on the targeted drives.",
     "controller slot=3 physicaldrive 1I:1:5 modify stoperase", "can be any valid physical drive.", "modify",
     "stoperase", ""},
    // 51
    {CTRL_WORDS " waitforcacheroom wfcr wait cache room ",
     "The waitforcacheroom setting makes writes wait for room in the write cache instead of going to the drives "
     "directly.",
     "controller slot=3 modify wfcr=enable", "can be any valid controller.", "modify",
     "[waitforcacheroom=enable|disable|?]", ""},
    // 52
    {CTRL_WORDS " surfaceanalysiseventnotify saen surface analysis event notify notification ",
     "The surfaceanalysiseventnotify setting makes the controller report the events of its surface scans.",
     "controller slot=3 modify saen=enable", "can be any valid controller.", "modify",
     "[surfaceanalysiseventnotify=enable|disable|?]", ""},
    // 53
    {CTRL_WORDS " raid1writebuffering r1wb raid1 mirror write buffering ",
     "The raid1writebuffering setting lets the controller buffer writes to RAID 1 logical drives.",
     "controller slot=3 modify r1wb=enable", "can be any valid controller.", "modify",
     "[raid1writebuffering=enable|disable|?]", ""},
    // 54
    {CTRL_WORDS " bootcontroller boot primary startup ", "Makes the controller the one the server boots from.",
     "controller slot=3 modify bootcontroller=enable", "can be any valid controller.", "modify",
     "[bootcontroller=enable|disable|?]", ""},
    // 55
    {CTRL_WORDS " bootvolume boot volume primary secondary ",
     "This option is used to designate primary and secondary boot volumes from local and remote logical volumes, "
     "or physical drives discovered by the currently selected controller.  To clear the settings the controller may "
     "be targeted along with the \"none\" option.\n\n",
     "controller slot=1 ld 1 modify bootvolume=primary\ncontroller slot=1 modify bootvolume=none\n"
     "controller slot=1 ld 1 modify bootvolume=none",
     "can be any valid logical volume, physical drive, or controller..", "modify",
     "[bootvolume=primary|secondary|none|?]",
     "controller slot=1 pd CN0:1:1 modify bootvolume=primary\ncontroller slot=1 pd cn0:1:1 modify bootvolume=none"},
    // 56
    {"ssdorrinpath orrinpath ssd path bypass array ",
     "The ssdorrinpath setting sends the I/O of an array of solid-state drives past the controller's cache, "
     "straight to the drives.",
     "controller slot=3 array A modify ssdorrinpath=enable", "can be any valid array.", "modify",
     "[ssdorrinpath=enable|disable|?]", ""},
    // 57
    {"enclosure enclosures enc box chassis ",
     "Outputs the enclosures of the controller, with their bays, fans, power supplies and temperature sensors in "
     "detail.",
     "controller slot=3 enclosure all show\ncontroller slot=3 enclosure 1I:1 show detail", "", "target",
     "controller slot=# enclosure all|<port:box>|serialnumber=# show [detail]", ""},
    // 58
    {"page pagination paginat e",
     "Allows the information to be paginated to fit within the number of rows of the terminal (LINUX only).",
     "arvocli -page", "", "", "arvocli -page", ""},
    // 59
    {"version ver about ", "Displays the current version of the application and other software layers", "version", "",
     "", "version", ""},
    // 60
    {"ssdinfo ssd solid state wear endurance life summary ",
     "Outputs the wear of the solid-state drives of the controller, with the estimated life remaining; summary "
     "gives the totals alone.",
     "controller all show ssdinfo\ncontroller slot=3 show ssdinfo detail\ncontroller slot=3 show ssdinfo summary",
     "can be any valid controller.", "show ssdinfo", "[detail|summary]", ""},
    // 61
    {CTRL_WORDS " spareactivationmode sam spare activation mode failure predictive ",
     "The spareactivationmode setting decides when spares take over: when a drive fails, or already when a "
     "drive predicts its failure.",
     "controller slot=3 modify spareactivationmode=predictive", "can be any valid controller.", "modify",
     "[spareactivationmode=failure|predictive|?]", ""},
    // 62
    {"readcache read cache ahead operating system ",
     "The readcache option sets the size of the controller's split read cache in MB, or turns it off. It is "
     "available only when the program runs offline.",
     "controller slot=3 modify readcache=256", "", "", "modify readcache=64|128|256|disable", ""},
    // 63
    {"autoconfig automatic configuration unconfigured default ",
     "Configures every controller that has no configuration with its default logical drives.", "autoconfig", "", "",
     "autoconfig", ""},
    // 64
    {"reenablecache" LD_WORDS " cache accelerator lost data ",
     "Re-enables the cache of logical drives whose cache was turned off after the controller lost cached data.",
     "controller slot=3 reenablecache", "can be any valid controller.", "reenablecache", "", ""},
    // 65
    {"setcache" LD_WORDS " cache accelerator per ",
     "The setcache command flushes the controller's cache and turns it off (flushdisable), or flushes it and "
     "keeps it on (flushenable). Use \"?\" to list the actions the controller offers.",
     "controller slot=3 setcache action=flushdisable\ncontroller slot=3 setcache action=?",
     "can be any valid controller.", "setcache", "action=flushdisable|flushenable|?", ""},
    // 66
    {"heal degraded array repair replace ",
     "The heal command rebuilds a degraded array onto the listed unassigned drives in place of its failed ones.",
     "controller slot=3 array A heal drives=1I:1:7", "can be any valid array.", "heal",
     "drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#,...|allunassigned", ""},
    // 67
    {"consolidatespace cs consolidate space free array ",
     "Moves the logical drives of an array together so that its free space becomes one piece.",
     "controller slot=3 array A modify consolidatespace", "can be any valid array.", "modify",
     "consolidatespace [forced]", ""},
    // 68
    {PD_WORDS " disablepd disable failed take offline ",
     "Takes the targeted physical drive out of use, as if it had failed.",
     "controller slot=3 physicaldrive 1I:1:5 modify disablepd forced", "can be any valid physical drive.", "modify",
     "disablepd [forced]", ""},
    // 69
    {"sparetype dedicated autoreplace spare array ",
     "The sparetype setting decides whether the spares of an array are dedicated (shared between arrays, released "
     "after a rebuild) or autoreplace (kept by the array that used them).",
     "controller slot=3 array A modify sparetype=autoreplace", "can be any valid array.", "modify",
     "[sparetype=dedicated|autoreplace|?]", ""},
    // 70
    {"encrypt encrypted secure data rest overview crypto user ",
     "Encryption on the controller protects data at rest: the controller encrypts logical drives with keys kept "
     "by the controller (local key manager) or by a remote key manager. Set it up with enableencryption, log in "
     "as the crypto user to change it, and use help on each command for its details.",
     "controller slot=3 enableencryption encryption=on eula=yes masterkey=examplekey01 localkeymanagermode=on "
     "mixedvolumes=on password=Made-Up-1",
     "can be any valid controller.", "target", "<target> enableencryption | login | setpasswd | ...", ""},
    // 71
    {"expresslocalencryption express local quick setup ",
     "Turns encryption on with the local key manager in one step, choosing a master key for the controller.",
     "controller slot=3 expresslocalencryption eula=yes", "can be any valid controller.", "target",
     "<target> expresslocalencryption eula=yes [encryptplaintext=yes] [forced]", ""},
    // 72
    {"enableencryption enable localkeymanagermode remotekey masterkey mixedvolumes ",
     "Turns encryption on for the controller, with the master key name, the key manager mode and whether "
     "plaintext volumes may stay.",
     "controller slot=3 enableencryption encryption=on eula=yes masterkey=examplekey01 localkeymanagermode=on "
     "mixedvolumes=on password=Made-Up-1",
     "can be any valid controller.", "target",
     "<target> enableencryption encryption=on|off eula=yes masterkey=<name>\n"
     "         localkeymanagermode=on|off "
     "mixedvolumes=on|off password=<password>",
     ""},
    // 73
    {"encryption localkeymanagermode on off mixedvolumes ",
     "Turns the controller's encryption on or off, or changes its key manager mode, as the crypto user.",
     "controller slot=3 modify encryption=off", "can be any valid controller.", "modify",
     "encryption=on|off [localkeymanagermode=on|off] [mixedvolumes=on|off]", ""},
    // 74
    {"setpasswd password crypto user change ",
     "Sets the password of the crypto user or of the user; without spassword the new password is asked for "
     "twice.",
     "controller slot=3 setpasswd suser=crypto spassword=Made-Up-3", "can be any valid controller.", "target",
     "<target> setpasswd suser=crypto|user [spassword=<password>]", ""},
    // 75
    {"login crypto user password log ", "Logs in as the crypto user or the user for the changes that need that role.",
     "controller slot=3 login user=crypto password=Made-Up-3", "can be any valid controller.", "target",
     "<target> login user=crypto|user [password=<password>]", ""},
    // 76
    {"logout log off crypto user ", "Ends the crypto user's or the user's login.",
     "controller slot=3 logout user=crypto", "can be any valid controller.", "target",
     "<target> logout user=crypto|user", ""},
    // 77
    {"fwlock firmware lock update ",
     "Locks or unlocks updates of the controller's firmware; a locked controller refuses new firmware.",
     "controller slot=3 modify fwlock=on", "can be any valid controller.", "target",
     "<target> modify fwlock=on|off|?", ""},
    // 78
    {"unlockvolumes unlock volumes locked keys ",
     "Unlocks the encrypted volumes that are locked because their keys were missing at start.",
     "controller slot=3 modify unlockvolumes", "can be any valid controller.", "target",
     "<target> modify unlockvolumes", ""},
    // 79
    {"clearencryptionconfig clear configuration keys reset ",
     "Clears the controller's encryption configuration and keys; encrypted data becomes unreadable.",
     "controller slot=3 clearencryptionconfig", "can be any valid controller.", "target",
     "<target> clearencryptionconfig", ""},
    // 80
    {"setrecoveryparams recovery question answer password forgot ",
     "Sets the recovery question and answer with which a forgotten crypto password can be reset.",
     "controller slot=3 setrecoveryparams question=\"name of the first pet\" answer=made-up-pet-answer",
     "can be any valid controller.", "target", "<target> setrecoveryparams question=<text> answer=<text>", ""},
    // 81
    {"recoverpassword recovery forgot answer password ",
     "Resets the crypto password after the recovery answer is given.",
     "controller slot=3 recoverpassword answer=made-up-pet-answer password=Made-Up-4", "can be any valid controller.",
     "target", "<target> recoverpassword answer=<text> password=<password>", ""},
    // 82
    {"encode plaintext convert data keep ",
     "Converts a plaintext logical drive into an encrypted one, keeping or discarding its data.",
     "controller slot=3 logicaldrive 1 encode preservedata=yes", "can be any valid logical drive.", "target",
     "<target> encode [preservedata=yes|no]", ""},
    // 83
    {"rescankeys keys key manager fetch ",
     "Asks the remote key manager again for the keys of volumes that could not be unlocked.",
     "controller slot=3 rescankeys", "can be any valid controller.", "target", "<target> rescankeys", ""},
    // 84
    {"rekey new keys volume controller ",
     "Makes new keys for the controller or for one logical drive and encrypts the data with them.",
     "controller slot=3 rekey\ncontroller slot=3 logicaldrive 1 rekey", "can be any valid controller or logical drive.",
     "target", "<target> rekey", ""},
    // 85
    {"setmasterkey masterkey master key name ", "Changes the name of the controller's master key.",
     "controller slot=3 setmasterkey masterkey=examplekey02", "can be any valid controller.", "target",
     "<target> setmasterkey masterkey=<name>", ""},
    // 86
    {"setmasterkeycache masterkey cache remote retain ",
     "Turns the controller's local cache of the master key on or off. With the cache on, retrycnt and "
     "retryinterval set the number of access attempts for the local key cache and the interval between them.",
     "controller slot=3 setmasterkeycache masterkeycache=on retrycnt=3 retryinterval=60",
     "can be any valid controller.", "target",
     "<target> setmasterkeycache masterkeycache=on|off [retrycnt=#] [retryinterval=#]", ""},
    // 87
    {"import foreign keys volumes moved ",
     "Imports the keys of encrypted volumes that come from another controller, with that controller's master key.",
     "controller slot=3 import masterkey=examplekey03", "can be any valid controller.", "target",
     "<target> import masterkey=<name>", ""},
    // 88
    {"instantsecureerase instant secure erase keys volume ",
     "Erases an encrypted logical drive at once by destroying its key.",
     "controller slot=3 logicaldrive 1 modify instantsecureerase forced", "can be any valid logical drive.", "modify",
     "instantsecureerase [forced]", ""},
    // 89
    {"setctrlpasswd controller password boot lock ",
     "Sets the controller password that must be given at boot before encrypted volumes open.",
     "controller slot=3 setctrlpasswd spassword=Made-Up-5", "can be any valid controller.", "target",
     "<target> setctrlpasswd spassword=<password>", ""},
    // 90
    {"ctrlpasswdstate controller password suspend resume ",
     "Suspends or resumes the controller password, for example around a planned restart.",
     "controller slot=3 modify ctrlpasswdstate=suspend", "can be any valid controller.", "modify",
     "[ctrlpasswdstate=suspend|resume]", ""},
    // 91
    {"removectrlpasswd controller password clear ", "Clears the controller password.",
     "controller slot=3 removectrlpasswd", "can be any valid controller.", "target",
     "<target> removectrlpasswd [forced]", ""},
    // 92
    {"eula license agreement terms ", "Outputs the license terms that encryption must accept.",
     "controller slot=3 show eula", "", "", "show eula", ""},
    // 93
    {"keymanagerauthentication key manager authentication remote credentials ",
     "Sets whether the controller must log in to the remote key manager.",
     "controller slot=3 modify keymanagerauthentication=on", "can be any valid controller.", "modify",
     "[keymanagerauthentication=on|off]", ""},
    // 94
    {"volatileencryptionkeyaction volatile keys action backup restore ",
     "Backs up the controller's volatile keys, restores them from the backup, or removes the backup.",
     "controller slot=3 logicaldrive 1 modify volatileencryptionkeyaction=backup", "can be any valid logical drive.",
     "modify",
     "[volatileencryptionkeyaction=backup|restore|remove]", ""},
    // 95
    {"volatileencryptionkeys volatile keys volume memory ",
     "Keeps a logical drive's key in the controller's memory only, so that it is lost when power fails.",
     "controller slot=3 logicaldrive 1 modify volatileencryptionkeys=on\n"
     "controller slot=3 create type=ld drives=1I:1:1,1I:1:2 volatileencryptionkeys=on",
     "can be any valid controller or logical drive.", "create modify", "[volatileencryptionkeys=on|off]", ""},
    // 96
    {"splitmirror split mirror join backup roll raid1 ",
     "Splits a mirrored array into two arrays, rejoins them, or rolls the array back to its split copy.",
     "controller slot=3 array A splitmirror action=splitwithbackup\n"
     "controller slot=3 array A splitmirror action=remirror",
     "can be any valid array.", "splitmirror", "action=splitwithbackup|remirror|rollback|activatebackup", ""},
    // 97
    {"rightphys right physical drives match ",
     "The rightphys setting decides whether the controller restores the physical drive order of its arrays after "
     "their drives were moved between bays.",
     "controller slot=3 modify rightphys=on", "can be any valid controller.", "modify", "[rightphys=on|off|?]", ""},
    // 98
    {"powermode power mode" CTRL_WORDS " minimum balanced maximum performance ",
     "The powermode setting trades the controller's power use against its speed; some changes take effect after "
     "a restart.",
     "controller slot=3 modify powermode=balanced", "can be any valid controller.", "modify",
     "[powermode=minpower|balanced|maxperformance|?]", ""},
    // 99
    {"hbamode hm hba mode" CTRL_WORDS " passthrough ",
     "The hbamode setting presents the controller's drives to the operating system directly instead of as "
     "logical drives. It takes effect after a restart.",
     "controller slot=3 modify hbamode=on forced", "can be any valid controller.", "modify", "[hbamode=on|off|?]", ""},
    // 100
    {"raidmode rm raid mode hba mixed ",
     "The raidmode setting switches the controller between RAID, HBA and mixed operation. It takes effect after a "
     "restart.",
     "controller slot=3 modify raidmode=mixed", "can be any valid controller.", "modify", "[raidmode=raid|hba|mixed|?]",
     ""},
    // 101
    {"clearconfigdata clear configuration data metadata physical ",
     "Wipes the configuration data that an unassigned physical drive carries from another controller.",
     "controller slot=3 physicaldrive 1I:1:5 modify clearconfigdata", "can be any valid physical drive.", "modify",
     "clearconfigdata", ""},
    // 102
    {"latency lat scheduling low ",
     "The latency setting tunes how long the controller lets a request wait behind others before it serves it "
     "first.",
     "controller slot=3 modify latency=low", "can be any valid controller.", "modify",
     "[latency=disable|low|high|10|30|100|?]", ""},
    // 103
    {LD_WORDS " writepolicy write policy orrincache writethrough writeback ",
     "The writepolicy setting of an OrrinCache logical drive decides whether writes wait for the data drives.",
     "controller slot=3 logicaldrive 2 modify writepolicy=writeback", "can be any valid logical drive.", "modify",
     "[writepolicy=writethrough|writeback|?]", ""},
    // 104
    {"orrincache ldcache ssd caching accelerate ",
     "OrrinCache uses solid-state drives as a cache for a logical drive of hard disks. Create it with "
     "type=ldcache, naming the solid-state drives and the logical drive to cache.",
     "controller slot=3 create type=ldcache drives=1I:1:7 datald=1 writepolicy=writethrough",
     "can be any valid controller.", " ",
     "create type=ldcache drives=[#:]#:#,... datald=# [writepolicy=writethrough|writeback]", ""},
    // 105
    {"config configfile ",
     "The \"-configfile\" command line option allows specifying a file to read that contains lines for "
     "\"key=value\" pairs. Currently only the \"password=\" key is valid.",
     "arvocli ctrl slot=3 login user=crypto -configfile mypasswordfile.txt", "can be any valid controller.", " ",
     "-configfile <fullpath_to_filename>", ""},
    // 106
    {"flash firmware update upgrade image file transfersize immediate ",
     "The flash command writes a firmware image file to a controller, a physical drive or an enclosure processor. "
     "For a physical drive the mode and immediate parameters choose between an immediate download and an update "
     "applied at the controller's next boot. transfersize sets the size of the pieces the image is sent in: a "
     "physical drive takes it with any mode but 5, a SEP only together with mode=.",
     "controller slot=3 flash file=ctrlfw.bin\n"
     "controller slot=3 physicaldrive 1I:1:5 flash file=drivefw.bin immediate=enable forced\n"
     "controller slot=3 sep 20 flash file=sepfw.bin mode=7",
     "can be any valid controller, physical drive or SEP.", "flash",
     "file=<filename> [mode=5|7|e|e+f|?] [transfersize=#] [immediate=enable|disable|?] [forced]", ""},
}};

#undef CTRL_WORDS
#undef LD_WORDS
#undef PD_WORDS
#undef SHOW_WORDS

} // namespace

// Returns a non-owning, read-only view of all 106 rows in table order, so index i is the row whose
// number comment says i + 1: index 0 is the add command and index 21 is row 22, show config.
// Columns may be empty, and a caller has to expect that: row 25 has no target or syntax text, row
// 59 no command, and rows 104 and 105 have a single blank as their command. The last column has
// text in row 55 alone. Line feeds inside a column separate its lines, such as one example from
// the next.
std::span<const HelpRowText> HelpTableRows()
{
    // The array converts to a span that takes its length from the array's type, so no row is
    // copied and no count is repeated here. The view stays valid after the return because the
    // table has static storage duration; a span over a local array would dangle. When rows are
    // added, the bound 106 in the table's declaration must grow with them: a 107th row does not
    // compile, while too few rows compile and leave empty elements at the end, which callers would
    // receive as rows too.
    return kRows;
}

} // namespace VWDCML_PRIVATE
