// Every operation page the pane offers on machines that between them offer
// every action a page has, used to its end as a person uses it (pageuse.mjs
// holds the steps): what it needs is visible and usable, the count of
// drives its note asks for is taken, its result says what a user can act
// on and agrees with the console's listing, and each follow-up of its
// result opens its own page. An entry uses the pages of the controllers
// that VW_SWEEP_SLICE deals it.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {kLongWait, launchBrowser} from "./harness.mjs";
import {useMachines} from "./pageuse.mjs";
import {sweepSlice} from "./pagesweep.mjs";

// The machines, and the devices each uses besides one of each kind: those
// a reported fault was found on, and the drives a page is given (with what
// the listing then shows).
const kMachines = [
    {name: "default.json", named: [{slot: 2, together: "unassigned drive", labels: ["1I:1:3", "1I:1:4"]}]},
    {name: "app/cli/tests/data/move_machine.json", named: [{slot: 1, label: /^Logical Drive 4 – Logs$/}]},
    {name: "app/cli/tests/data/config_spares_machine.json", named: [{slot: 3, label: /^Array B$/}]},
    {name: "app/cli/tests/data/boot_erase_machine.json"},
    {name: "app/cli/tests/data/modify_volume_machine.json", named: [
        {slot: 0, label: /^Array C$/},
        // The drive checked in a shrink is the one that leaves.
        {slot: 0, label: /^Array A$/, operation: "OPERATION_WRITE_MANAGE_DATA_DRIVES",
         variant: "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", drives: ["1I:1:2"]},
    ]},
    // The password its controllers keep, which a page refused for a wrong
    // one is given again.
    {name: "app/cli/tests/data/encryption_modify_machine.json", password: "Crypto-Officer1!"},
    {name: "app/cli/tests/data/dropped_array_machine.json"},
    // A mirror without parity levels grows by pairs: one drive is refused,
    // and the form, given a second, grows the array.
    {name: "app/webui/tests/data/mirror_no_parity.json", named: [
        {slot: 1, label: /^Array A$/, operation: "OPERATION_WRITE_MANAGE_DATA_DRIVES", drives: ["1I:1:3"],
         listed: [/logicaldrive 1 \(.*RAID 1\+0, (?:Transforming|Waiting for Transformation)\)/,
                  /logicaldrive 2 \(.*RAID 1\+0, (?:Transforming|Waiting for Transformation)\)/]},
    ]},
];

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

test("every operation page offered, used by clicks to its end, agrees with the console and opens each follow-up",
     {timeout: 20 * kLongWait}, async () => {
    const slice = sweepSlice();
    const {total, faults} = await useMachines(browser, kMachines, slice);
    assert.ok(total > 0, `${total} pages`);
    assert.deepEqual(faults, []);
});
