// What the page draws while the user works beside it: a change made on its
// own console is drawn while the console stays open, and a press on one of
// the pane's actions that a redraw of the pane falls into (the work shown
// there ends, and the lines above the action go) still opens the action
// pressed. Each test has a fresh default machine of its own.
import {afterEach, beforeEach, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {childIds, controllers, visit} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));
// One poll of 3 s with its reading, on a busy two-core machine.
const kOnePoll = 10_000;

let browser, folders, arvo, page, problems;
// `rebuildRate`: blocks a second of the default machine's one rebuild
// (slot 1's "Scratch"), or none: the rebuild is over.
async function open(rebuildRate) {
    folders = freshFolders();
    const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines/default.json"), "utf8"));
    machine.administrator = true;
    const controller = machine.adapters[0].controller;
    if (rebuildRate) {
        controller.transformation.blocksPerSecond = rebuildRate;
    } else {
        delete controller.arrays[0].logicalDrives[2].status;
        delete controller.arrays[0].logicalDrives[2].volume;
    }
    folders.machine = join(folders.root, "machine.json");
    writeFileSync(folders.machine, JSON.stringify(machine));
    browser = await launchBrowser();
    arvo = startArvo(folders);
    ({page, problems} = await openInterface(browser, await arvo.url));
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
    await open(0);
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
    }, [logs, staging], {timeout: kOnePoll});
    assert.ok(Date.now() - ended <= kOnePoll, `${Date.now() - ended} ms`);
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
    await page.locator("#operation-layer").waitFor({state: "visible", timeout: kOnePoll});
    assert.deepEqual(problems, []);
});
