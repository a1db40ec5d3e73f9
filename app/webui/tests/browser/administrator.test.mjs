// What an administrator meets on the default machine where a decision is
// made: a page opened without its access key, the names in the tree,
// progress rows, the create-array page's interface filter and a refused
// submission, the first array of a controller, and the delete question.
// Saves screenshots of the create-array page and the delete question.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {join} from "node:path";
import {tmpdir} from "node:os";
import {freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {childIds, controllers, item, startOperation, submitPage, summaryRow, visit} from "./steps.mjs";

const kBuildFolder = process.env.VW_BUILD_DIR || tmpdir();

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

function treeName(page, id) {
    return item(page, id).locator(":scope > .row > .name").textContent();
}

async function openCreateArray(page, controller) {
    await visit(page, controller);
    await startOperation(page, "OPERATION_WRITE_CREATE_ARRAY");
    await page.waitForSelector('#operation-form[data-page="OPERATION_WRITE_CREATE_ARRAY"] fieldset', {timeout: kLongWait});
}

// The labels of the drive rows a user can see, and their check boxes.
function visibleDriveRows(page) {
    return page.locator("#operation-controls .device-list label:visible");
}

async function closeOperation(page) {
    await page.keyboard.press("Escape");
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
}

describe("one program on the default machine", () => {
    let arvo, page, problems, folders, firstController, secondController;
    before(async () => {
        folders = freshFolders();
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [firstController, secondController] = await controllers(page);
    });
    after(async () => {
        assert.deepEqual(problems, []);
        // Exit from a quiet page: the tree of the first controller, whose
        // rebuild the polled activities follow without reading the tree again.
        await visit(page, firstController);
        await page.waitForSelector("#tree[aria-busy=false]", {timeout: kLongWait});
        assert.deepEqual(await arvo.stop(page), {code: 0, signal: null});
        await page.context().close();
        folders.remove();
    });

    test("a page opened without its access key says so in words and offers no action", async () => {
        const context = await browser.newContext();
        const stranger = await context.newPage();
        await stranger.goto(new URL("arvo.htm", await arvo.url).href);
        await stranger.waitForSelector("#banner:not([hidden])", {timeout: kLongWait});
        assert.match(await stranger.locator("#banner").innerText(), /without its access key/);
        assert.deepEqual(await rawKeys(stranger), []);
        for (const button of ["refresh-button", "report-button", "exit-button"])
            assert.equal(await stranger.locator(`#${button}`).isDisabled(), true, button);
        await context.close();
    });

    test("the tree names controllers as their details do, logical drives by their names, enclosures by place", async () => {
        for (const controller of [firstController, secondController]) {
            await visit(page, controller);
            const model = await summaryRow(page, "Model");
            assert.ok((await treeName(page, controller)).includes(model), `${await treeName(page, controller)} / ${model}`);
        }
        const arrays = await childIds(page, firstController, "TypeLogicalArray");
        const names = [];
        for (const id of await childIds(page, arrays[0], "TypeLogicalDrive"))
            names.push(await treeName(page, id));
        assert.deepEqual(names.map(n => n.replace(/^.* – /, "")), ["System", "Database", "Scratch"]);
        // The first controller has two enclosures of one model.
        const enclosures = [];
        for (const id of await childIds(page, firstController, "TypeStorageEnclosure"))
            enclosures.push(await treeName(page, id));
        assert.equal(enclosures.length, 2);
        assert.equal(new Set(enclosures).size, 2, enclosures.join(" / "));
        for (const name of enclosures)
            assert.match(name, /Port \w+, box \d+$/);
    });

    test("a rebuilding drive's status row shows its percentage once", async () => {
        // The rebuild runs on the first controller, whose activities the tree
        // shows while one of its devices is selected.
        await visit(page, firstController);
        const rebuilding = page.locator("[role=treeitem][data-type=TypeLogicalDrive]", {has: page.locator(":scope > .row > .activity", {hasText: /\d%/})});
        await rebuilding.first().waitFor({timeout: kLongWait});
        await visit(page, await rebuilding.first().getAttribute("data-id"));
        const details = await page.locator("#details").innerText();
        assert.doesNotMatch(details, /%%/);
        assert.match(details, /\(\d+(\.\d+)?%\)/);
    });

    test("create array: the interface filter hides the other interface; a refused submission keeps the choices", async () => {
        await openCreateArray(page, secondController);
        const filter = page.locator("#operation-controls .drive-filter-select");
        const shown = async () => (await visibleDriveRows(page).allInnerTexts()).map(t => t.trim());
        const first = await shown();
        assert.ok(first.length >= 2, first.join(" / "));
        const kind = first[0].includes("SAS SSD") ? /SAS SSD/ : /SATA/;
        assert.ok(first.every(name => kind.test(name)), first.join(" / "));
        await page.screenshot({path: join(kBuildFolder, "browser-create-array.png")});
        // The other interface replaces the first in full.
        const other = await filter.locator("option").evaluateAll((options, current) =>
            options.map(o => o.value).find(v => v !== current), await filter.inputValue());
        await filter.selectOption(other);
        const second = await shown();
        assert.ok(second.length >= 1 && second.every(name => !kind.test(name)), second.join(" / "));
        assert.deepEqual(await rawKeys(page), []);

        // Drives of both interfaces, as a page whose filter failed would
        // send them: the library refuses, the page stays with the choices.
        await page.locator("#operation-controls .device-list input").evaluateAll(inputs => {
            for (const input of inputs)
                input.checked = true;
        });
        await page.locator("#operation-buttons button.default").click();
        // The drives also differ in size, which the library asks about first.
        await page.waitForSelector("[data-action=confirm-yes], #operation-notes .validation", {timeout: kLongWait});
        if (await page.locator("[data-action=confirm-yes]").count() > 0)
            await page.locator("[data-action=confirm-yes]").click();
        await page.waitForSelector("#operation-notes .validation", {timeout: kLongWait});
        assert.match(await page.locator("#operation-notes .validation").innerText(), /cannot be used together/);
        assert.equal(await page.locator('#operation-form[data-page="OPERATION_WRITE_CREATE_ARRAY"] .device-list').count(), 1);
        assert.ok(await page.locator("#operation-controls .device-list input:checked").count() >= 2);
        assert.deepEqual(await rawKeys(page), []);
        await closeOperation(page);
    });

    test("the first array of a controller holds its drives; deleting its only logical drive asks in full", async () => {
        await openCreateArray(page, secondController);
        const drives = visibleDriveRows(page).locator("input");
        const chosen = [await drives.nth(0).getAttribute("value"), await drives.nth(1).getAttribute("value")];
        await drives.nth(0).check();
        await drives.nth(1).check();
        assert.equal((await submitPage(page)).name, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        assert.equal((await submitPage(page)).status, "ExecutedWithMessage");
        await page.locator('#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]').last().click();
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        await item(page, secondController).locator('[role=treeitem][data-type="TypeLogicalArray"]').first()
            .waitFor({state: "attached", timeout: kLongWait});

        // The array shows its logical drive and both drives; they left the
        // unassigned ones.
        const [array] = await childIds(page, secondController, "TypeLogicalArray");
        assert.deepEqual((await childIds(page, array, "TypePhysicalDrive")).sort(), [...chosen].sort());
        const unassigned = await childIds(page, `${secondController}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive");
        assert.deepEqual(unassigned.filter(id => chosen.includes(id)), []);

        // The question names the drive and its size, says the data and the
        // array go; the controller stays selected afterwards.
        const [logicalDrive] = await childIds(page, array, "TypeLogicalDrive");
        const name = await treeName(page, logicalDrive);
        await visit(page, logicalDrive);
        await startOperation(page, "OPERATION_WRITE_DELETE_LOGICAL_DRIVE");
        await page.waitForSelector('#operation-form[data-page="OPERATION_WRITE_DELETE_LOGICAL_DRIVE"] #operation-notes .note', {timeout: kLongWait});
        const question = await page.locator("#operation-notes").innerText();
        assert.ok(question.includes(`Delete ${name}, `), question);
        assert.match(question, /\d+(\.\d+)? [GT]iB/);
        assert.match(question, /data on it will be lost/);
        assert.match(question, /array is deleted too/);
        assert.deepEqual(await rawKeys(page), []);
        await page.screenshot({path: join(kBuildFolder, "browser-delete-question.png")});
        await page.locator('#operation-buttons button[data-action="Execute"]').click();
        await page.waitForSelector('[data-action=confirm-yes], #operation-form[data-status^="Executed"]', {timeout: kLongWait});
        if (await page.locator("[data-action=confirm-yes]").count() > 0)
            await page.locator("[data-action=confirm-yes]").click();
        await page.waitForSelector('#operation-form[data-status^="Executed"]', {timeout: kLongWait});
        await page.locator('#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]').last().click();
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        await page.waitForFunction(id => !document.querySelector(`[data-id="${CSS.escape(id)}"]`), logicalDrive, {timeout: kLongWait});
        await page.waitForFunction(id => document.getElementById("details").dataset.device === id, secondController, {timeout: kLongWait});
        assert.equal(await item(page, secondController).getAttribute("aria-selected"), "true");
        assert.deepEqual(await childIds(page, secondController, "TypeLogicalArray"), []);
    });
});
