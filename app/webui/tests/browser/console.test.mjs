// The command console on a machine whose user is an administrator: a line's
// output is shown as text, a listing keeps its blank runs and empty lines,
// a delete is asked and answered in the console, an action for the volume it
// deleted opens nothing, a line the library refused has nothing read again,
// "x" closes the console, and an Exit says at once that it was taken.
// The tests share one page: a closed page ends the program unless another
// asks within its grace period, which a loaded machine may not manage.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {controllers, item, leavePage, pageShown, polls, visit} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));

let browser;
let folders;
let arvo;
let page;
let problems;
before(async () => {
    folders = freshFolders();
    const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines/default.json"), "utf8"));
    machine.administrator = true;
    // A label that would be markup if it were inserted as HTML.
    machine.adapters[0].controller.arrays[0].logicalDrives[0].label = "<i>System</i>";
    folders.machine = join(folders.root, "administrator.json");
    writeFileSync(folders.machine, JSON.stringify(machine));
    browser = await launchBrowser();
    arvo = startArvo(folders);
    ({page, problems} = await openInterface(browser, await arvo.url));
});
after(async () => {
    await browser?.close();
    await arvo?.stop();
    folders?.remove();
});

test("a show listing keeps its blank runs and empty lines, and a label shows as typed", {timeout: 600_000}, async () => {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    await enterConsoleLine(page, "ctrl slot=1 show config");
    await page.waitForFunction(
        () => document.getElementById("console-output").textContent.includes("OrrinCache for Logical Drive 2)"),
        null, {timeout: kLongWait});
    // What is shown, as rendered: two blanks before the unit, and the two
    // empty lines between an array and its logical drives.
    const shown = await page.locator("#console-output").innerText();
    assert.ok(shown.includes("   array A (SAS, Unused Space: 2457600  MB)\n\n\n      logicaldrive 1 (500.0 GB, RAID 5, OK)\n"),
              shown);

    await enterConsoleLine(page, "ctrl slot=1 ld 1 show");
    await page.waitForFunction(() => document.getElementById("console-output").textContent.includes("Label: <i>"),
                               null, {timeout: kLongWait});
    assert.equal(await page.locator("#console-output i").count(), 0);
    assert.ok((await page.locator("#console-output").innerText()).includes("         Logical Drive Label: <i>System</i>\n"));
    assert.deepEqual(problems, []);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
});

test("a delete asks its question in the console, and y removes the volume", {timeout: 600_000}, async () => {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    await enterConsoleLine(page, "ctrl slot=1 ld 5 delete");
    assert.match(await page.locator("#console-output").textContent(),
                 /Warning: Deleting the specified device\(s\) will result in data being lost\.\n {9}Continue\? \(y\/n\) $/);
    // A confirmation is answered with its buttons, not the line.
    await page.waitForSelector("#console-confirm:not([hidden])", {timeout: kLongWait});
    await page.click("#console-yes");
    await page.waitForSelector("#console-form:not([hidden])", {timeout: kLongWait});
    await page.waitForFunction(() => !document.getElementById("console-line").disabled, null, {timeout: kLongWait});
    await enterConsoleLine(page, "ctrl slot=1 ld 5 show");
    await page.waitForFunction(
        () => document.getElementById("console-output").textContent.includes("does not have a logicaldrive"),
        null, {timeout: kLongWait});
    assert.match(await page.locator("#console-output").textContent(),
                 /Error: The specified device does not have a logicaldrive identified by "5"\./);
    assert.deepEqual(problems, []);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
});

// A pane drawn before the delete still offers the deleted volume's actions,
// while the library's selection is on logical drive 4: the action must not
// open 4's delete in 5's place.
test("the delete of the volume the console deleted says it is gone and opens nothing", {timeout: 600_000}, async () => {
    const [first] = await controllers(page);
    const [kept, gone] = [`${first},LD:3`, `${first},LD:4`];
    // The tree is read again once the delete has ended.
    await item(page, gone).waitFor({state: "detached", timeout: kLongWait});
    await visit(page, kept);
    await page.evaluate(async id => {
        const {openOperation} = await import("/js/operations.js");
        await openOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", id);
    }, gone);
    await page.waitForFunction(pageShown, null, {timeout: kLongWait});
    assert.equal(await page.locator("#operation-notes").innerText(),
                 "The device is no longer there. Refresh the view and try again.");
    // Its one button leaves: there is nothing to confirm.
    assert.deepEqual(await page.locator("#operation-buttons button").evaluateAll(nodes => nodes.map(n => n.dataset.action)),
                     ["Refresh"]);
    assert.deepEqual(await rawKeys(page), []);
    await leavePage(page);
    await page.waitForSelector('#tree[aria-busy="false"]', {timeout: kLongWait});
    assert.equal(await item(page, kept).count(), 1);
    assert.deepEqual(problems, []);
});

test("a line the library refused has nothing read again, and a line that changed something has", {timeout: 600_000}, async () => {
    const reads = [];
    const onRequest = request => {
        if (request.url().endsWith("/EnumerateDevices.json"))
            reads.push(request.url());
    };
    page.on("request", onRequest);
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    for (const line of ["ctrl slot=1 ld 99 delete forced", "ctrl slot=1 frobnicate", "ctrl slot=1 modify rebuildpriority=sometimes"]) {
        reads.length = 0;
        const before = (await page.locator("#console-output").textContent()).length;
        await enterConsoleLine(page, line);
        assert.match((await page.locator("#console-output").textContent()).slice(before), /^\n*Error: /m, line);
        // A reading starts as soon as the line ends; two polls later it
        // would have asked for the tree.
        await polls(page, 2);
        assert.equal(reads.length, 0, line);
    }
    await enterConsoleLine(page, "ctrl slot=1 modify rebuildpriority=high");
    await page.waitForFunction(() => document.getElementById("tree").getAttribute("aria-busy") === "false", null,
                               {timeout: kLongWait});
    await polls(page, 1);
    assert.ok(reads.length > 0, "the change was not read");
    page.off("request", onRequest);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    assert.deepEqual(problems, []);
});

test("a console line shows its output as text, and x closes the console", {timeout: 600_000}, async () => {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    await enterConsoleLine(page, "version");
    await page.waitForFunction(() => document.getElementById("console-output").textContent.includes("DAVADOD Version:"),
                               null, {timeout: kLongWait});
    const output = await page.locator("#console-output").textContent();
    assert.match(output, /=> version\n\n {3}ARVOCLI Version: \S+\n {3}DAVADOD Version: /);

    await enterConsoleLine(page, "<b>x</b>");
    assert.equal(await page.locator("#console-output b").count(), 0);
    assert.match(await page.locator("#console-output").textContent(),
                 /=> <b>x<\/b>\n\nError: Invalid command\. Type "help" for a list of valid commands\./);

    await page.fill("#console-line", "x");
    await page.press("#console-line", "Enter");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    assert.deepEqual(await rawKeys(page), []);
    assert.deepEqual(problems, []);

    // The Exit says at once that it was taken, before the program ends.
    await page.evaluate(() => {
        window.bannersShown = [];
        new MutationObserver(() => {
            const banner = document.getElementById("banner");
            if (banner && !banner.hidden)
                window.bannersShown.push([banner.textContent, document.getElementById("exit-button").disabled]);
        }).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
    });
    await page.click("#exit-button");
    await page.waitForFunction(() => /has ended/.test(document.body.textContent), null, {timeout: kLongWait});
    assert.deepEqual((await page.evaluate(() => window.bannersShown))[0], ["Volume Warden is ending...", true]);
    await arvo.stop(page);
});
