// Operation pages that start at what the device has and work from every
// place they are offered: a caching logical drive made from the caching
// array and from the cache manager (the cached volume keeps its geometry),
// the boot volume slots with "None", the caching parameters at the limits in
// force, and a migration away from a level the page cannot offer, which asks
// first. Each is followed to the tree and to the command line's `show`.
import {after, before, describe, test} from "node:test";
import assert from "node:assert/strict";
import {enterConsoleLine, kLongWait, launchBrowser, openInterface, rawKeys, startArvo} from "./harness.mjs";
import {adminMachine} from "./pagesweep.mjs";
import {control, controllers, leavePage, openOperationPage, submitPage, visit} from "./steps.mjs";

const kNoBootVolume = "0".repeat(32);

let browser;
before(async () => {
    browser = await launchBrowser();
});
after(async () => {
    await browser?.close();
});

// What the console answers to the line.
async function consoleAnswer(page, line) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    const before = (await page.locator("#console-output").textContent()).length;
    await enterConsoleLine(page, line);
    const answer = (await page.locator("#console-output").textContent()).slice(before);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    return answer;
}

// The radio buttons of a choice itself, not those of the controls under it;
// with a value, that one button.
function ownInputs(page, scope, name, value) {
    const input = value === undefined ? "input" : `input[value="${value}"]`;
    return scope.locator(`fieldset[data-name="${name}"]`).first().locator(`:scope > .choices > label > ${input}`);
}

async function chosenOf(page, scope, name) {
    return ownInputs(page, scope, name).evaluateAll(nodes => nodes.filter(n => n.checked).map(n => n.value));
}

function notes(page) {
    return page.locator("#operation-notes").innerText();
}

async function submitted(page) {
    const result = await submitPage(page);
    assert.match(result.status, /^Executed/, JSON.stringify(result));
    assert.notEqual(result.status, "ExecutedWithError", await notes(page));
    await leavePage(page);
}

