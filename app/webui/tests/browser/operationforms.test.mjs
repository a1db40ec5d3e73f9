// Operation pages filled in as offered: a priority is chosen among its named
// values, preset to the one in force, and saving one setting leaves the
// others as they were, after a restart too; "Create array" on one unassigned
// drive opens its page and makes the array; the extend page of a volume made
// in the console starts at a size it accepts.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {childIds, choice, control, controllers, item, leavePage, nextPage, openAction, openOperationPage, startOperation, submitPage,
        visit} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const kParameters = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

describe("operation pages on the default machine", () => {
    let folders, arvo, page, problems;

    async function start() {
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
    }

    before(async () => {
        folders = freshFolders();
        // The console changes the configuration only for an administrator.
        const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines/default.json"), "utf8"));
        machine.administrator = true;
        folders.machine = join(folders.root, "administrator.json");
        writeFileSync(folders.machine, JSON.stringify(machine));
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
