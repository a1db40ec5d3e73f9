// Every operation page that every device offers (its actions and the
// buttons of its pane) on the default machine (largemachinepages.test.mjs:
// the large one; pagesweep.mjs holds the sweep), submitted as they are
// preset, up to their first question, which is answered No; a page that
// asks for a password or a key name once more with them typed, every
// question and agreement answered yes, and the device must take it. The
// pages of a few unassigned drives, logical drives and arrays (two made on
// slot 2 at the console) chosen together are answered yes throughout, and
// what they confirm must be done. Each opens its page rather than a refusal; no page or
// device pane shows a key where words belong, a device id where a name
// belongs, a value's key as a bare number, or the same control twice side by
// side (each would send its value under one name); every question can be
// answered; the presets are never refused as invalid; and what the machine
// saved afterwards differs only where the tree or the pane shows a change
// that the page said it made. A page that changed the machine leaves it: the
// next page gets a fresh one. An entry sweeps the slice of the devices that
// VW_SWEEP_SLICE names.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {kLongWait, launchBrowser} from "./harness.mjs";
import {sweepMachine, sweepSlice} from "./pagesweep.mjs";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

test("every operation page of the default machine, submitted as preset: words, names, answers and nothing changed unasked",
     {timeout: 20 * kLongWait}, async () => {
    const slice = sweepSlice();
    const {total, faults} = await sweepMachine(browser, "default.json", {slice});
    // The whole machine offers more than 50 pages; each slice some.
    assert.ok(total > (slice.count === 1 ? 50 : 0), `${total} pages`);
    assert.deepEqual(faults, []);
});
