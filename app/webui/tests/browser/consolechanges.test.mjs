// Console lines on a machine of encryption controllers, nobody logged in:
// a line that made a logical drive and ended in errors about a setting the
// controller could not store is drawn while the console stays open, on an
// array and on free drives (which then leave the unassigned drives); a line
// refused before anything was sent has nothing read again.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, kLongWait, openOnMachine} from "./harness.mjs";
import {childIds, item, polls, readingsOver, visit, waitUntilDrawn} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));
// A poll of 3 s and the reading a console line starts, on a busy machine.
const kSoon = 30_000;

let browser, folders, arvo, page, problems;
before(async () => {
    const machine = JSON.parse(readFileSync(join(here, "../../../cli/tests/data/encryption_cli_machine.json"), "utf8"));
    // Slot 5's array A and two free drives beside it.
    const slot5 = machine.adapters.find(adapter => adapter.slot === 5).controller;
    slot5.physicalDrives.push({index: 2, port: "1I", sizeGiB: 600, rpm: 10000},
                              {index: 3, port: "1I", sizeGiB: 600, rpm: 10000});
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

// What the tree draws of a controller: the logical drives of each array,
// and the unassigned drives.
function drawnBranch(id) {
    const branch = document.querySelector(`#tree [role=treeitem][data-id="${CSS.escape(id)}"]`);
    const below = (node, type) => [...node.querySelectorAll(`[role=treeitem][data-type="${type}"]`)];
    return {
        arrays: below(branch, "TypeLogicalArray").map(array => below(array, "TypeLogicalDrive").length),
        unassigned: below(branch, "TypePhysicalDrive").filter(
            drive => drive.parentElement.closest("[role=treeitem]").dataset.id === `${id}#STR_UNASSIGNED_DRIVES`).length,
    };
}

test("a line that made a logical drive and ended in errors is drawn with the console open; a refused line reads nothing",
     {timeout: 300_000}, async () => {
    const slot5 = await page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]')
        .filter({has: page.locator(":scope > .row", {hasText: "Slot 5"})}).getAttribute("data-id");
    await visit(page, slot5);
    assert.deepEqual(await page.evaluate(drawnBranch, slot5), {arrays: [1], unassigned: 2});
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");

    const lines = [
        ["ctrl slot=5 array A create type=ld size=1000 volatileencryptionkeys=on", {arrays: [2], unassigned: 2}],
        ["ctrl slot=5 create type=ld drives=1I:0:3,1I:0:4 raid=1 volatileencryptionkeys=on", {arrays: [2, 1], unassigned: 0}],
    ];
    for (const [line, drawn] of lines) {
        const before = (await page.locator("#console-output").textContent()).length;
        await enterConsoleLine(page, line);
        const output = (await page.locator("#console-output").textContent()).slice(before);
        assert.match(output, /Error: logicaldrive \d+ was created, but these settings were not stored:\s+volatileencryptionkeys=on\./,
                     output);
        await waitUntilDrawn(page, drawnBranch, slot5, now => JSON.stringify(now) === JSON.stringify(drawn), kSoon);
        assert.equal(await page.locator("#console-layer").isVisible(), true, line);
    }
    // The drive that holds the new volume is drawn in its array.
    const [, arrayB] = await childIds(page, slot5, "TypeLogicalArray");
    assert.equal(await item(page, arrayB).locator('[role=treeitem][data-type="TypeLogicalDrive"]').count(), 1);

    // Refused before anything went to the controller: nothing is read.
    await readingsOver(page);
    const reads = [];
    const onRequest = request => {
        if (/\/(EnumerateDevices|RefreshDeviceDetails)\.json$/.test(new URL(request.url()).pathname))
            reads.push(request.url());
    };
    page.on("request", onRequest);
    const before = (await page.locator("#console-output").textContent()).length;
    await enterConsoleLine(page, "ctrl slot=5 ld 1 modify volatileencryptionkeys=on");
    assert.match((await page.locator("#console-output").textContent()).slice(before), /^Error: /m);
    await polls(page, 2);
    page.off("request", onRequest);
    assert.deepEqual(reads, []);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    assert.deepEqual(problems, []);
});
