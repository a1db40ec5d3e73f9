// Every operation page that every device of the large machine offers,
// opened and left without an answer: each opens its page rather than a
// refusal, and no page or device pane shows a key where words belong, a
// device id where a name belongs, or the same control twice side by side.
// (Submitting each page as preset is largemachinepages.test.mjs, an entry
// only where asked for.) An entry opens the pages of the slice of the
// devices that VW_SWEEP_SLICE names.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {adminMachine, faultsOfPage, kDeviceId, kKey, leave, readOperationPage, sweepSlice, treeDevices}
    from "./pagesweep.mjs";
import {openAction, visit} from "./steps.mjs";

async function openEveryPage(page, problems, slice) {
    const devices = slice.of(await treeDevices(page));
    const faults = [];
    let opened = 0;
    for (const {id} of devices) {
        await visit(page, id);
        const {texts} = await page.evaluate(readOperationPage, "details");
        faults.push(...texts.filter(t => kKey.test(t) || kDeviceId.test(t)).map(t => `${id} details: "${t}"`));
        const operations = await page.locator("#operation-groups button[data-operation]").evaluateAll(
            buttons => [...new Set(buttons.map(b => b.dataset.operation))]);
        for (const operation of operations) {
            const where = `${id} ${operation}`;
            await openAction(page, operation).catch(error => {
                throw new Error(`${where}: the page did not open: ${error.message}`);
            });
            faults.push(...await faultsOfPage(page, where));
            // An action offered opens its page, not a refusal.
            if (await page.locator("#operation-form").getAttribute("data-status") === "ExecutedWithError")
                faults.push(`${where}: refused at once: "${(await page.locator("#operation-notes").innerText()).trim()}"`);
            await leave(page, where);
            ++opened;
        }
    }
    assert.deepEqual(problems, []);
    return {faults, opened, devices: devices.length};
}

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

test("every operation page of the large machine: words, names and one control per value", {timeout: 10 * kLongWait}, async () => {
    const folders = adminMachine("large.json");
    const arvo = startArvo(folders);
    let page;
    try {
        let problems;
        ({page, problems} = await openInterface(browser, await arvo.url));
        const slice = sweepSlice();
        const {faults, opened, devices} = await openEveryPage(page, problems, slice);
        // The whole machine offers more pages than it has devices; each
        // slice some.
        assert.ok(opened > (slice.count === 1 ? devices : 0), `${opened} pages of ${devices} devices`);
        assert.deepEqual(faults, []);
    } finally {
        await arvo.stop(page);
        await page?.context().close();
        folders.remove();
    }
});
