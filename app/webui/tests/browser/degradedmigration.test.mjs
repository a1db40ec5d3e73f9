// A RAID 5 to 6 migration whose array loses a drive midway: the volume then
// answers interim recovery, no activity of its own, while the migration
// goes on and the controller answers the blocks it has left. The page says
// on the array, in its row and its pane, that it still transforms, with that
// figure, without a Refresh, and so does a program started anew on the same
// state mid-work; the volume's pane shows the new level and agrees with its
// row. Within two polls of the migration's end (when the simulated
// controller saves its state with no volume at work left) the array shows
// no work, though its volume stays degraded, and the polls then send the
// controllers nothing (counted in the program's verbose log). The machine is the default one
// without the caching volume's array, without the spare (which would
// rebuild the volume at once), without its largest volume and with the
// rebuild of "Scratch" over; its volumes are laid out anew in some 100 s.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readdirSync, readFileSync} from "node:fs";
import {join} from "node:path";
import {defaultMachine, enterConsoleLine, kLongWait, openInterface, openOnMachine, startArvo} from "./harness.mjs";
import {childIds, commandsLogged, controllers, logLength, readingsOver, visit, waitUntilDrawn} from "./steps.mjs";

// Two polls of 3 s, each with its reading, on a busy two-core machine.
const kTwoPolls = 15_000;
const kAtWork = /^Transforming \d+(\.\d+)?%$/;

let browser, folders, arvo, page, problems;
const calls = [];
before(async () => {
    const machine = defaultMachine();
    const controller = machine.adapters[0].controller;
    const scratch = controller.arrays[0].logicalDrives[2];
    delete scratch.status;
    delete scratch.volume;
    delete controller.arrays[0].spares;
    // Without the largest volume (nor its disk), the migration's length.
    controller.arrays[0].logicalDrives.splice(1, 1);
    machine.disks = machine.disks.filter(disk => !(disk.adapter === "slot1" && disk.logicalDrive === 1));
    // A caching volume holds every transformation of its controller.
    controller.arrays.pop();
    delete controller.ssdCaching;
    controller.transformation.blocksPerSecond = 6_000_000;
    ({folders, browser, arvo, page, problems} = await openOnMachine(machine, {verboseLog: true}));
    page.on("request", request => calls.push(new URL(request.url()).pathname.slice(1)));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

function drawn({array, volume}) {
    const row = id => {
        const item = document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row`);
        return {status: item?.querySelector(".icon").dataset.status, activity: item?.querySelector(".activity").textContent};
    };
    const details = document.getElementById("details");
    const level = [...details.querySelectorAll("tr")].find(tr => tr.querySelector("th")?.textContent === "RAID level");
    return {
        array: row(array),
        volume: row(volume),
        pane: details.dataset.device,
        paneStatus: details.querySelector("h2 .icon")?.dataset.status,
        level: level?.querySelector("td").textContent,
        messages: [...details.querySelectorAll(".messages li")].map(item => item.textContent).join(" "),
        // What the array's volumes show at work.
        volumesAtWork: [...document.querySelectorAll(`#tree [data-id="${CSS.escape(array)}"] [data-type="TypeLogicalDrive"] > .row .activity`)]
            .map(activity => activity.textContent).filter(Boolean),
    };
}

function waitUntil(ids, check, timeout) {
    return waitUntilDrawn(page, drawn, ids, check, timeout);
}

// Whether slot 1's controller, as the simulated machine last saved it, has
// a volume transforming or waiting to.
function migrationRuns() {
    const name = readdirSync(folders.state).find(file => file.endsWith(".state.json"));
    const state = JSON.parse(readFileSync(join(folders.state, name), "utf8"));
    return state.controllers.slot1.arrays.some(array => array.logicalDrives.some(
        volume => volume.status === "expanding" || volume.status === "queuedForExpansion"));
}

test("a migration whose array lost a drive is shown at work on the array to its end", {timeout: 400_000}, async () => {
    const [controller] = await controllers(page);
    const [arrayA] = await childIds(page, controller, "TypeLogicalArray");
    const [system] = await childIds(page, arrayA, "TypeLogicalDrive");
    const ids = {array: arrayA, volume: system};
    await visit(page, arrayA);
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 ld 1 modify raid=6 forced");
    await page.click("#console-close");
    // The array's volumes are laid out anew from the last one on the drives.
    await waitUntil(ids, now => now.volumesAtWork.some(activity => /^Transforming \d/.test(activity)) &&
                                now.array.activity === "");
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 pd 1I:1:2 modify disablepd forced");
    await page.click("#console-close");

    // The volumes show no work of their own; the array does, with the
    // figure of the blocks left, in its row and in its pane.
    await waitUntil(ids, now => now.volume.status === "warn" && now.volumesAtWork.length === 0 &&
                                kAtWork.test(now.array.activity) &&
                                /Array A.* is transforming: \d+(\.\d+)?% complete/.test(now.messages));
    assert.ok(!calls.includes("ClearMasterDeviceSelection.json"), "a Refresh was made");
    assert.deepEqual(problems, []);

    // A program started anew mid-work finds the same work.
    assert.ok(migrationRuns(), "the migration ended before the restart");
    await arvo.stop(page);
    await page.context().close();
    arvo = startArvo(folders);
    ({page, problems} = await openInterface(browser, await arvo.url));
    await visit(page, system);
    const degraded = await waitUntil(ids, now => now.pane === system && now.level !== undefined &&
                                                kAtWork.test(now.array.activity));
    assert.equal(degraded.level, "RAID 6");
    assert.equal(degraded.paneStatus, degraded.volume.status);
    assert.equal(degraded.volume.status, "warn");
    await visit(page, arrayA);

    // Its end, as the controller saved it, is drawn within two polls.
    const deadline = Date.now() + kLongWait;
    while (migrationRuns()) {
        assert.ok(Date.now() < deadline, "the migration did not end");
        await page.waitForTimeout(250);
    }
    const ended = Date.now();
    const over = await waitUntil(ids, now => now.array.activity === "" && !/is transforming/.test(now.messages), kTwoPolls);
    assert.ok(Date.now() - ended <= kTwoPolls, `${Date.now() - ended} ms`);
    assert.equal(over.volume.status, "warn");
    assert.match(over.messages, /degraded/);
    // With nothing at work, once the reading of the end is over, two polls
    // send the controllers nothing.
    await readingsOver(page);
    const from = logLength(folders.verboseLog);
    await page.waitForTimeout(7_000);
    assert.equal(commandsLogged(folders.verboseLog, from), 0);
    assert.deepEqual(problems, []);
});
