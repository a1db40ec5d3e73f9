// A rebuild that stops: on the default machine logical drive 3 rebuilds onto
// 1I:1:6; that drive fails, logical drives 1-3 rebuild onto the spare
// 1I:1:7, and the spare fails too. The volumes are then degraded with no
// work left, and the page, with slot 1's controller in the pane, shows no
// work on array A within a poll of its reading, and sends the controllers
// nothing more while nothing runs (counted in the program's verbose log).
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, enterConsoleLine, openOnMachine} from "./harness.mjs";
import {childIds, commandsLogged, controllers, logLength, readingsOver, visit, waitUntilDrawn} from "./steps.mjs";

// A poll of 3 s and its reading, on a busy two-core machine.
const kOnePoll = 8_000;

let browser, folders, arvo, page, problems;
before(async () => {
    ({folders, browser, arvo, page, problems} = await openOnMachine(defaultMachine(), {verboseLog: true}));
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

function drawn({array, volumes}) {
    const row = id => {
        const item = document.querySelector(`#tree [data-id="${CSS.escape(id)}"] > .row`);
        return {status: item?.querySelector(".icon").dataset.status, activity: item?.querySelector(".activity").textContent};
    };
    const details = document.getElementById("details");
    return {
        array: row(array),
        volumes: volumes.map(row),
        treeBusy: document.getElementById("tree").getAttribute("aria-busy"),
        messages: [...details.querySelectorAll(".messages li")].map(item => item.textContent).join(" "),
    };
}

test("a rebuild that stopped leaves no work shown and nothing polled", {timeout: 300_000}, async () => {
    const [controller] = await controllers(page);
    const [arrayA] = await childIds(page, controller, "TypeLogicalArray");
    const volumes = await childIds(page, arrayA, "TypeLogicalDrive");
    assert.equal(volumes.length, 3);
    const ids = {array: arrayA, volumes};
    await visit(page, controller);
    await page.click("#console-button");
    await enterConsoleLine(page, "ctrl slot=1 pd 1I:1:6 modify disablepd forced");
    await enterConsoleLine(page, "ctrl slot=1 pd 1I:1:7 modify disablepd forced");
    await enterConsoleLine(page, "ctrl slot=1 ld all show status");
    const listing = await page.locator("#console-output").textContent();
    for (const number of [1, 2, 3])
        assert.match(listing, new RegExp(`logicaldrive ${number} \\([^)]*\\): Interim Recovery Mode`));
    await page.click("#console-close");

    // Drawn from the console's reading, then a poll at most.
    await waitUntilDrawn(page, drawn, ids, now => now.treeBusy === "false" &&
                         now.volumes.every(volume => volume.status === "warn"));
    const shown = await waitUntilDrawn(page, drawn, ids, now => now.array.activity === "" &&
                                       now.volumes.every(volume => volume.activity === ""), kOnePoll);
    assert.doesNotMatch(shown.messages, /is transforming/);

    // Once the readings the console's lines began have ended, two polls
    // send the controllers nothing.
    await readingsOver(page);
    const from = logLength(folders.verboseLog);
    await page.waitForTimeout(7_000);
    assert.equal(commandsLogged(folders.verboseLog, from), 0);
    assert.equal((await waitUntilDrawn(page, drawn, ids, () => true)).array.activity, "");
    assert.deepEqual(problems, []);
});
