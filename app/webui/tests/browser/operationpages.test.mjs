// Every operation page that every device offers, on the default machine and
// on the large one, opened and left without an answer: each opens its page
// rather than a refusal, and no page or device pane shows a key where words
// belong, a device id where a name belongs, or the same control twice side
// by side (each would send its value under one name). Then, on the default machine, the pages that name devices and say
// what they did: boot volumes, a caching logical drive and its array's
// status, the encryption set-up, erasing and lighting drives.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {freshFolders, kLongWait, launchBrowser, openInterface, startArvo} from "./harness.mjs";
import {childIds, controllers, submitPage, visit} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// A display-string key (the help texts' "HELP_" ones too) or a device id.
const kKey = /\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\b/;
const kDeviceId = /\b(?:AC|PD|LD):\d+/;

// What a person can see on the operation page, its not-yet-chosen choices
// included, as the texts of its elements; and the controls that repeat a
// sibling's name.
function readOperationPage(root = "operation-form") {
    const form = document.getElementById(root);
    const texts = [];
    const walker = document.createTreeWalker(form, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        // A control the page hides is neither shown nor changed.
        if (node.parentElement.closest("fieldset.control[hidden]"))
            continue;
        const value = node.data.trim();
        if (value)
            texts.push(value);
    }
    const repeated = [];
    for (const parent of form.querySelectorAll("*")) {
        const names = [...parent.children].filter(c => c.matches("fieldset.control")).map(c => c.dataset.name);
        for (const name of new Set(names.filter((n, i) => names.indexOf(n) !== i)))
            repeated.push(`${name} x${names.filter(n => n === name).length}`);
    }
    return {texts, repeated};
}

function pageShown() {
    const form = document.getElementById("operation-form");
    return !document.getElementById("operation-layer").hidden && form.getAttribute("aria-busy") === "false" &&
           document.querySelector("#operation-buttons button") !== null;
}

// The faults on the open page, each prefixed with where it was found.
async function faultsOfPage(page, where) {
    const {texts, repeated} = await page.evaluate(readOperationPage);
    return [...texts.filter(t => kKey.test(t) || kDeviceId.test(t)).map(t => `${where}: "${t}"`),
            ...repeated.map(r => `${where}: repeated control ${r}`)];
}

// Leaves the page as its dismissing button does; a page without one would
// hold the user.
async function leave(page, where) {
    const dismissing = '#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]';
    const dismiss = page.locator(dismissing);
    if (await dismiss.count() === 0) {
        // A page that made something on the way (the array of the drives
        // chosen) is left by its Cancel, which asks, undoes it and says so.
        const cancel = page.locator('#operation-buttons button[data-action="ConfirmExecute"]');
        assert.ok(await cancel.count() > 0, `${where}: no way to leave the page`);
        await cancel.first().click();
        await page.locator('#operation-form [data-action="confirm-yes"]').click();
        await page.waitForSelector(dismissing, {timeout: kLongWait});
    }
    await dismiss.first().click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
}

async function sweep(page, problems) {
    const devices = await page.locator("#tree [role=treeitem][data-type]").evaluateAll(nodes => nodes.map(n => n.dataset.id));
    const faults = [];
    let opened = 0;
    for (const id of devices) {
        await visit(page, id);
        const {texts} = await page.evaluate(readOperationPage, "details");
        faults.push(...texts.filter(t => kKey.test(t) || kDeviceId.test(t)).map(t => `${id} details: "${t}"`));
        const operations = await page.locator("#operation-groups button[data-operation]").evaluateAll(
            buttons => [...new Set(buttons.map(b => b.dataset.operation))]);
        for (const operation of operations) {
            const where = `${id} ${operation}`;
            // The pane is read again once a page closes: the button clicked
            // is one of the pane as drawn anew, not one about to be replaced.
            await page.waitForFunction(device => document.getElementById("details").dataset.device === device &&
                                                 document.querySelector("#operation-groups button[data-operation]:not([data-swept])"),
                                       id, {timeout: kLongWait});
            await page.locator(`#operation-groups button[data-operation="${operation}"]`).first().click();
            await page.waitForFunction(pageShown, null, {timeout: kLongWait}).catch(error => {
                throw new Error(`${where}: the page did not open: ${error.message}`);
            });
            await page.locator("#operation-groups button[data-operation]").evaluateAll(
                buttons => buttons.forEach(b => b.setAttribute("data-swept", "")));
            faults.push(...await faultsOfPage(page, where));
            // An action offered opens its page, not a refusal.
            if (await page.locator("#operation-form").getAttribute("data-status") === "ExecutedWithError")
                faults.push(`${where}: refused at once: "${(await page.locator("#operation-notes").innerText()).trim()}"`);
            await leave(page, where);
            ++opened;
        }
    }
    assert.deepEqual(problems, []);
    return {faults, opened, devices: devices.length};
}

function adminMachine(name) {
    const folders = freshFolders();
    const machine = JSON.parse(readFileSync(join(here, "../../../../platform/sim/machines", name), "utf8"));
    // Operations that change the machine are offered to administrators.
    machine.administrator = true;
    folders.machine = join(folders.root, name);
    writeFileSync(folders.machine, JSON.stringify(machine));
    return folders;
}

async function openOperation(page, device, operation) {
    await visit(page, device);
    await page.locator(`#operation-groups button[data-operation="${operation}"]`).first().click();
    await page.waitForFunction(pageShown, null, {timeout: kLongWait});
}

