// Operation pages filled in as offered: a priority is chosen among its named
// values, preset to the one in force, and saving one setting leaves the
// others as they were, after a restart too; "Create array" on one unassigned
// drive opens its page and makes the array; a result's follow-up that names
// the operation just done opens that operation's page again; the extend page
// of a volume made in the console starts at a size it accepts; a move whose
// one destination is a new array, a choice the page hides, offers that
// array's drives and moves the volume onto those checked.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {enterConsoleLine, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {adminMachine} from "./pagesweep.mjs";
import {childIds, choice, consoleOutput, control, controllers, item, leavePage, nextPage, openAction, openOperationPage, startOperation,
        submitPage, visit, visitTogether, waitUntilDrawn} from "./steps.mjs";

const kParameters = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// Clicks the result's follow-up button of `operation` and waits for the page
// it opens: that operation's own form, with nothing run.
async function followUp(page, operation) {
    const before = await page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
    await page.locator(`#operation-buttons button[data-operation="${operation}"]`).click();
    const opened = await nextPage(page, before);
    assert.deepEqual(opened, {name: operation, status: ""}, await page.locator("#operation-notes").innerText());
}

describe("operation pages on the default machine", () => {
    let folders, arvo, page, problems;

    async function start() {
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
    }

    before(async () => {
        // The console changes the configuration only for an administrator.
        folders = adminMachine("default.json");
        await start();
    });
    after(async () => {
        assert.deepEqual(problems, []);
        await arvo?.stop(page);
        await page?.context().close();
        folders?.remove();
    });

    test("a priority is a choice of its named values; changing one leaves the other as it was, after a restart too", {timeout: 600_000}, async () => {
        const [controller] = await controllers(page);
        assert.equal((await openOperationPage(page, controller, kParameters)).name, kParameters);
        const expand = await choice(page, "ATTR_NAME_EXPAND_PRIORITY");
        assert.deepEqual(expand.values, ["ATTR_VALUE_EXPAND_PRIORITY_HIGH", "ATTR_VALUE_EXPAND_PRIORITY_MEDIUM",
                                         "ATTR_VALUE_EXPAND_PRIORITY_LOW"]);
        assert.deepEqual(expand.chosen, ["ATTR_VALUE_EXPAND_PRIORITY_MEDIUM"]);
        const rebuild = await choice(page, "ATTR_NAME_REBUILD_PRIORITY");
        assert.equal(rebuild.chosen.length, 1, rebuild.values.join(" "));
        const newRebuild = rebuild.values.find(value => value !== rebuild.chosen[0]);
        // Each value reads as words beside its button.
        assert.match(await control(page, "ATTR_NAME_EXPAND_PRIORITY").innerText(), /High\s+Medium\s+Low/);
        assert.deepEqual(await rawKeys(page), []);

        await control(page, "ATTR_NAME_REBUILD_PRIORITY").locator(`input[value="${newRebuild}"]`).check();
        const saved = await submitPage(page);
        assert.match(saved.status, /^Executed/);
        assert.notEqual(saved.status, "ExecutedWithError");
        await leavePage(page);

        await arvo.stop(page);
        await page.context().close();
        await start();
        await openOperationPage(page, controller, kParameters);
        assert.deepEqual((await choice(page, "ATTR_NAME_REBUILD_PRIORITY")).chosen, [newRebuild]);
        assert.deepEqual((await choice(page, "ATTR_NAME_EXPAND_PRIORITY")).chosen, ["ATTR_VALUE_EXPAND_PRIORITY_MEDIUM"]);
        await leavePage(page);
    });

    test("a page whose call gets no answer says so and can be left; a submission that gets none keeps what was typed", {timeout: 600_000}, async () => {
        const [controller] = await controllers(page);
        const unanswered = route => route.abort("connectionclosed");
        await visit(page, controller);
        await page.route("**/GetOperationDetails.json", unanswered);
        await startOperation(page, kParameters);
        await page.waitForSelector('#operation-form[data-status="ExecutedWithError"]', {timeout: kLongWait});
        assert.match(await page.locator("#operation-notes").innerText(), /does not answer/);
        await page.unroute("**/GetOperationDetails.json", unanswered);
        await page.keyboard.press("Escape");
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});

        await openAction(page, kParameters);
        const rebuild = await choice(page, "ATTR_NAME_REBUILD_PRIORITY");
        const other = rebuild.values.find(value => value !== rebuild.chosen[0]);
        await control(page, "ATTR_NAME_REBUILD_PRIORITY").locator(`input[value="${other}"]`).check();
        await page.route("**/ExecuteOperation.json", unanswered);
        await page.locator("#operation-buttons button.default").click();
        await page.locator("#operation-notes .validation", {hasText: /does not answer/}).waitFor({timeout: kLongWait});
        assert.deepEqual((await choice(page, "ATTR_NAME_REBUILD_PRIORITY")).chosen, [other]);
        await page.unroute("**/ExecuteOperation.json", unanswered);
        await leavePage(page);
        // The tree and the pane are read again, and the program answers: the
        // banner saying it may have ended goes, and the page below it moves
        // up.
        await page.locator("#banner").waitFor({state: "hidden", timeout: kLongWait});
    });

    test("create array on one unassigned drive opens its page and makes an array of that drive", {timeout: 600_000}, async () => {
        const [, controller] = await controllers(page);
        const [drive] = await childIds(page, `${controller}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive");
        // The drive is the array's: the page goes on to the array's first
        // logical drive.
        const opened = await openOperationPage(page, drive, "OPERATION_WRITE_CREATE_ARRAY");
        assert.notEqual(opened.status, "ExecutedWithError", await page.locator("#operation-notes").innerText());
        assert.ok(await page.locator("#operation-controls fieldset:not([hidden])").count() > 0, opened.name);
        assert.deepEqual(await rawKeys(page), []);

        let reached = opened;
        for (let step = 0; step < 3 && !reached.status.startsWith("Executed"); ++step)
            reached = await submitPage(page);
        assert.equal(reached.status, "ExecutedWithMessage", await page.locator("#operation-notes").innerText());
        await leavePage(page);
        await item(page, controller).locator('[role=treeitem][data-type="TypeLogicalArray"]').first()
            .waitFor({state: "attached", timeout: kLongWait});
        const [array] = await childIds(page, controller, "TypeLogicalArray");
        assert.deepEqual(await childIds(page, array, "TypePhysicalDrive"), [drive]);
    });

    test("a result's follow-up that names the operation just done opens its page again, for the same array", {timeout: 600_000}, async () => {
        const [, controller] = await controllers(page);
        const drive = async bay => item(page, `${controller}#STR_UNASSIGNED_DRIVES`)
            .locator('[role=treeitem][data-type="TypePhysicalDrive"]', {hasText: `(${bay})`}).getAttribute("data-id");
        const chosen = [await drive("1I:1:3"), await drive("1I:1:4")];
        await visitTogether(page, chosen);
        await openAction(page, "OPERATION_WRITE_CREATE_ARRAY");
        assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        // Half the size offered, in the field of the level chosen: the array
        // keeps room for another.
        const sizeField = () => page.locator('#operation-controls fieldset[data-name="ATTR_NAME_USEABLE_BLOCKS"]:visible');
        const size = sizeField().locator('input[type="number"]');
        await size.fill(String(Number(await size.inputValue()) / 2));
        const created = await submitPage(page);
        assert.equal(created.status, "ExecutedWithMessage", await page.locator("#operation-notes").innerText());
        assert.match(await page.locator("#operation-notes").innerText(), /The logical drive was created\./);
        await followUp(page, "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
        assert.equal(await sizeField().count(), 1);
        await leavePage(page);
        // The new array, drawn once the tree is read again: the follow-up
        // made no logical drive.
        const [array] = await waitUntilDrawn(page, ([id, drives]) => [...document.querySelectorAll(
            `[role=treeitem][data-id="${CSS.escape(id)}"] [role=treeitem][data-type="TypeLogicalArray"]`)].filter(node =>
            [...node.querySelectorAll('[role=treeitem][data-type="TypePhysicalDrive"]')].map(n => n.dataset.id).join() === drives.join())
            .map(node => [node.dataset.id, node.querySelectorAll('[role=treeitem][data-type="TypeLogicalDrive"]').length]),
                                             [controller, chosen], found => found.length === 1);
        assert.equal(array[1], 1, "logical drives of the new array");

        // A spare given, then its result's "Manage spare drives" opens the
        // same array's page, with that spare in force.
        await openOperationPage(page, array[0], "OPERATION_WRITE_MANAGE_SPARE_DRIVE");
        const spare = control(page, "ATTR_NAME_UNIQUE_ID").locator("label.choice", {hasText: "(1I:1:2)"});
        await spare.click();
        const given = await submitPage(page);
        assert.equal(given.status, "ExecutedWithMessage", await page.locator("#operation-notes").innerText());
        await followUp(page, "OPERATION_WRITE_MANAGE_SPARE_DRIVE");
        assert.equal(await spare.locator("input").isChecked(), true);
        await leavePage(page);
        // The drive is free again for the next test's array.
        const letter = (await item(page, array[0]).locator(":scope > .row").innerText()).match(/Array ([A-Z]+)/)[1];
        await consoleOutput(page, `ctrl slot=2 array ${letter} remove spares=1I:1:2`);
        await item(page, `${controller}#STR_UNASSIGNED_DRIVES`).locator('[role=treeitem]', {hasText: "(1I:1:2)"})
            .waitFor({timeout: kLongWait});
    });

    test("the extend page of a volume made in the console starts at a size it accepts", {timeout: 600_000}, async () => {
        // A new array of the second controller's unassigned SATA drives: the
        // first controller's arrays are busy rebuilding, which no extend
        // waits for.
        const [, controller] = await controllers(page);
        const existing = await childIds(page, controller, "TypeLogicalDrive");
        await page.click("#console-button");
        await page.waitForSelector("#console-layer:not([hidden])");
        await enterConsoleLine(page, "ctrl slot=2 create type=ld drives=allunassigned drivetype=sata size=102400 raid=0");
        await page.click("#console-close");
        await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
        await page.waitForFunction(([id, count]) =>
            document.querySelectorAll(`[data-id="${CSS.escape(id)}"] [role=treeitem][data-type="TypeLogicalDrive"]`).length > count,
                                   [controller, existing.length], {timeout: kLongWait});
        const [made] = (await childIds(page, controller, "TypeLogicalDrive")).filter(id => !existing.includes(id));

        assert.equal((await openOperationPage(page, made, "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE")).name,
                     "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
        const size = control(page, "ATTR_NAME_USEABLE_BLOCKS");
        const shown = Number(await size.locator('input[type="number"]').inputValue());
        const limits = await size.locator(".limit").first().innerText();
        const [, from] = limits.match(/(\d+\.\d\d) GiB/) || [];
        assert.ok(from !== undefined, limits);
        assert.ok(shown >= Number(from), `${shown} / ${limits}`);
        assert.deepEqual(await rawKeys(page), []);

        // The preset size passes the page's own check: the library answers.
        const opened = await page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
        await page.locator("#operation-buttons button.default").click();
        await page.waitForFunction(({name, status}) => {
            const form = document.getElementById("operation-form");
            return document.querySelector("#operation-controls .field-error:not([hidden]), [data-action=confirm-yes]") !== null ||
                   form.dataset.page !== name || form.dataset.status !== status;
        }, opened, {timeout: kLongWait});
        assert.equal(await size.locator(".field-error:not([hidden])").count(), 0, await size.innerText());
        const answered = await nextPage(page, opened);
        assert.match(answered.status, /^Executed/);
        assert.notEqual(answered.status, "ExecutedWithError", await page.locator("#operation-notes").innerText());
        await leavePage(page);
    });
});

// The drives that a console listing gives for the array holding logical
// drive `number`.
function drivesUnderVolume(config, number) {
    const groups = config.split(/^ +(?=(?:OrrinCache Array|array) [A-Z]+ \(|unassigned)/m);
    const held = groups.find(group => new RegExp(`^ +logicaldrive ${number} \\(`, "m").test(group)) || "";
    return [...held.matchAll(/^ +physicaldrive (\S+)/gm)].map(match => match[1]);
}

describe("a move on the move machine, whose one destination is a new array", () => {
    let folders, arvo, page, problems;
    before(async () => {
        folders = adminMachine("app/cli/tests/data/move_machine.json");
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
    });
    after(async () => {
        assert.deepEqual(problems, []);
        await arvo?.stop(page);
        await page?.context().close();
        folders?.remove();
    });

    // The destination is a choice of one value, which the page hides: the
    // drives of the new array are nested under it.
    test("its page offers the new array's drives, checks them, and Yes moves the volume onto those checked", {timeout: 600_000}, async () => {
        const [controller] = await controllers(page);
        const volume = await item(page, controller).locator('[role=treeitem][data-type="TypeLogicalDrive"]', {hasText: "Logical Drive 4 – Logs"})
            .getAttribute("data-id");
        await openOperationPage(page, volume, "OPERATION_WRITE_MOVE_LOGICAL_DRIVE");
        const drives = control(page, "ATTR_NAME_UNIQUE_ID");
        const boxes = drives.locator("label.choice input[type=checkbox]");
        assert.equal(await drives.isVisible(), true, await page.locator("#operation-form").innerText());
        assert.equal(await boxes.count(), 7, await drives.innerText());

        // Its own check is shown beside it.
        await page.locator("#operation-buttons button.default").click();
        await drives.locator(".field-error", {hasText: "Select at least one device."}).waitFor({timeout: kLongWait});

        const [, count] = (await page.locator("#operation-notes").innerText()).match(/Select (\d+) drives for the new array\./) || [];
        assert.ok(count, await page.locator("#operation-notes").innerText());
        const labels = [];
        for (let i = 0; i < Number(count); ++i) {
            const row = drives.locator("label.choice").nth(i);
            await row.click();
            labels.push((await row.innerText()).match(/\((\S+)\)/)[1]);
        }
        const moved = await submitPage(page);
        assert.match(moved.status, /^Executed/);
        assert.notEqual(moved.status, "ExecutedWithError", await page.locator("#operation-notes").innerText());
        await leavePage(page);

        // The volume is on an array of the drives checked, and of those only.
        const config = await consoleOutput(page, "ctrl slot=1 show config");
        assert.deepEqual(drivesUnderVolume(config, 4), labels, config);
    });

    test("a caching array's first caching logical drive, and its result's follow-up that opens that page again", {timeout: 600_000}, async () => {
        const [controller] = await controllers(page);
        await openOperationPage(page, `${controller}:CM`, "OPERATION_WRITE_CREATE_CACHING_ARRAY");
        await control(page, "ATTR_NAME_UNIQUE_ID").locator("label.choice input").first().check();
        assert.equal((await submitPage(page)).name, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
        const created = await submitPage(page);
        assert.equal(created.status, "ExecutedWithMessage", await page.locator("#operation-notes").innerText());
        assert.match(await page.locator("#operation-notes").innerText(), /The caching logical drive was created\./);
        await followUp(page, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
        await leavePage(page);
    });
});
