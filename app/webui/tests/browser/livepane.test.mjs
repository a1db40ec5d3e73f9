// What the page draws while the user works beside it: a change made on its
// own console is drawn while the console stays open, and a press on one of
// the pane's actions that a redraw of the pane falls into (the work shown
// there ends, and the lines above the action go) still opens the action
// pressed, while one released off it opens nothing; the work of a
// controller the poll does not follow is drawn as last read; a selection of
// several devices keeps its own pane while work below it moves and ends.
// Each test has a fresh default machine of its own. Saves a screenshot of
// work drawn as last read.
import {afterEach, beforeEach, test} from "node:test";
import assert from "node:assert/strict";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {defaultMachine, enterConsoleLine, kLongWait, openOnMachine} from "./harness.mjs";
import {childIds, controllers, item, leavePage, pageShown, polls, visit, visitTogether} from "./steps.mjs";
import {sweepSlice} from "./pagesweep.mjs";
// A poll of 3 s and the reading it starts (a console's change reads every
// controller whole), on a two-core machine busy with other suites.
const kSoon = 30_000;
const kBuildFolder = process.env.VW_BUILD_DIR || tmpdir();

// Several tests wait out work of their own: ctest runs the file as two
// entries side by side ("-1-of-2", "-2-of-2"), each with every other test;
// without VW_SWEEP_SLICE, all of them.
const slice = sweepSlice();
let tests = 0;
function entryTest(...args) {
    if (tests++ % slice.count === slice.index - 1)
        test(...args);
}

let browser, folders, arvo, page, problems;
// `rebuildRate`: blocks a second of the default machine's one rebuild
// (slot 1's "Scratch"; 0 holds it where it stands), or null: the rebuild is
// over. `blocksLeft`: how much of it is left, if not as the machine has it.
async function open(rebuildRate, blocksLeft) {
    const machine = defaultMachine();
    const controller = machine.adapters[0].controller;
    if (rebuildRate !== null) {
        controller.transformation.blocksPerSecond = rebuildRate;
        if (blocksLeft !== undefined)
            controller.arrays[0].logicalDrives[2].volume.blocksLeft = blocksLeft;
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

// The pane's device, its actions, and the rows the tree marks chosen.
function chosen() {
    return {
        pane: document.getElementById("details").dataset.device,
        actions: [...document.querySelectorAll("#operation-groups button")].map(button => button.textContent),
        rows: [...document.querySelectorAll('#tree [aria-selected="true"]')].map(row => row.dataset.id),
    };
}

async function pressOn(locator) {
    await locator.scrollIntoViewIfNeeded();
    const box = await locator.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
}

// Slides the pressed mouse onto the element and releases it there.
async function releaseOn(locator) {
    await locator.scrollIntoViewIfNeeded();
    const box = await locator.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, {steps: 5});
    await page.mouse.up();
}

// Whether a page opened within a poll of the release (it shows its layer at
// once); one that did is left again.
async function opened() {
    const layer = page.locator("#operation-layer");
    const shown = await Promise.race([layer.waitFor({state: "visible", timeout: kLongWait}).then(() => true, () => false),
                                      polls(page, 1).then(() => false, () => false)]);
    if (!shown)
        return false;
    await page.waitForFunction(pageShown, null, {timeout: kLongWait});
    await leavePage(page);
    return true;
}

function rowStatus(id) {
    return document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row .icon`)?.dataset.status;
}

entryTest("a change made on the console is drawn while the console stays open", {timeout: 300_000}, async () => {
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

entryTest("a press on an action of the pane across a redraw of the pane opens the action pressed", {timeout: 300_000}, async () => {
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

entryTest("the work of a controller the poll does not follow is drawn as last read, and followed again once chosen", {timeout: 300_000}, async () => {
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

entryTest("a selection of several devices keeps its pane while work below the first moves, and once it ends", {timeout: 300_000}, async () => {
    // Some 70 s of rebuild: three polls fit in, and its end is waited for.
    await open(2 ** 22, 2 ** 22 * 70);
    const [controller] = await controllers(page);
    const [arrayA, arrayB] = await childIds(page, controller, "TypeLogicalArray");
    const scratch = (await childIds(page, arrayA, "TypeLogicalDrive"))[2];
    const rebuilding = () => page.locator(`#tree [data-id="${scratch}"] > .row > .activity`).textContent();
    await visitTogether(page, [arrayA, arrayB]);
    const expected = {pane: `${arrayA},${arrayB}`, rows: [arrayA, arrayB]};
    const check = async when => {
        const now = await page.evaluate(chosen);
        assert.deepEqual({pane: now.pane, rows: now.rows}, expected, when);
        assert.ok(now.actions.includes("Delete the selected arrays"), `${when}: ${now.actions}`);
        assert.match(await page.locator("#details h2").innerText(), /^2 devices selected$/, when);
    };
    for (let poll = 1; poll <= 3; ++poll) {
        await polls(page, 1);
        await check(`after poll ${poll}`);
    }
    assert.match(await rebuilding(), /^Rebuilding/, "the rebuild ended before three polls: the first part tested nothing");
    // The end of the work has the branch read again.
    await page.waitForFunction(id => document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row > .activity`)
                                         .textContent === "", scratch, {timeout: kLongWait});
    await polls(page, 2);
    await check("after the rebuild ended");
    assert.deepEqual(problems, []);
});

entryTest("a press released off its button opens nothing, whatever was drawn between the press and the release", {timeout: 300_000}, async () => {
    // The rebuild is held where it stands: slot 1's pane lists it, drawn
    // again at every poll.
    await open(0);
    const [first, second] = await controllers(page);
    const createArray = page.locator('#operation-groups button[data-operation="OPERATION_WRITE_CREATE_ARRAY"]');
    await visit(page, first);
    await page.waitForSelector("#details .messages .task", {timeout: kLongWait});

    // Each way of letting go elsewhere, and whether it opened a page.
    const opening = [];
    const check = async what => {
        if (await opened())
            opening.push(what);
    };

    // Slid off onto the heading of the pane's actions, across a redraw.
    const heading = page.locator("#operations > h2");
    await pressOn(createArray);
    await polls(page, 1);
    await releaseOn(heading);
    await check("released on the heading above");

    // Slid off onto the tree, across a redraw: then a drag from the title
    // bar into slot 2's pane is no press of its "Create array".
    await pressOn(createArray);
    await polls(page, 1);
    await releaseOn(item(page, second).locator(":scope > .row"));
    await check("released on the tree");
    await visit(page, second);
    await pressOn(page.locator("#title"));
    await releaseOn(heading);
    await check("dragged from the title bar into another controller's pane");

    // The same with a drag from a tree row into the pane.
    await visit(page, first);
    await pressOn(createArray);
    await polls(page, 1);
    await releaseOn(item(page, second).locator(":scope > .row"));
    await pressOn(item(page, second).locator(":scope > .row"));
    await releaseOn(heading);
    await check("dragged from a tree row into the pane");
    assert.deepEqual(opening, []);
    assert.equal(await page.locator("#details").getAttribute("data-device"), first);
    assert.deepEqual(problems, []);
});