function notesText(page) {
    return page.locator("#operation-notes").innerText();
}

// The texts of the choices a control offers, the hidden ones too.
function choiceTexts(page, name) {
    return page.locator(`#operation-controls fieldset[data-name="${name}"] label.choice`).evaluateAll(
        labels => labels.map(l => l.textContent.trim()));
}

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

describe("the default machine", () => {
    let folders, arvo, page, problems, firstController, secondController;
    before(async () => {
        folders = adminMachine("default.json");
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [firstController, secondController] = await controllers(page);
    });
    after(async () => {
        await arvo?.stop(page);
        await page?.context().close();
        folders?.remove();
    });

    test("every operation page: words, names and one control per value", {timeout: 10 * kLongWait}, async () => {
        const {faults, opened, devices} = await sweep(page, problems);
        assert.ok(opened > devices, `${opened} pages of ${devices} devices`);
        assert.deepEqual(faults, []);
    });

    test("set boot volume offers the logical drives by their names", async () => {
        await openOperation(page, firstController, "OPERATION_WRITE_SET_BOOT_VOLUME");
        const volumes = await choiceTexts(page, "ATTR_NAME_UNIQUE_ID");
        assert.ok(volumes.some(v => /^Logical Drive 1 – System \(identifier [0-9A-F]{32}\)$/.test(v)), volumes.join(" / "));
        assert.match(await notesText(page), /legacy BIOS/);
        await leave(page, "boot volume");
    });

    test("encryption not set up: the page offers its set-up and says so", async () => {
        const [manager] = await childIds(page, secondController, "TypeEncryptionManager");
        await visit(page, manager);
        const overview = await page.locator("#details .dashboard").innerText();
        assert.doesNotMatch(overview, /select the controller/);
        assert.match(overview, /Set up encryption below/);
        await page.locator('#details button[data-operation="OPERATION_WRITE_SET_ENCRYPTION_MODE"]').click();
        await page.waitForFunction(pageShown, null, {timeout: kLongWait});
        assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_SET_ENCRYPTION_MODE");
        assert.deepEqual(await faultsOfPage(page, "set-up"), []);
        await leave(page, "set-up");
    });

    test("erasing an unassigned drive speaks of the drive, not of a logical drive", async () => {
        const [drive] = await childIds(page, `${secondController}#STR_UNASSIGNED_DRIVES`, "TypePhysicalDrive");
        await openOperation(page, drive, "OPERATION_WRITE_ERASE_DRIVE");
        const notes = await notesText(page);
        assert.match(notes, /The drive's data is lost for good/);
        assert.doesNotMatch(notes, /logical drive/i);
        await leave(page, "erase");
    });

    test("identifying devices says what is lit and for how long", async () => {
        await openOperation(page, secondController, "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS");
        await page.locator('#operation-controls input[value="ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_TIME1"]').check();
        assert.equal((await submitPage(page)).status, "ExecutedWithMessage");
        assert.match(await notesText(page), /The identification LEDs are lit for 1 hour\./);
        await leave(page, "identify");
    });

    test("a caching logical drive: one size per choice, and its array's status names its volumes", async () => {
        const system = `${firstController},LD:0`;
        await openOperation(page, system, "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE");
        const choices = await page.locator('#operation-controls fieldset[data-name="STR_RAID_AND_CACHE_WRITE_POLICY"] > .choices > label.choice')
            .allInnerTexts();
        assert.deepEqual(choices.map(c => c.trim()).sort(), ["Write-back with RAID 0 (no protection of cached writes)", "Write-back with RAID 1",
                                                             "Write-through with RAID 0", "Write-through with RAID 1"]);
        // The one size field of the chosen level is what is sent.
        await page.locator('#operation-controls input[value="ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_1"]').check();
        const sizes = page.locator('#operation-controls .children:not([hidden]) fieldset[data-name="ATTR_NAME_USEABLE_BLOCKS"]');
        assert.equal(await sizes.count(), 1);
        assert.match(await sizes.locator(".limit").last().innerText(), /GiB/);
        const result = await submitPage(page);
        assert.match(result.status, /^Executed/, JSON.stringify(result));
        await leave(page, "caching");

        // The cache array now holds two volumes: the first is not the last.
        const cacheArray = `${firstController},A:2`;
        await page.waitForSelector(`[role=treeitem][data-id="${cacheArray}"]`, {timeout: kLongWait});
        await visit(page, cacheArray);
        const status = await page.locator("#details ul.messages").innerText();
        assert.match(status, /Caching Logical Drive \d+ – Cache is not the last logical drive of its array\./);
        assert.doesNotMatch(status, kDeviceId);

        assert.deepEqual(problems, []);
    });
});

test("every operation page of the large machine: words, names and one control per value", {timeout: 10 * kLongWait}, async () => {
    const folders = adminMachine("large.json");
    const arvo = startArvo(folders);
    let page;
    try {
        let problems;
        ({page, problems} = await openInterface(browser, await arvo.url));
        const {faults, opened, devices} = await sweep(page, problems);
        assert.ok(opened > devices, `${opened} pages of ${devices} devices`);
        assert.deepEqual(faults, []);
    } finally {
        await arvo.stop(page);
        await page?.context().close();
        folders.remove();
    }
});
