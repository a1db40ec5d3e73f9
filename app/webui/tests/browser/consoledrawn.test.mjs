// What a console line changes without a command that sends data is drawn:
// a logout at the console (it only ends the library's login) while the
// encryption manager's pane is open with the console, and a sanitize erase
// (its commands carry no data) as the drive's activity within a poll, gone
// at the erase's end.
import {afterEach, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, openOnMachine} from "./harness.mjs";
import {childIds, closeConsole, item, openConsole, readingsOver, visit, waitUntilDrawn} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));
// A poll of 3 s and the reading a console line starts, on a busy machine.
const kSoon = 30_000;

function machine(name) {
    return JSON.parse(readFileSync(join(here, `../../../cli/tests/data/${name}.json`), "utf8"));
}

let opened = null;
afterEach(async () => {
    await opened?.arvo?.stop(opened.page);
    await opened?.browser?.close();
    opened?.folders?.remove();
    opened = null;
});

async function controllerInSlot(page, slot) {
    return page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]')
        .filter({has: page.locator(":scope > .row", {hasText: `Slot ${slot}`})}).getAttribute("data-id");
}

function paneText() {
    const details = document.getElementById("details");
    return {device: details.dataset.device, text: details.innerText};
}

test("a logout at the console is drawn in the encryption manager's pane, the console open", {timeout: 300_000}, async () => {
    opened = await openOnMachine(machine("encryption_cli_machine"));
    const {page, problems} = opened;
    const slot5 = await controllerInSlot(page, 5);
    await openConsole(page);
    await enterConsoleLine(page, "ctrl slot=5 login user=crypto password=Crypto-Officer1!");
    await closeConsole(page);

    const [manager] = await childIds(page, slot5, "TypeEncryptionManager");
    await visit(page, manager);
    await waitUntilDrawn(page, paneText, null, now => now.device === manager && now.text.includes("Logged in as crypto officer"));
    assert.equal(await page.locator('#details button[data-operation="OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"]').count(), 1);
    // The reading the login began is over: nothing but the logout's own
    // reading can draw it.
    await readingsOver(page);

    await openConsole(page);
    await enterConsoleLine(page, "ctrl slot=5 logout user=crypto");
    const drawn = await waitUntilDrawn(page, paneText, null,
                                       now => now.device === manager && now.text.includes("Not logged in"), kSoon);
    assert.ok(!drawn.text.includes("Logged in as crypto officer"), drawn.text);
    assert.equal(await page.locator("#console-layer").isVisible(), true);
    assert.equal(await page.locator('#details button[data-operation="OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"]').count(), 0);
    await closeConsole(page);
    assert.deepEqual(problems, []);
});

// The activity the tree draws on the row of a drive of the controller, by
// its bay's name ("1I:1:6"), and whether that is as last read.
function driveActivity([controller, bay]) {
    const branch = document.querySelector(`#tree [role=treeitem][data-id="${CSS.escape(controller)}"]`);
    const drive = [...branch.querySelectorAll('[role=treeitem][data-type="TypePhysicalDrive"]')]
        .find(node => node.querySelector(":scope > .row .name").textContent.includes(bay));
    return drive ? drive.querySelector(":scope > .row .activity")?.textContent ?? "" : null;
}

test("a sanitize erase started at the console is drawn as the drive's work, and gone at its end", {timeout: 300_000}, async () => {
    const description = machine("boot_erase_machine");
    // Slot 1's 515 GB SSD is sanitized in some twenty seconds.
    description.adapters.find(adapter => adapter.slot === 1).controller.transformation = {blocksPerSecond: 50_000_000};
    opened = await openOnMachine(description);
    const {page, problems} = opened;
    const slot1 = await controllerInSlot(page, 1);
    await visit(page, slot1);
    assert.equal(await page.evaluate(driveActivity, [slot1, "1I:1:6"]), "");

    await openConsole(page);
    await enterConsoleLine(page, "ctrl slot=1 pd 1I:1:6 modify erase erasepattern=block unrestricted=on forced");
    await closeConsole(page);
    const erasing = await waitUntilDrawn(page, driveActivity, [slot1, "1I:1:6"], now => /^Erasing( \d+(\.\d+)?%)?$/.test(now ?? ""),
                                         kSoon);
    assert.match(erasing, /^Erasing/);
    // Its end is drawn: the drive shows no work, and is not drawn as last
    // read.
    await waitUntilDrawn(page, driveActivity, [slot1, "1I:1:6"], now => now === "", 120_000);
    assert.equal(await item(page, slot1).locator(".activity", {hasText: /as last read/i}).count(), 0);
    assert.deepEqual(problems, []);
});
