// The operation-page sweep of operationpages.test.mjs on the large machine,
// an entry of its own so that it runs beside the default machine's; an
// entry sweeps the slice of the devices that VW_SWEEP_SLICE names.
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

test("every operation page of the large machine, submitted as preset: words, names, answers and nothing changed unasked",
     {timeout: 20 * kLongWait}, async () => {
    const slice = sweepSlice();
    const {total, faults} = await sweepMachine(browser, "large.json", {slice});
    // The whole machine offers more than 100 pages; each slice some.
    assert.ok(total > (slice.count === 1 ? 100 : 0), `${total} pages`);
    assert.deepEqual(faults, []);
});
