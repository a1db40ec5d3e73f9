// What the page draws while the user works beside it: a change made on its
// own console is drawn while the console stays open, and a press on one of
// the pane's actions that a redraw of the pane falls into (the work shown
// there ends, and the lines above the action go) still opens the action
// pressed; the work of a controller the poll does not follow is drawn as
// last read. Each test has a fresh default machine of its own. Saves a
// screenshot of work drawn as last read.
import {afterEach, beforeEach, test} from "node:test";
import assert from "node:assert/strict";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {defaultMachine, enterConsoleLine, kLongWait, openOnMachine} from "./harness.mjs";
import {childIds, controllers, visit} from "./steps.mjs";
// A poll of 3 s and the reading it starts (a console's change reads every
// controller whole), on a two-core machine busy with other suites.
const kSoon = 30_000;
const kBuildFolder = process.env.VW_BUILD_DIR || tmpdir();

let browser, folders, arvo, page, problems;
// `rebuildRate`: blocks a second of the default machine's one rebuild
// (slot 1's "Scratch"; 0 holds it where it stands), or null: the rebuild is
// over.
async function open(rebuildRate) {
    const machine = defaultMachine();
    const controller = machine.adapters[0].controller;
    if (rebuildRate !== null) {
        controller.transformation.blocksPerSecond = rebuildRate;
    } else {
        delete controller.arrays[0].logicalDrives[2].status;
        delete controller.arrays[0].logicalDrives[2].volume;
    }
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine));
}
beforeEach(() => {
    browser = folders = arvo = page = problems = undefined;
});
afterEach(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

function rowStatus(id) {
    return document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row .icon`)?.dataset.status;
}

test("a change made on the console is drawn while the console stays open", {timeout: 300_000}, async () => {
    await open(null);
    const [controller] = await controllers(page);
    const [, arrayB] = await childIds(page, controller, "TypeLogicalArray");
    const [logs, staging] = await childIds(page, arrayB, "TypeLogicalDrive");
    await page.waitForFunction(id => document.getElementById("details").dataset.device === id, controller,
                               {timeout: kLongWait});
    assert.deepEqual(await Promise.all([logs, staging].map(id => page.evaluate(rowStatus, id))), ["ok", "ok"]);

    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 pd 2I:2:3 modify disablepd forced");
    const ended = Date.now();
    // RAID 1+0 degraded, RAID 0 failed: drawn in the tree and the pane beside
    // the open console.
    await page.waitForFunction(([logs, staging]) => {
        const status = id => document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row .icon`)?.dataset.status;
        return status(logs) === "warn" && status(staging) === "fail" &&
               /2I:2:3\) has failed/.test(document.getElementById("details").textContent);
    }, [logs, staging], {timeout: kSoon});
    assert.ok(Date.now() - ended <= kSoon, `${Date.now() - ended} ms`);
    assert.equal(await page.locator("#console-layer").isVisible(), true);
    assert.equal(await page.locator("#details").getAttribute("data-device"), controller);
    assert.deepEqual(problems, []);
});

test("a press on an action of the pane across a redraw of the pane opens the action pressed", {timeout: 300_000}, async () => {
    // The rebuild ends some 25 s in.
    await open(2 ** 24);
    const [controller] = await controllers(page);
    const [arrayA] = await childIds(page, controller, "TypeLogicalArray");
    const scratch = (await childIds(page, arrayA, "TypeLogicalDrive"))[2];
    await visit(page, scratch);
    await page.waitForSelector("#details progress", {timeout: kLongWait});
    const button = page.locator("#operation-groups button").first();
    await button.scrollIntoViewIfNeeded();
    const box = await button.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    // The rebuild ends: the pane is drawn again without its progress, and
    // what lay below it moves up.
    await page.waitForSelector("#details progress", {state: "detached", timeout: kLongWait});
    await page.mouse.up();
    await page.locator("#operation-layer").waitFor({state: "visible", timeout: kSoon});
    assert.deepEqual(problems, []);
});

test("the work of a controller the poll does not follow is drawn as last read, and followed again once chosen", {timeout: 300_000}, async () => {
    // The rebuild is held where it stands.
    await open(0);
    const [first, second] = await controllers(page);
    const [arrayA] = await childIds(page, first, "TypeLogicalArray");
    const scratch = (await childIds(page, arrayA, "TypeLogicalDrive"))[2];
    const activity = () => page.locator(`#tree [data-id="${scratch}"] > .row > .activity`);
    await page.waitForFunction(id => /^Rebuilding [\d.]+%$/.test(
        document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row > .activity`).textContent), scratch, {timeout: kLongWait});
    await visit(page, second);
    await page.waitForFunction(id => /^Rebuilding [\d.]+%, as last read$/.test(
        document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row > .activity`).textContent), scratch, {timeout: kSoon});
    assert.match(await activity().getAttribute("title"), /^Not followed while a device of another controller is chosen/);
    // Into view up or down only, as the tree itself scrolls.
    await activity().evaluate(cell => {
        const pane = cell.closest("#tree").parentElement;
        const left = pane.scrollLeft;
        cell.closest(".row").scrollIntoView({block: "center"});
        pane.scrollLeft = left;
    });
    await page.screenshot({path: join(kBuildFolder, "browser-work-as-last-read.png")});
    await visit(page, first);
    await page.waitForFunction(id => /^Rebuilding [\d.]+%$/.test(
        document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row > .activity`).textContent), scratch, {timeout: kSoon});
    assert.equal(await activity().getAttribute("title"), null);
    assert.deepEqual(problems, []);
});
