// Pages opened on drives chosen in the tree, followed through to the tree
// and the command line's own listing: Create array on one drive that
// predicts its failure asks, and No leaves everything as it was; Erase
// offers its patterns in words, on one drive and on several, and the drives
// then show the pattern chosen as the command line names it.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {childIds, controllers, item, nextPage, openAction, submitPage, visit, visitTogether} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));

let browser, folders, arvo, page, problems, firstController, secondController;
before(async () => {
    folders = freshFolders();
    const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines/default.json"), "utf8"));
    machine.administrator = true;
    folders.machine = join(folders.root, "default.json");
    writeFileSync(folders.machine, JSON.stringify(machine));
    browser = await launchBrowser();
    arvo = startArvo(folders);
    ({page, problems} = await openInterface(browser, await arvo.url));
    [firstController, secondController] = await controllers(page);
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

async function buttonTexts() {
    return (await page.locator("#operation-buttons button").allInnerTexts()).map(t => t.trim());
}

// Runs a line in the console and gives what it printed.
async function consoleOutput(line) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    const before = (await page.locator("#console-output").textContent()).length;
    await enterConsoleLine(page, line);
    const output = (await page.locator("#console-output").textContent()).slice(before);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    return output;
}

// The drive's bay as the command line names it ("1I:1:4").
async function bayOf(id) {
    const row = await item(page, id).locator(":scope > .row").innerText();
    return row.match(/\d+[IE]:\d+:\d+/)[0];
}

async function detailRow(label) {
    const row = page.locator("#details tr", {has: page.locator("th", {hasText: label})});
    return (await row.first().locator("td").textContent()).trim();
}

async function choiceTexts() {
    return (await page.locator("#operation-controls label.choice").allInnerTexts()).map(t => t.trim());
}

async function leavePage() {
    await page.locator('#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]').first().click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
}

test("Create array on one drive that predicts its failure asks, and No creates nothing", {timeout: 5 * kLongWait}, async () => {
    const drives = await childIds(page, `${firstController}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive");
    let failing = null;
    for (const drive of drives) {
        await visit(page, drive);
        if (/Predictive failure/.test(await page.locator("#details").innerText()))
            failing = drive;
    }
    assert.ok(failing, "slot 1 has an unassigned drive that predicts its failure");
    const arrays = await childIds(page, firstController, "TypeLogicalArray");
    const config = await consoleOutput("ctrl slot=1 show config");
    await visit(page, failing);
    await openAction(page, "OPERATION_WRITE_CREATE_ARRAY");
    await page.waitForSelector("[data-action=confirm-no]", {timeout: kLongWait});
    assert.deepEqual(await buttonTexts(), ["No", "Yes"]);
    // Asked once, not once more among the page's notes.
    const shown = await page.locator("#operation-form").innerText();
    assert.equal(shown.split("predicts its own failure").length - 1, 1, shown);
    await page.locator("[data-action=confirm-no]").click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
    assert.deepEqual(await childIds(page, firstController, "TypeLogicalArray"), arrays);
    // The machine's rebuild goes on meanwhile: its percentage is no change.
    const withoutProgress = text => text.replace(/\d+% complete/g, "% complete");
    assert.equal(withoutProgress(await consoleOutput("ctrl slot=1 show config")), withoutProgress(config));

    // Yes creates the array and goes on to its logical drive.
    await visit(page, failing);
    await openAction(page, "OPERATION_WRITE_CREATE_ARRAY");
    await page.locator("[data-action=confirm-yes]").click();
    await page.waitForFunction(() => document.getElementById("operation-form").dataset.page === "OPERATION_WRITE_CREATE_LOGICAL_DRIVE",
                               null, {timeout: kLongWait});
    const created = await submitPage(page);
    assert.match(created.status, /^Executed/, JSON.stringify(created));
    await leavePage();
    await page.waitForFunction(([id, count]) => document.querySelectorAll(
        `[role=treeitem][data-id="${id}"] [role=treeitem][data-type="TypeLogicalArray"]`).length > count,
                               [firstController, arrays.length], {timeout: kLongWait});
    const bay = await bayOf(failing);
    const changed = await consoleOutput("ctrl slot=1 show config");
    assert.notEqual(changed, config);
    assert.match(changed, new RegExp(`physicaldrive ${bay} .*Predictive Failure`, "i"));
    assert.deepEqual(problems, []);
});

const kPatternTexts = ["Random data twice, then zeros: three passes (random_random_zero)",
                       "Random data, then zeros: two passes (random_zero)", "Zeros, one pass (zero)"];

test("Erase drive names its patterns, and the drive then shows the one chosen", {timeout: 5 * kLongWait}, async () => {
    const [drive] = await childIds(page, `${secondController}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive");
    await visit(page, drive);
    await openAction(page, "OPERATION_WRITE_ERASE_DRIVE");
    assert.deepEqual(await choiceTexts(), kPatternTexts);
    await page.locator('#operation-controls input[value="ATTR_VALUE_ERASE_PATTERN_2"]').check();
    const result = await submitPage(page);
    assert.match(result.status, /^Executed/, JSON.stringify(result));
    await leavePage();
    await visit(page, drive);
    assert.equal(await detailRow("Erase pattern"), "Zeros, one pass (zero)");
    assert.match(await consoleOutput(`ctrl slot=2 pd ${await bayOf(drive)} show`), /Erase Pattern: zero\n/);
    assert.deepEqual(problems, []);
});

test("Erase drives on two drives chosen together names the patterns as one drive's page does", {timeout: 5 * kLongWait}, async () => {
    const drives = (await childIds(page, `${secondController}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive")).slice(-2);
    await visitTogether(page, drives);
    await openAction(page, "OPERATION_WRITE_ERASE_DRIVES");
    assert.deepEqual(await choiceTexts(), kPatternTexts);
    await page.locator('#operation-controls input[value="ATTR_VALUE_ERASE_PATTERN_3"]').check();
    const before = await page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
    await page.locator("#operation-buttons button.default").click();
    const result = await nextPage(page, before);
    assert.match(result.status, /^Executed/, JSON.stringify(result));
    await leavePage();
    for (const drive of drives) {
        await visit(page, drive);
        assert.equal(await detailRow("Erase pattern"), "Random data, then zeros: two passes (random_zero)");
        assert.match(await consoleOutput(`ctrl slot=2 pd ${await bayOf(drive)} show`), /Erase Pattern: random_zero\n/);
    }
    assert.deepEqual(problems, []);
});