describe("the default machine", () => {
    let folders, arvo, page, problems, controller;
    before(async () => {
        folders = adminMachine("default.json");
        arvo = startArvo(folders);
        ({page, problems} = await openInterface(browser, await arvo.url));
        [controller] = await controllers(page);
    });
    after(async () => {
        assert.deepEqual(problems, []);
        await arvo?.stop(page);
        await page?.context().close();
        folders?.remove();
    });

    test("a caching logical drive is made from the caching array and from the cache manager, its volume keeps its geometry", async () => {
        const operation = "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE";
        for (const place of [`${controller},A:2`, `${controller}:CM`]) {
            assert.equal((await openOperationPage(page, place, operation)).name, operation, place);
            const form = page.locator("#operation-controls");
            const [volume] = await chosenOf(page, form, "ATTR_NAME_PRIMARY_LUN_TO_CACHE");
            assert.ok(volume, place);
            // The chosen volume shows its own level, policy and size.
            const own = control(page, "ATTR_NAME_PRIMARY_LUN_TO_CACHE").locator(`.children[data-for="${volume}"]`);
            assert.equal(await own.isVisible(), true, place);
            assert.equal(await own.locator('fieldset[data-name="STR_RAID_AND_CACHE_WRITE_POLICY"]').count(), 1, place);
            assert.equal(await own.locator('.children:not([hidden]) fieldset[data-name="ATTR_NAME_USEABLE_BLOCKS"]').count(), 1, place);
            assert.deepEqual(await rawKeys(page), []);
            await submitted(page);

            // The tree names the volume cached, and the controller gives it
            // the geometry it had.
            await page.waitForFunction(id => document.querySelector(`[role=treeitem][data-id="${CSS.escape(id)}"] > .row .name`)
                ?.textContent.includes("(cached)"), volume, {timeout: kLongWait});
            const number = Number(volume.split(",LD:")[1]) + 1;
            const shown = await consoleAnswer(page, `ctrl slot=1 ld ${number} show detail`);
            assert.match(shown, /Heads: 255\n/, place);
            assert.match(shown, /Sectors Per Track: 32\n/, place);
            assert.match(shown, /Cylinders: 65535\n/, place);
            assert.match(shown, /Cache LUN: \d+/, place);
        }
    });

    test("each boot slot offers None, starts at its own volume and keeps it when the other is saved", async () => {
        const operation = "OPERATION_WRITE_SET_BOOT_VOLUME";
        const slot = which => page.locator(`#operation-controls .children[data-for="ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_${which}"]`);
        const bootRows = async () => {
            const shown = await consoleAnswer(page, "ctrl slot=1 show detail");
            return shown.match(/Primary Boot Volume: .*\n\s*Secondary Boot Volume: .*/)?.[0];
        };
        const before = await bootRows();
        assert.match(before, /Primary Boot Volume: logicaldrive 1 .*\n\s*Secondary Boot Volume: None/);

        await openOperationPage(page, controller, operation);
        // No remote volume: no location to choose.
        assert.equal(await page.locator('#operation-controls fieldset[data-name="ATTR_NAME_VOLUME_LOCATION"]').count(), 0);
        assert.doesNotMatch(await page.locator("#operation-controls").innerText(), /Remote/);
        const [primary] = await chosenOf(page, slot("PRIMARY"), "ATTR_NAME_UNIQUE_ID");
        assert.notEqual(primary, kNoBootVolume);
        await ownInputs(page, page.locator("#operation-controls"), "ATTR_NAME_BOOT_VOLUME_PRECEDENCE",
                        "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY").check();
        assert.deepEqual(await chosenOf(page, slot("SECONDARY"), "ATTR_NAME_UNIQUE_ID"), [kNoBootVolume]);
        assert.match(await slot("SECONDARY").locator("label.choice").first().innerText(), /^None$/);
        // Saved as it starts: nothing changes.
        await submitted(page);
        assert.equal(await bootRows(), before);

        // Logical Drive 4 as the secondary, shown in the pane and the console,
        // then None again; the primary stays.
        for (const [choose, expected] of [[/^Logical Drive 4\b/, /Secondary Boot Volume: logicaldrive 4 /], [/^None$/, /Secondary Boot Volume: None/]]) {
            await openOperationPage(page, controller, operation);
            await ownInputs(page, page.locator("#operation-controls"), "ATTR_NAME_BOOT_VOLUME_PRECEDENCE",
                            "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY").check();
            await slot("SECONDARY").locator("label.choice", {hasText: choose}).locator("input").check();
            await submitted(page);
            const rows = await bootRows();
            assert.match(rows, /Primary Boot Volume: logicaldrive 1 /);
            assert.match(rows, expected);
        }
        // The pane reads the controller again once its hold-off has passed.
        const deadline = Date.now() + kLongWait;
        let pane = "";
        while (!/Boot volume secondary\s+None/.test(pane) && Date.now() < deadline) {
            await page.waitForTimeout(500);
            await visit(page, `${controller},A:0`);
            await visit(page, controller);
            pane = await page.locator("#details").innerText();
        }
        assert.match(pane, /Boot volume primary\s+Logical drive 1 .*\n\s*Boot volume secondary\s+None/);
    });

    test("the caching parameters start at the command limits in force, which a policy change keeps", async () => {
        const operation = "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS";
        const database = `${controller},LD:1`;
        await consoleAnswer(page, "ctrl slot=1 ld 2 modify maxlureadcmds=16 maxluwritecmds=8");
        const limits = async () => [await control(page, "ATTR_NAME_MAX_LU_READ_COMMANDS").locator("input").inputValue(),
                                    await control(page, "ATTR_NAME_MAX_LU_WRITE_COMMANDS").locator("input").inputValue()];

        await openOperationPage(page, database, operation);
        assert.deepEqual(await limits(), ["16", "8"]);
        const policy = page.locator("#operation-controls");
        const [current] = await chosenOf(page, policy, "ATTR_NAME_CACHE_WRITE_POLICY");
        assert.equal(current, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH");
        await ownInputs(page, policy, "ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK").check();
        await submitted(page);

        assert.match(await consoleAnswer(page, "ctrl slot=1 ld 2 show detail"), /Cache Write Policy: writeback\n/);
        await openOperationPage(page, database, operation);
        assert.deepEqual(await chosenOf(page, policy, "ATTR_NAME_CACHE_WRITE_POLICY"), ["ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"]);
        assert.deepEqual(await limits(), ["16", "8"]);
        await leavePage(page);
    });
});

test("migrating a volume from a level the page cannot offer names that level, presets none and asks first", {timeout: 4 * kLongWait}, async () => {
    const folders = adminMachine("large.json");
    const arvo = startArvo(folders);
    let page;
    try {
        let problems;
        ({page, problems} = await openInterface(browser, await arvo.url));
        const operation = "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE";
        // Slot 8's Logical Drive 34, RAID 50 over six drives: the machine's
        // only logical drive of that number.
        const archive = await page.locator('[role=treeitem][data-type="TypeLogicalDrive"][data-id$=",LD:33"]').getAttribute("data-id");
        const level = async () => (await consoleAnswer(page, "ctrl slot=8 ld 34 show")).match(/Fault Tolerance: .*/)?.[0];
        assert.equal(await level(), "Fault Tolerance: 50");

        await openOperationPage(page, archive, operation);
        const raid = control(page, "ATTR_NAME_RAID");
        assert.match(await raid.locator(".hint").innerText(), /^The logical drive is RAID 50 now\.$/);
        assert.deepEqual(await chosenOf(page, page.locator("#operation-controls"), "ATTR_NAME_RAID"), []);
        // OK without a choice asks for one and sends nothing.
        await page.locator("#operation-buttons button.default").click();
        await raid.locator(".field-error:not([hidden])").waitFor({timeout: kLongWait});

        // A level chosen: the page asks, and No leaves the volume as it is.
        await ownInputs(page, page.locator("#operation-controls"), "ATTR_NAME_RAID").first().check();
        await page.locator("#operation-buttons button.default").click();
        const question = page.locator("#operation-form .question");
        await question.waitFor({timeout: kLongWait});
        assert.match(await question.innerText(), /The logical drive is RAID 50 now, and RAID 50 is not offered for it here: after this change it is RAID \S+/);
        await page.locator("[data-action=confirm-no]").click();
        await leavePage(page);
        assert.equal(await level(), "Fault Tolerance: 50");
        assert.deepEqual(problems, []);
    } finally {
        await arvo.stop(page);
        await page?.context().close();
        folders.remove();
    }
});
